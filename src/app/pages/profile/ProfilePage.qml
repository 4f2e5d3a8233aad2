import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The profile tab: for now the confirmed sign-out, which leads back to the sign-in screen.
Page {
    id: page
    objectName: "profilePage"
    readonly property string language: LanguageNotifier.language

    ProfilePageState {
        id: profileState
        onCloseDialog: confirmDialog.close()
    }

    background: Rectangle { color: Theme.current.scaffoldBackground }
    header: AppBar {
        title: Texts.t("HomeTranslations", page.language, "profile")
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16
        AppText {
            objectName: "profileEmail"
            Layout.alignment: Qt.AlignHCenter
            text: AuthNotifier.email
            textStyle: "titleLarge"
            family: AppTheme.bodyFamily
        }
        AppOutlinedButton {
            objectName: "profileLogout"
            Layout.fillWidth: true
            text: Texts.pick(page.language, "Se déconnecter", "Sign out", "Çıkış yap")
            onClicked: confirmDialog.open()
        }
    }

    AppDialog {
        id: confirmDialog
        objectName: "profileLogoutDialog"
        anchors.centerIn: Overlay.overlay
        // A set width: the wrapping message would otherwise size the dialog from itself.
        width: 360
        modal: true
        title: Texts.pick(page.language, "Se déconnecter", "Sign out", "Çıkış yap")
        contentItem: AppText {
            text: Texts.pick(page.language, "Voulez-vous vraiment vous déconnecter ?",
                             "Do you really want to sign out?", "Çıkış yapmak istediğinizden emin misiniz?")
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "profileLogoutCancel"
                text: Texts.pick(page.language, "Annuler", "Cancel", "İptal")
                onClicked: confirmDialog.close()
            }
            AppTextButton {
                objectName: "profileLogoutConfirm"
                text: Texts.pick(page.language, "Se déconnecter", "Sign out", "Çıkış yap")
                enabled: !profileState.busy
                onClicked: profileState.logout()
            }
        }
    }
}
