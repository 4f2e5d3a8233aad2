import QtQuick
import QtQuick.Layouts
import Zelvo512

// A labelled input of the property form.
ColumnLayout {
    id: field
    property string label: ""
    property alias hint: input.placeholderText
    property alias text: input.text
    property alias inputMethodHints: input.inputMethodHints
    property alias fieldObjectName: input.objectName
    property string leadingIcon: ""
    property bool multiLine: false
    signal edited(string text)

    spacing: 6
    AppText {
        Layout.fillWidth: true
        text: field.label
        font.weight: Font.DemiBold
    }
    AppTextField {
        accessibleName: field.label
        id: input
        Layout.fillWidth: true
        leftPadding: field.leadingIcon !== "" ? 44 : 16
        onTextChanged: field.edited(text)
        PropertyIcon {
            visible: field.leadingIcon !== ""
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.leadingIcon
            size: 20
            color: Theme.current.secondaryText
        }
    }
}
