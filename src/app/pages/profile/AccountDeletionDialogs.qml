import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The account deletion's three dialogs: the warning, the password over it, and the progress that
// cannot be dismissed while the deletion runs.
Item {
    id: deletion

    AccountDeletionState {
        id: deletionState
        warningShown: warningDialog.visible
        onFinished: {
            passwordDialog.close()
            warningDialog.close()
        }
    }
    readonly property alias deletionState: deletionState
    readonly property color danger: Theme.current.status.danger

    function tr(key) { return Texts.t("ProfileTranslations", deletionState.language, key) }
    function open() { warningDialog.open() }

    AppDialog {
        id: warningDialog
        objectName: "deleteAccountWarningDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: deletionState.deleting ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.min((parent ? parent.width : 448) - 48, 400)
        header: RowLayout {
            spacing: 12
            AppIcon {
                Layout.leftMargin: 24
                Layout.topMargin: 24
                name: "warning"
                color: deletion.danger
                size: 28
            }
            AppText {
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.rightMargin: 24
                text: deletion.tr("deleteAccount")
                textStyle: "titleLarge"
                family: AppTheme.headingFamily
                font.weight: Font.Bold
                color: deletion.danger
            }
        }
        ColumnLayout {
            width: parent.width
            spacing: 16
            AppText {
                objectName: "deleteAccountWarningText"
                Layout.fillWidth: true
                text: deletion.tr("deleteAccountWarning")
                family: AppTheme.bodyFamily
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: infoRow.implicitHeight + 24
                radius: 12
                color: AppTheme.withOpacity(deletion.danger, 0.12)
                border.color: AppTheme.withOpacity(deletion.danger, 0.4)
                RowLayout {
                    id: infoRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "info_outline"
                        color: deletion.danger
                        size: 20
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: deletion.tr("deleteAccountInfo")
                        textStyle: "bodySmall"
                        family: AppTheme.bodyFamily
                    }
                }
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "deleteAccountCancel"
                text: deletion.tr("cancel")
                enabled: !deletionState.deleting
                onClicked: warningDialog.close()
            }
            AppTextButton {
                objectName: "deleteAccountDelete"
                text: deletion.tr("delete")
                textColor: deletion.danger
                enabled: !deletionState.deleting
                onClicked: passwordDialog.open()
            }
        }
    }

    AppDialog {
        id: passwordDialog
        objectName: "deleteAccountPasswordDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min((parent ? parent.width : 448) - 48, 400)
        // The answer of the last closing: true for "confirm", false for "cancel", none outside.
        property var answer: undefined
        // A fresh field for every opening.
        onAboutToShow: {
            answer = undefined
            passwordInput.text = ""
            passwordInput.forceActiveFocus()
        }
        onClosed: {
            if (answer === true && warningDialog.visible)
                deletionState.confirm(passwordInput.text)
        }
        header: AppText {
            leftPadding: 24
            rightPadding: 24
            topPadding: 24
            text: deletion.tr("confirmPassword")
            textStyle: "titleLarge"
            family: AppTheme.headingFamily
            font.weight: Font.Bold
            color: deletion.danger
        }
        ColumnLayout {
            width: parent.width
            spacing: 6
            AppText {
                text: deletion.tr("password")
                textStyle: "labelLarge"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
            }
            AppTextField {
                id: passwordInput
                objectName: "deleteAccountPassword"
                Layout.fillWidth: true
                placeholderText: deletion.tr("enterPassword")
                echoMode: TextInput.Password
                passwordCharacter: "•"
                KeyNavigation.tab: confirmButton
                onAccepted: {
                    passwordDialog.answer = true
                    passwordDialog.close()
                }
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "deleteAccountPasswordCancel"
                text: deletion.tr("cancel")
                onClicked: {
                    passwordDialog.answer = false
                    passwordDialog.close()
                }
            }
            AppTextButton {
                id: confirmButton
                objectName: "deleteAccountPasswordConfirm"
                text: deletion.tr("confirm")
                textColor: deletion.danger
                onClicked: {
                    passwordDialog.answer = true
                    passwordDialog.close()
                }
            }
        }
    }

    AppDialog {
        id: progressDialog
        objectName: "deleteAccountProgress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: deletionState.deleting
        BusyIndicator {
            running: progressDialog.visible
        }
    }
}
