import QtQuick
import QtQuick.Layouts
import Zelvo512

// A labelled text field of the tenant form that reports each edit. `icon` names a Material icon
// before the label; `capitalizeWords` starts each typed word with a capital, as a keyboard set to
// capitalise words would.
ColumnLayout {
    id: field
    property string fieldObjectName: ""
    property string label: ""
    property string hint: ""
    property string text: ""
    property string icon: ""
    property bool capitalizeWords: false
    property int inputHints: Qt.ImhNone
    property bool multiline: false
    readonly property alias input: input
    signal edited(string value)
    spacing: 6

    Row {
        spacing: 6
        AppIcon {
            visible: field.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            color: AppTheme.accentAmber
            size: 20
        }
        AppText { text: field.label; font.weight: Font.DemiBold }
    }
    AppTextField {
        accessibleName: field.label
        id: input
        objectName: field.fieldObjectName
        Layout.fillWidth: true
        placeholderText: field.hint
        text: field.text
        inputMethodHints: field.inputHints
        onTextEdited: {
            const at = cursorPosition - 1
            if (field.capitalizeWords && at >= 0 && (at === 0 || text.charAt(at - 1) === " ")) {
                const letter = text.charAt(at)
                const upper = letter.toLocaleUpperCase()
                if (upper !== letter) {
                    const keep = cursorPosition
                    text = text.slice(0, at) + upper + text.slice(at + 1)
                    cursorPosition = keep
                }
            }
            field.edited(text)
        }
    }
}
