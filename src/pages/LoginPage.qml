import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The sign-in screen: e-mail and password, checked when the sign-in button is pressed.
Page {
    id: page
    objectName: "loginPage"
    Accessible.name: page.tr("login")

    readonly property string language: LanguageNotifier.language
    readonly property bool dark: Theme.current.dark
    function tr(key) { return Texts.t("LoginTranslations", page.language, key) }

    LoginPageState {
        id: loginState
        email: emailField.text
        password: passwordField.text
    }

    background: SignInBackground {}

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, form.implicitHeight + 48)
        clip: true

        ColumnLayout {
            id: form
            width: Math.min(parent.width - 48, 420)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (parent.height - implicitHeight) / 2)
            spacing: 16

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 112
                height: 112
                radius: 56
                color: AppTheme.accentTint
                border.color: AppTheme.accentAmber
                border.width: 2
                AppImage {
                    objectName: "loginLogo"
                    description: describe("logo")
                    anchors.centerIn: parent
                    width: 80
                    height: 80
                    source: "qrc:/qt/qml/Zelvo512/assets/logo.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }
            AppText {
                Layout.alignment: Qt.AlignHCenter
                text: "Zelvo512"
                textStyle: "displayMedium"
                family: AppTheme.headingFamily
                font.bold: true
            }
            // The welcome stands close over the first field that it leads to.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                AppText {
                    objectName: "loginWelcome"
                    Layout.alignment: Qt.AlignHCenter
                    text: page.tr("welcomeBack")
                    textStyle: "bodyLarge"
                    family: AppTheme.bodyFamily
                    color: Theme.current.secondaryText
                }
                AppTextField {
                    id: emailField
                    objectName: "loginEmailField"
                    Layout.fillWidth: true
                    leftPadding: 48
                    placeholderText: page.tr("emailHint")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mail"
                        filled: false
                        color: Theme.current.secondaryText
                    }
                }
            }
            AppText {
                objectName: "loginEmailError"
                errorOf: emailField
                visible: loginState.emailError !== ""
                text: loginState.emailError !== "" ? page.tr(loginState.emailError) : ""
                textStyle: "bodySmall"
                color: AppTheme.errorRed
            }

            AppTextField {
                id: passwordField
                objectName: "loginPasswordField"
                Layout.fillWidth: true
                leftPadding: 48
                rightPadding: 48
                placeholderText: page.tr("passwordHint")
                echoMode: loginState.passwordHidden ? TextInput.Password : TextInput.Normal
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock"
                    filled: false
                    color: Theme.current.secondaryText
                }
                ToolButton {
                    objectName: "loginPasswordToggle"
                    Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language,  loginState.passwordHidden ? "showPassword" : "hidePassword")
                    // The eye is for the mouse: Tab goes from field to field.
                    focusPolicy: Qt.NoFocus
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: loginState.togglePasswordHidden()
                    contentItem: AppIcon {
                        name: loginState.passwordHidden ? "visibility" : "visibility_off"
                        color: Theme.current.secondaryText
                    }
                }
            }
            AppText {
                objectName: "loginPasswordError"
                errorOf: passwordField
                visible: loginState.passwordError !== ""
                text: loginState.passwordError !== "" ? page.tr(loginState.passwordError) : ""
                textStyle: "bodySmall"
                color: AppTheme.errorRed
            }

            AppButton {
                objectName: "loginButton"
                Layout.fillWidth: true
                text: page.tr("login")
                busy: loginState.busy
                onClicked: loginState.login()
            }
            AppTextButton {
                objectName: "loginForgotPassword"
                Layout.alignment: Qt.AlignRight
                text: page.tr("forgotPassword")
                textColor: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                onClicked: loginState.openForgotPassword()
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 0
                AppText {
                    text: page.tr("noAccount")
                    textStyle: "bodyMedium"
                    family: AppTheme.bodyFamily
                    wrapMode: Text.NoWrap
                }
                AppTextButton {
                    objectName: "loginRegister"
                    text: page.tr("register")
                    textColor: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                    onClicked: loginState.openRegister()
                }
            }

            // A mail's link that the desktop did not hand over, pasted by hand.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                AppText {
                    Layout.fillWidth: true
                    text: page.tr("mailLink")
                    font.weight: Font.DemiBold
                }
                AppTextField {
                    id: mailLinkField
                    objectName: "loginMailLinkField"
                    Layout.fillWidth: true
                    placeholderText: page.tr("mailLinkHint")
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    Accessible.name: page.tr("mailLink")
                    onTextChanged: loginState.mailLink = text
                    onAccepted: loginState.openMailLink()
                }
                AppText {
                    objectName: "loginMailLinkError"
                    errorOf: mailLinkField
                    Layout.fillWidth: true
                    visible: loginState.mailLinkError !== ""
                    text: loginState.mailLinkError !== "" ? page.tr(loginState.mailLinkError) : ""
                    textStyle: "bodySmall"
                    color: AppTheme.errorRed
                }
                AppOutlinedButton {
                    objectName: "loginOpenMailLink"
                    Layout.fillWidth: true
                    text: page.tr("openMailLink")
                    enabled: mailLinkField.text.trim() !== ""
                    onClicked: loginState.openMailLink()
                }
            }
        }
    }
}
