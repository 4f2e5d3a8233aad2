import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The password-reset screen: the address form, then the confirmation naming the address.
AppScaffold {
    id: page
    objectName: "forgotPasswordPage"

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("LoginTranslations", page.language, key) }
    Accessible.name: page.tr("forgotPassword")

    ForgotPasswordPageState {
        id: reset
        email: emailField.text
    }

    backdrop: SignInBackground { anchors.fill: parent }
    transparent: true
    showBack: true

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true

        ColumnLayout {
            id: column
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
                AppIcon {
                    anchors.centerIn: parent
                    name: "lock_reset"
                    size: 56
                    color: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                }
            }
            AppText {
                objectName: "forgotPasswordTitle"
                Layout.fillWidth: true
                text: page.tr("forgotPassword")
                textStyle: "headlineMedium"
                family: AppTheme.headingFamily
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }

            // The form: the description stands close over the field it asks for.
            ColumnLayout {
                Layout.fillWidth: true
                visible: !reset.sent
                spacing: 8
                AppText {
                    objectName: "forgotPasswordDescription"
                    visible: !reset.sent
                    Layout.fillWidth: true
                    text: page.tr("resetDescription")
                    textStyle: "bodyLarge"
                    family: AppTheme.bodyFamily
                    color: Theme.current.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                }
                AppTextField {
                    id: emailField
                    objectName: "forgotPasswordEmail"
                    visible: !reset.sent
                    Layout.fillWidth: true
                    leftPadding: 48
                    placeholderText: page.tr("emailHint")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    // The keyboard's send action.
                    onAccepted: reset.sendResetEmail()
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mail"
                        filled: false
                        color: Theme.current.secondaryText
                    }
                }
                AppText {
                    objectName: "forgotPasswordEmailError"
                    errorOf: emailField
                    visible: !reset.sent && reset.emailError !== ""
                    text: reset.emailError !== "" ? page.tr(reset.emailError) : ""
                    textStyle: "bodySmall"
                    color: AppTheme.errorRed
                }
            }
            Rectangle {
                visible: !reset.sent
                Layout.fillWidth: true
                implicitHeight: infoRow.implicitHeight + 24
                radius: 12
                color: AppTheme.accentFaint
                RowLayout {
                    id: infoRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "info"
                        color: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                    }
                    AppText {
                        objectName: "forgotPasswordInfo"
                        Layout.fillWidth: true
                        text: page.tr("resetInfo")
                        textStyle: "bodyMedium"
                        family: AppTheme.bodyFamily
                    }
                }
            }
            AppButton {
                objectName: "forgotPasswordSend"
                visible: !reset.sent
                Layout.fillWidth: true
                text: page.tr("sendResetLink")
                busy: reset.busy
                onClicked: reset.sendResetEmail()
            }
            AppTextButton {
                objectName: "forgotPasswordBackToLogin"
                visible: !reset.sent
                Layout.alignment: Qt.AlignHCenter
                text: page.tr("backToLogin")
                textColor: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                onClicked: Navigator.pop()
            }

            // The confirmation.
            Rectangle {
                objectName: "forgotPasswordSent"
                visible: reset.sent
                Layout.fillWidth: true
                implicitHeight: sentColumn.implicitHeight + 40
                radius: 16
                color: AppTheme.withOpacity(AppTheme.brightGreen, 0.12)
                border.color: AppTheme.brightGreen
                border.width: 1.5
                ColumnLayout {
                    id: sentColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "check_circle"
                        size: 48
                        color: AppTheme.brightGreen
                    }
                    AppText {
                        objectName: "forgotPasswordSuccessTitle"
                        Layout.fillWidth: true
                        text: page.tr("resetEmailSent")
                        textStyle: "titleLarge"
                        family: AppTheme.headingFamily
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: page.tr("resetLinkSentTo")
                        textStyle: "bodyMedium"
                        family: AppTheme.bodyFamily
                        horizontalAlignment: Text.AlignHCenter
                    }
                    AppText {
                        objectName: "forgotPasswordSentTo"
                        Layout.fillWidth: true
                        text: reset.sentTo
                        textStyle: "bodyLarge"
                        family: AppTheme.bodyFamily
                        font.bold: true
                        color: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
            AppButton {
                objectName: "forgotPasswordLogin"
                visible: reset.sent
                Layout.fillWidth: true
                text: page.tr("login")
                onClicked: reset.openLogin()
            }
        }
    }
}
