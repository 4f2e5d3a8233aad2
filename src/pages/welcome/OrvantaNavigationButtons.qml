import QtQuick
import Zelvo512

// The wizard's buttons: "continue" alone on the first step, otherwise back (a third) and
// continue (two thirds) 16 apart. Both are disabled while the wizard finishes.
Item {
    id: buttons
    property bool hasBack: false
    property bool loading: false
    property string language: "fr"

    signal nextClicked()
    signal backClicked()

    implicitHeight: 56

    OrvantaOutlinedButton {
        id: back
        objectName: "welcomeBack"
        visible: buttons.hasBack
        hasAction: !buttons.loading
        anchors.left: parent.left
        width: (buttons.width - 16) / 3
        height: parent.height
        text: Texts.pick(buttons.language, "Retour", "Back", "Geri")
        onClicked: buttons.backClicked()
    }
    OrvantaElevatedButton {
        objectName: "welcomeContinue"
        hasAction: !buttons.loading
        loading: buttons.loading
        fullWidth: !buttons.hasBack
        anchors.right: parent.right
        width: fullWidth ? buttons.width : buttons.width - 16 - back.width
        height: parent.height
        text: Texts.t("WelcomeTranslations", buttons.language, "continue")
        onClicked: buttons.nextClicked()
    }
}
