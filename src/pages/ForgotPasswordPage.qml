import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The password-reset screen: the address form, then the confirmation naming the address.
Page {
    id: page
    objectName: "forgotPasswordPage"

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("LoginTranslations", page.language, key) }
    Accessible.name: page.tr("forgotPassword")

    ForgotPasswordPageState {
        id: reset
        email: emailField.text
    }

    background: SignInBackground {}

    header: ToolBar {
        background: Item {}
        ToolButton {
            objectName: "forgotPasswordBack"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "back")
            onClicked: Navigator.pop()
            contentItem: AppIcon {
                name: "arrow_back"
                color: Theme.current.text
            }
        }
    }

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
                    color: AppTheme.accentAmber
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

            // The form.
            AppText {
                objectName: "forgotPasswordDescription"
                visible: !reset.sent
                Layout.fillWidth: true
                text: reset._getDescription(page.language)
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
                        color: AppTheme.accentAmber
                    }
                    AppText {
                        objectName: "forgotPasswordInfo"
                        Layout.fillWidth: true
                        text: reset._getInfoText(page.language)
                        textStyle: "bodyMedium"
                        family: AppTheme.bodyFamily
                    }
                }
            }
            AppButton {
                objectName: "forgotPasswordSend"
                visible: !reset.sent
                Layout.fillWidth: true
                text: reset._getSendButtonText(page.language)
                busy: reset.busy
                onClicked: reset.sendResetEmail()
            }
            AppTextButton {
                objectName: "forgotPasswordBackToLogin"
                visible: !reset.sent
                Layout.alignment: Qt.AlignHCenter
                text: page.tr("backToLogin")
                textColor: AppTheme.accentAmber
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
                        text: reset._getSuccessTitle(page.language)
                        textStyle: "titleLarge"
                        family: AppTheme.headingFamily
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: reset._getSuccessMessage(page.language)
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
                        color: AppTheme.accentAmber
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
