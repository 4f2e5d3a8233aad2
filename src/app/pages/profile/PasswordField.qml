import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A labelled password field with its eye button (open eye while the text is hidden) and the
// message of its last check under it.
ColumnLayout {
    id: field

    property string label: ""
    property string error: ""
    property bool obscured: true
    property alias text: input.text
    property alias input: input
    // `name` prefixes the objectNames: <name>, <name>Toggle, <name>Error.
    property string name: ""
    // Where Tab goes from the field.
    property Item nextItem: null

    signal toggled()
    signal edited(string text)
    signal accepted()

    spacing: 6

    AppText {
        text: field.label
        textStyle: "labelLarge"
        family: AppTheme.bodyFamily
        color: Theme.current.secondaryText
    }
    AppTextField {
        accessibleName: field.label
        id: input
        objectName: field.name
        Layout.fillWidth: true
        rightPadding: 48
        echoMode: field.obscured ? TextInput.Password : TextInput.Normal
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
        KeyNavigation.tab: field.nextItem
        ToolButton {
            objectName: field.name + "Toggle"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language,  field.obscured ? "showPassword" : "hidePassword")
            // The eye is for the mouse: Tab goes from field to field.
            focusPolicy: Qt.NoFocus
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: field.toggled()
            contentItem: AppIcon {
                name: field.obscured ? "visibility" : "visibility_off"
                color: Theme.current.secondaryText
            }
        }
    }
    AppText {
        objectName: field.name + "Error"
        errorOf: input
        visible: text !== ""
        Layout.fillWidth: true
        text: field.error
        textStyle: "bodySmall"
        color: Theme.current.status.danger
    }
}
