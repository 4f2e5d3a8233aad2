import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The registration screen: full name, e-mail, phone number and password in four steps moved only
// by the buttons; each step is checked before moving on.
Page {
    id: page
    objectName: "registerPage"
    // The screen is named for a screen reader by what it does.
    Accessible.name: page.tr("createAccount")

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("RegisterTranslations", page.language, key) }

    RegisterPageState {
        id: form
        fullName: nameField.text
        email: emailField.text
        password: passwordField.text
        confirmation: confirmationField.text
        onFocusRequested: step => {
            if (step === 0)
                nameField.forceActiveFocus()
            else if (step === 1)
                emailField.forceActiveFocus()
            else if (step === 2)
                phoneField.focusInput()
            else
                passwordField.forceActiveFocus()
        }
    }
    Component.onCompleted: form._focusCurrentStepField()

    background: SignInBackground {
        MouseArea {
            // A tap outside the fields takes the keyboard focus away: no control of its own.
            Accessible.ignored: true
            anchors.fill: parent
            onPressed: mouse => {
                page.forceActiveFocus()
                mouse.accepted = false
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StepFormFrame {
            id: frame
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentStep: form.currentStep
            saving: form.busy
            previousEnabled: !form.busy
            previousText: page.tr("back")
            nextText: page.tr("continue")
            finishText: page.tr("createAccount")
            onNextClicked: form.nextStep()
            onPreviousClicked: form.previousStep()
            onMoveFinished: form._focusCurrentStepField()

            RegisterStep {
                icon: "person"
                title: page.tr("fullName")
                description: page.tr("fullNameDescription")
                AppTextField {
                    id: nameField
                    objectName: "registerFullName"
                    Layout.fillWidth: true
                    placeholderText: page.tr("fullNameHint")
                }
            }
            RegisterStep {
                icon: "mail"
                title: page.tr("email")
                description: page.tr("emailDescription")
                AppTextField {
                    id: emailField
                    objectName: "registerEmail"
                    Layout.fillWidth: true
                    placeholderText: page.tr("emailHint")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                }
            }
            RegisterStep {
                icon: "phone"
                title: page.tr("phone")
                description: page.tr("phoneDescription")
                PhoneNumberField {
                    id: phoneField
                    Layout.fillWidth: true
                    countryCode: "FR"
                    hint: page.tr("phoneHint")
                    invalidText: page.tr("phoneInvalid")
                    invalid: form.phoneInvalid
                    searchHint: page.tr("searchCountryHint")
                    lengthCheck: true
                    onNumberEdited: (countryCode, dialCode, nationalNumber) => form.reportPhone(countryCode, dialCode, nationalNumber)
                }
            }
            RegisterStep {
                icon: "lock"
                title: page.tr("password")
                description: page.tr("passwordDescription")
                AppTextField {
                    id: passwordField
                    objectName: "registerPassword"
                    Layout.fillWidth: true
                    rightPadding: 48
                    placeholderText: page.tr("passwordHint")
                    echoMode: form.passwordHidden ? TextInput.Password : TextInput.Normal
                    ToolButton {
                        objectName: "registerPasswordToggle"
                        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language,  form.passwordHidden ? "showPassword" : "hidePassword")
                        // The eye is for the mouse: Tab goes from field to field.
                        focusPolicy: Qt.NoFocus
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: form.togglePasswordHidden()
                        contentItem: AppIcon {
                            name: form.passwordHidden ? "visibility" : "visibility_off"
                            color: Theme.current.secondaryText
                        }
                    }
                }
                AppTextField {
                    id: confirmationField
                    objectName: "registerConfirmation"
                    Layout.fillWidth: true
                    rightPadding: 48
                    placeholderText: page.tr("confirmPasswordHint")
                    echoMode: form.confirmationHidden ? TextInput.Password : TextInput.Normal
                    ToolButton {
                        objectName: "registerConfirmationToggle"
                        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language,  form.confirmationHidden ? "showPassword" : "hidePassword")
                        // The eye is for the mouse: Tab goes from field to field.
                        focusPolicy: Qt.NoFocus
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: form.toggleConfirmationHidden()
                        contentItem: AppIcon {
                            name: form.confirmationHidden ? "visibility" : "visibility_off"
                            color: Theme.current.secondaryText
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            spacing: 0
            AppText {
                text: page.tr("alreadyHaveAccount")
                textStyle: "bodyMedium"
                family: AppTheme.bodyFamily
                wrapMode: Text.NoWrap
            }
            AppTextButton {
                objectName: "registerLogin"
                text: page.tr("login")
                textColor: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                onClicked: form.openLogin()
            }
        }
    }
}
