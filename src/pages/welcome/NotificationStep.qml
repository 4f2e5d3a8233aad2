import QtQuick
import QtQuick.Layouts
import Zelvo512

// Step 4: the notification offer. Asks the permission service when it opens; the skip link moves
// on exactly as "continue" does.
WelcomeStepPage {
    id: page
    objectName: "notificationStep"
    entrance: "grow"

    // Runs the wizard's next-step action.
    signal nextStep()
    property bool granted: false

    NotificationStepState { id: stepState }

    WelcomeEmblem {
        icon: "notifications"
        glow: true
        tint: page.textColor
    }
    WelcomeHeading {
        plain: false
        title: Texts.pick(page.language, "Activez les notifications", "Enable notifications", "Bildirimleri etkinleştir")
        description: Texts.pick(page.language,
            "Recevez des rappels pour les paiements de loyer, les contrats à renouveler et les messages importants.",
            "Get reminders for rent payments, contracts to renew, and important messages.",
            "Kira ödemeleri, yenilenecek sözleşmeler ve önemli mesajlar için hatırlatıcılar alın.")
    }
    Rectangle {
        objectName: "notificationsGranted"
        // Said once the session has answered whether it can show them.
        visible: page.granted && stepState.serviceKnown
        Layout.fillWidth: true
        Layout.topMargin: 16
        implicitHeight: Math.max(64, grantedRow.implicitHeight + 24)
        radius: 16
        color: AppTheme.accentSelection
        border.color: AppTheme.accentAmber
        border.width: 1.5
        RowLayout {
            id: grantedRow
            anchors.centerIn: parent
            spacing: 12
            Rectangle {
                width: 32
                height: 32
                radius: 16
                color: AppTheme.accentAmber
                AppIcon {
                    anchors.centerIn: parent
                    name: stepState.serviceRuns ? "check" : "info"
                    size: 20
                    color: AppTheme.primaryBlue
                }
            }
            Text {
                objectName: "notificationsGrantedText"
                Layout.maximumWidth: page.width - 120
                wrapMode: Text.Wrap
                text: stepState.serviceRuns
                      ? Texts.pick(page.language, "Notifications activées", "Notifications enabled", "Bildirimler etkin")
                      : Texts.pick(page.language,
                                   "Ce bureau n'a pas de service de notifications : les rappels sont gardés mais ne s'affichent pas",
                                   "This desktop has no notification service: reminders are kept but not shown",
                                   "Bu masaüstünde bildirim hizmeti yok: hatırlatıcılar saklanır ama gösterilmez")
                color: page.textColor
                font.family: AppTheme.bodyFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }
    }
    OrvantaElevatedButton {
        objectName: "notificationsAllow"
        visible: !page.granted
        Layout.fillWidth: true
        Layout.topMargin: 16
        fullWidth: true
        hasAction: !stepState.busy
        loading: stepState.busy
        text: Texts.pick(page.language, "Autoriser les notifications", "Allow notifications", "Bildirimlere izin ver")
        onClicked: stepState.requestPermission()
    }
    AppTextButton {
        objectName: "notificationsSkip"
        Layout.alignment: Qt.AlignHCenter
        text: Texts.pick(page.language, "Passer cette étape", "Skip this step", "Bu adımı atla")
        textColor: page.textColor
        font.underline: true
        onClicked: page.nextStep()
    }
}
