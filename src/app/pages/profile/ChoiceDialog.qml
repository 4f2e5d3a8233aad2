pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A themed dialog of options, each a key, a label and one lead (an icon name, a flag image or a
// symbol; the others empty); the current one is highlighted with a check mark. Tapping outside
// closes it like "close".
AppDialog {
    id: dialog
    property ListModel options
    // With a table, an option's label is the key of its text in that table and language.
    property string textTable: ""
    property string language: ""
    property string current: ""
    property string closeLabel: ""
    property bool busy: false
    signal chosen(string key)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 48 : 400, 400)

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8
        Repeater {
            model: dialog.options
            delegate: ItemDelegate {
                id: option
                focusPolicy: Qt.StrongFocus
                required property string key
                required property string label
                required property string iconName
                required property string flag
                required property string symbol
                readonly property bool selected: key === dialog.current
                objectName: dialog.objectName + "_" + key
                Layout.fillWidth: true
                enabled: !dialog.busy
                onClicked: dialog.chosen(key)
                background: Rectangle {
                    radius: 12
                    color: option.selected ? AppTheme.accentHighlight : "transparent"
                    border.color: option.selected ? AppTheme.accentAmber : Theme.current.border
                    border.width: 1
                }
                contentItem: RowLayout {
                    spacing: 12
                    AppIcon {
                        visible: option.iconName !== ""
                        name: option.iconName
                        color: AppTheme.accentAmber
                        size: 24
                    }
                    AppImage {
                        visible: option.flag !== ""
                        source: option.flag
                        sourceSize.width: 32
                        sourceSize.height: 24
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 24
                    }
                    AppText {
                        visible: option.symbol !== ""
                        text: option.symbol
                        textStyle: "titleMedium"
                        family: AppTheme.defaultFamily
                        font.weight: Font.Bold
                        Layout.preferredWidth: 40
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: dialog.textTable !== "" ? Texts.t(dialog.textTable, dialog.language, option.label) : option.label
                        textStyle: "bodyLarge"
                        family: AppTheme.bodyFamily
                        font.weight: option.selected ? Font.DemiBold : Font.Normal
                    }
                    AppIcon {
                        visible: option.selected
                        name: "check_circle"
                        color: Theme.current.dark ? AppTheme.accentAmber : AppTheme.primaryBlue
                        size: 22
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        AppTextButton {
            objectName: dialog.objectName + "Close"
            text: dialog.closeLabel
            enabled: !dialog.busy
            onClicked: dialog.close()
        }
    }
}
