import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A drop-down list in the current theme: the field filled like the input fields, and a popup on
// the surface colour whose entries are drawn in the theme's text colour (the style's own popup
// stays white in the dark theme). Entries are plain text. An entry may carry smaller lines under
// its text (`detailRoles`, coloured by `detailColor`, the first one after `detailIcon`'s icon) and
// be disabled (`disabledRole`: dimmed, not chosen). Options are named "<box>_option_<index>", or by
// the entry's `keyRole` value when one is set.
ComboBox {
    id: control

    property string disabledRole: ""
    property string keyRole: ""
    property var detailRoles: []
    property int textLines: 1
    property bool detailItalic: false
    // (entry, role) => colour of that detail line.
    property var detailColor: (entry, role) => Theme.current.secondaryText
    // entry => name of an icon shown before the first detail line, or "".
    property var detailIcon: entry => ""

    function roleOf(entry, role) { return entry && typeof entry === "object" && role !== "" ? entry[role] : undefined }

    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.background: Theme.current.input.fill
    Material.foreground: Theme.current.text
    Material.accent: Theme.current.primaryText
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
    font.capitalization: Font.MixedCase

    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        readonly property bool off: control.roleOf(modelData, control.disabledRole) === true
        objectName: control.objectName + "_option_"
                    + (control.keyRole !== "" ? control.roleOf(modelData, control.keyRole) : index)
        width: ListView.view ? ListView.view.width : control.width
        enabled: !off
        highlighted: control.highlightedIndex === index
        contentItem: Column {
            spacing: 2
            Text {
                objectName: "comboEntryText"
                width: parent.width
                text: typeof entry.modelData === "object" && control.textRole !== ""
                      ? entry.modelData[control.textRole] : entry.modelData
                textFormat: Text.PlainText
                color: entry.off ? Theme.current.secondaryText : Theme.current.text
                font: control.font
                elide: Text.ElideRight
                wrapMode: control.textLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: control.textLines
            }
            Repeater {
                model: control.detailRoles
                Row {
                    id: detail
                    required property string modelData
                    required property int index
                    readonly property string line: control.roleOf(entry.modelData, modelData) ?? ""
                    readonly property string icon: index === 0 ? control.detailIcon(entry.modelData) : ""
                    visible: line !== ""
                    width: parent.width
                    spacing: 4
                    AppIcon {
                        visible: detail.icon !== ""
                        name: detail.icon
                        color: detailText.color
                        size: 14
                    }
                    Text {
                        id: detailText
                        objectName: "comboEntryDetail"
                        width: parent.width - (detail.icon !== "" ? 18 : 0)
                        text: detail.line
                        textFormat: Text.PlainText
                        color: control.detailColor(entry.modelData, detail.modelData)
                        font.family: control.font.family
                        font.pixelSize: 12
                        font.italic: control.detailItalic
                        elide: Text.ElideRight
                    }
                }
            }
        }
        background: Rectangle {
            color: entry.highlighted || entry.down ? AppTheme.withOpacity(AppTheme.accentAmber, 0.2) : "transparent"
        }
    }

    popup: Popup {
        objectName: "comboPopup"
        y: control.height
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        padding: 6
        Material.theme: control.Material.theme
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            objectName: "comboPopupBackground"
            color: Theme.current.colorScheme.surface
            border.color: Theme.current.border
            radius: 12
        }
    }
}
