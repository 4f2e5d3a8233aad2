import QtQuick
import QtQuick.Layouts
import Zelvo512

// A labelled text field of the lease form that reports each edit.
ColumnLayout {
    id: field
    property string fieldObjectName: ""
    property string label: ""
    property string hint: ""
    property string icon: ""
    property string text: ""
    property bool number: false
    property bool multiline: false
    signal edited(string value)
    spacing: 6

    RowLayout {
        spacing: 6
        AppIcon { name: field.icon; size: 18; color: AppTheme.accentAmber }
        AppText { text: field.label; font.weight: Font.DemiBold }
    }
    AppTextField {
        accessibleName: field.label
        objectName: field.fieldObjectName
        visible: !field.multiline
        Layout.fillWidth: true
        placeholderText: field.hint
        text: field.text
        inputMethodHints: field.number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        onTextEdited: field.edited(text)
    }
    AppTextArea {
        objectName: field.multiline ? field.fieldObjectName : ""
        visible: field.multiline
        Layout.fillWidth: true
        Layout.preferredHeight: 5 * font.pixelSize * 1.5 + topPadding + bottomPadding
        placeholderText: field.hint
        text: field.text
        onTextChanged: if (text !== field.text) field.edited(text)
    }
}
