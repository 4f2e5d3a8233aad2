import QtQuick
import QtQuick.Layouts
import Zelvo512

// One field of the assistant's settings: its label, the input with an icon in front, and the
// rule's text under it once a save found it wrong.
ColumnLayout {
    id: field
    property string label: ""
    property string icon: ""
    property string error: ""
    // The input's objectName; the rule's text is named after it with "Error".
    property string fieldName: ""
    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias placeholderText: input.placeholderText
    signal edited(string value)

    spacing: 6

    // Filling the column, so that a label laid out narrow does not keep a wrapped height.
    AppText { Layout.fillWidth: true; text: field.label; color: Theme.current.text; font.weight: Font.Medium }
    AppTextField {
        accessibleName: field.label
        id: input
        objectName: field.fieldName
        Layout.fillWidth: true
        leftPadding: 48
        onTextEdited: field.edited(text)
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            color: Theme.current.secondaryText
            size: 22
        }
    }
    AppText {
        objectName: field.fieldName + "Error"
        errorOf: input
        visible: text !== ""
        text: field.error
        color: Theme.current.status.error
        font.pixelSize: 12
    }
}
