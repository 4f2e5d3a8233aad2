import QtQuick
import QtQuick.Layouts
import Zelvo512

// A labelled text field of the tenant form that reports each edit.
ColumnLayout {
    id: field
    property string fieldObjectName: ""
    property string label: ""
    property string hint: ""
    property string text: ""
    property int inputHints: Qt.ImhNone
    property bool multiline: false
    signal edited(string value)
    spacing: 6

    AppText { text: field.label; font.weight: Font.DemiBold }
    AppTextField {
        objectName: field.fieldObjectName
        Layout.fillWidth: true
        placeholderText: field.hint
        text: field.text
        inputMethodHints: field.inputHints
        onTextEdited: field.edited(text)
    }
}
