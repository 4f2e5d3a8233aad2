import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The type sheet: a modal sheet from the bottom listing "all types" and the sixteen types.
AppDialog {
    id: sheet
    objectName: "typeSheet"
    property string language: "fr"
    property InPlaceListModel options
    property string selectedKey: "all"
    signal chosen(string key)

    modal: true
    padding: 0
    parent: Overlay.overlay
    width: parent ? parent.width : 400
    height: parent ? Math.min(parent.height * 0.7, content.implicitHeight + 140) : 400
    x: 0
    y: parent ? parent.height - height : 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            width: 40
            height: 4
            radius: 2
            color: Theme.current.border
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            PropertyIcon { name: "category"; color: AppTheme.accentAmber }
            AppText {
                Layout.fillWidth: true
                text: Texts.t("PropertiesTranslations", sheet.language, "typeAll")
                textStyle: "titleMedium"
                font.weight: Font.Bold
            }
            ToolButton {
                objectName: "typeSheetClose"
                Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "close")
                contentItem: PropertyIcon { name: "close" }
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.current.border }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight
            clip: true
            ColumnLayout {
                id: content
                width: parent.width
                spacing: 4
                Repeater {
                    model: sheet.options
                    delegate: Rectangle {
                        id: option
                        required property string key
                        required property string label
                        required property string icon
                        readonly property bool selected: sheet.selectedKey === key // qmllint disable unqualified
                        objectName: "typeOption_" + key
                        function choose() {
                            sheet.chosen(option.key) // qmllint disable unqualified
                            sheet.close() // qmllint disable unqualified
                        }
                        activeFocusOnTab: true
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: label
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.onPressAction: choose()
                        Keys.onSpacePressed: choose()
                        Keys.onReturnPressed: choose()
                        Keys.onEnterPressed: choose()
                        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        implicitHeight: 48
                        radius: 12
                        color: selected ? AppTheme.accentFaint : "transparent"
                        border.color: selected ? AppTheme.accentAmber : "transparent"
                        border.width: selected ? 1.5 : 0
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 12
                            PropertyIcon {
                                name: option.icon
                                color: option.selected ? AppTheme.accentAmber : Theme.current.text
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: option.label
                                font.weight: option.selected ? Font.DemiBold : Font.Normal
                            }
                            PropertyIcon {
                                visible: option.selected
                                name: "check"
                                color: AppTheme.accentAmber
                            }
                        }
                        TapHandler {
                            onTapped: {
                                sheet.chosen(option.key) // qmllint disable unqualified
                                sheet.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
