import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A drop-down list in the current theme: the field filled like the input fields, and a popup on
// the surface colour whose entries are drawn in the theme's text colour (the style's own popup
// stays white in the dark theme). Entries are plain text. The options are a list model of typed
// rows whose roles `textRole`, `valueRole` and the others name, or a list of plain values (no
// roles named). An entry may carry smaller lines under its text (`detailRoles`, coloured by
// `detailColor`, the first one after `detailIcon`'s icon) and be disabled (`disabledRole`: dimmed,
// not chosen). Options are named "<box>_option_<index>", or by the entry's `keyRole` value when one
// is set.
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

    // An entry is the `model` its delegate is given: its roles by name, or a plain value's
    // `modelData`.
    function roleOf(entry, role) { return role !== "" ? entry[role] : undefined }
    function textOf(entry) { return control.textRole !== "" ? entry[control.textRole] : entry.modelData }

    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.background: Theme.current.input.fill
    Material.foreground: Theme.current.text
    Material.accent: Theme.current.primaryText
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
    font.capitalization: Font.MixedCase

    // A smaller line under an entry's text, after an optional icon.
    component DetailLine: Row {
        id: line
        property string text
        property string icon
        property color tone
        property string family
        property bool italic
        spacing: 4
        AppIcon {
            visible: line.icon !== ""
            name: line.icon
            color: line.tone
            size: 14
        }
        Text {
            objectName: "comboEntryDetail"
            width: line.width - (line.icon !== "" ? 18 : 0)
            text: line.text
            textFormat: Text.PlainText
            color: line.tone
            font.family: line.family
            font.pixelSize: 12
            font.italic: line.italic
            elide: Text.ElideRight
        }
    }

    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        required property var model
        required property int index
        readonly property bool off: control.roleOf(entry.model, control.disabledRole) === true
        objectName: control.objectName + "_option_"
                    + (control.keyRole !== "" ? control.roleOf(entry.model, control.keyRole) : index)
        width: ListView.view ? ListView.view.width : control.width
        enabled: !off
        highlighted: control.highlightedIndex === index
        // Named by the text it shows.
        Accessible.name: control.textOf(entry.model)
        contentItem: Column {
            spacing: 2
            Text {
                objectName: "comboEntryText"
                width: parent.width
                text: control.textOf(entry.model)
                textFormat: Text.PlainText
                color: entry.off ? Theme.current.secondaryText : Theme.current.text
                font: control.font
                elide: Text.ElideRight
                wrapMode: control.textLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: control.textLines
            }
            Repeater {
                model: control.detailRoles
                DetailLine {
                    required property string modelData
                    required property int index
                    text: control.roleOf(entry.model, modelData) ?? ""
                    icon: index === 0 ? control.detailIcon(entry.model) : ""
                    tone: control.detailColor(entry.model, modelData)
                    family: control.font.family
                    italic: control.detailItalic
                    visible: text !== ""
                    width: parent.width
                }
            }
        }
        background: Rectangle {
            color: entry.highlighted || entry.down ? AppTheme.accentHighlight : "transparent"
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
