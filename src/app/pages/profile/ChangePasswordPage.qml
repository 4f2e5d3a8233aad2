import QtQuick
import QtQuick.Layouts
import Zelvo512

// The password change: current, new and confirmed password, then the change button.
Item {
    id: page
    objectName: "changePasswordPage"

    ChangePasswordPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("SettingsTranslations", screenState.language, key) }

    ReadingPage {
        anchors.fill: parent
        title: page.tr("changePassword")
        spacing: 16

        PasswordField {
            id: currentField
            name: "currentPassword"
            Layout.fillWidth: true
            label: page.tr("currentPassword")
            error: screenState.currentPasswordError
            obscured: screenState.obscureCurrentPassword
            onToggled: screenState.toggleObscure("current")
            onEdited: text => screenState.currentPassword = text
            nextItem: newField.input
        }
        PasswordField {
            id: newField
            name: "newPassword"
            Layout.fillWidth: true
            label: page.tr("newPassword")
            error: screenState.newPasswordError
            obscured: screenState.obscureNewPassword
            onToggled: screenState.toggleObscure("new")
            onEdited: text => screenState.newPassword = text
            nextItem: confirmField.input
        }
        PasswordField {
            id: confirmField
            name: "confirmPassword"
            Layout.fillWidth: true
            label: page.tr("confirmPassword")
            error: screenState.confirmPasswordError
            obscured: screenState.obscureConfirmPassword
            onToggled: screenState.toggleObscure("confirm")
            onEdited: text => screenState.confirmPassword = text
            nextItem: changeButton
            onAccepted: screenState.changePassword()
        }
        AppButton {
            id: changeButton
            objectName: "changePasswordButton"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: page.tr("changePassword")
            busy: screenState.isLoading
            onClicked: screenState.changePassword()
        }
    }
}
