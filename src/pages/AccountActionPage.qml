import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The page a link of the accounts' mails opens: a new password asked twice, or the address
// verification's outcome.
AppScaffold {
    id: page
    objectName: "accountActionPage"

    // The link as it was handed to the program.
    property string link: ""

    AccountActionPageState {
        id: action
        link: page.link
    }
    readonly property alias screenState: action
    function tr(key) { return Texts.t("AccountActionTranslations", action.language, key) }

    readonly property bool resetting: action.mode === "resetPassword"
    readonly property bool showsForm: resetting && (action.phase === "form" || action.phase === "saving")
    property bool obscured: true
    readonly property bool failed: action.phase === "failed"
    readonly property bool done: action.phase === "done"

    backdrop: SignInBackground { anchors.fill: parent }
    transparent: true
    showBack: true
    popOnBack: false
    onBackClicked: action.close()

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
                readonly property color tint: action.phase === "failed" ? AppTheme.errorRed
                                              : action.phase === "done" ? AppTheme.successGreen
                                              : Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                color: AppTheme.withOpacity(tint, 0.15)
                border.color: tint
                border.width: 2
                AppIcon {
                    anchors.centerIn: parent
                    name: page.failed ? "link_off" : page.done ? "check_circle" : page.resetting ? "lock_reset" : "mark_email_read"
                    size: 56
                    color: parent.tint
                }
            }
            AppText {
                objectName: "accountActionTitle"
                Layout.fillWidth: true
                text: action.phase === "failed" ? page.tr("linkFailed")
                      : action.phase === "done" ? page.tr(page.resetting ? "resetDone" : "verifyDone")
                      : page.tr(page.resetting ? "resetTitle" : "verifyTitle")
                textStyle: "headlineMedium"
                family: AppTheme.headingFamily
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            // While the link's code is checked.
            BusyIndicator {
                objectName: "accountActionChecking"
                visible: action.phase === "checking"
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            AppText {
                visible: action.phase === "checking"
                Layout.fillWidth: true
                text: page.tr("checking")
                textStyle: "bodyLarge"
                color: Theme.current.secondaryText
                horizontalAlignment: Text.AlignHCenter
            }

            // The new password, twice.
            AppText {
                visible: page.showsForm
                Layout.fillWidth: true
                text: page.tr("resetDescription")
                textStyle: "bodyLarge"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            AppText {
                objectName: "accountActionEmail"
                visible: page.showsForm && action.email !== ""
                Layout.fillWidth: true
                text: action.email
                textFormat: Text.PlainText
                textStyle: "bodyLarge"
                font.bold: true
                color: AppTheme.ink(AppTheme.accentAmber, Theme.current.dark)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
            }
            PasswordField {
                id: newField
                visible: page.showsForm
                name: "accountActionPassword"
                Layout.fillWidth: true
                label: page.tr("newPassword")
                error: action.passwordError !== "" ? page.tr(action.passwordError) : ""
                obscured: page.obscured
                onToggled: page.obscured = !page.obscured
                onEdited: text => action.newPassword = text
                onAccepted: confirmField.input.forceActiveFocus()
                nextItem: confirmField.input
            }
            PasswordField {
                id: confirmField
                visible: page.showsForm
                name: "accountActionConfirmation"
                Layout.fillWidth: true
                label: page.tr("confirmPassword")
                error: action.confirmationError !== "" ? page.tr(action.confirmationError) : ""
                obscured: page.obscured
                onToggled: page.obscured = !page.obscured
                onEdited: text => action.confirmation = text
                onAccepted: action.save()
                nextItem: saveButton
            }
            AppText {
                objectName: "accountActionSaveError"
                alert: true
                visible: page.showsForm && action.failureKey !== ""
                Layout.fillWidth: true
                text: action.failureKey !== "" ? page.tr(action.failureKey) : ""
                textStyle: "bodyMedium"
                color: AppTheme.ink(AppTheme.errorRed, Theme.current.dark)
                wrapMode: Text.WordWrap
            }
            AppButton {
                id: saveButton
                objectName: "accountActionSave"
                visible: page.showsForm
                Layout.fillWidth: true
                text: page.tr("savePassword")
                busy: action.phase === "saving"
                enabled: action.phase === "form"
                onClicked: action.save()
            }

            // The outcome.
            AppText {
                objectName: "accountActionMessage"
                visible: action.phase === "done" || action.phase === "failed"
                Layout.fillWidth: true
                text: action.phase === "failed" ? page.tr(action.failureKey)
                      : page.tr(page.resetting ? "resetDoneMessage" : "verifyDoneMessage")
                textStyle: "bodyLarge"
                family: AppTheme.bodyFamily
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            AppButton {
                objectName: "accountActionClose"
                visible: action.phase === "done" || action.phase === "failed"
                Layout.fillWidth: true
                text: page.tr("close")
                onClicked: action.close()
            }
        }
    }
}
