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
        visible: page.granted
        Layout.fillWidth: true
        Layout.topMargin: 16
        implicitHeight: 64
        radius: 16
        color: AppTheme.accentSelection
        border.color: AppTheme.accentAmber
        border.width: 1.5
        RowLayout {
            anchors.centerIn: parent
            spacing: 12
            Rectangle {
                width: 32
                height: 32
                radius: 16
                color: AppTheme.accentAmber
                AppIcon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 20
                    color: AppTheme.primaryBlue
                }
            }
            Text {
                text: Texts.pick(page.language, "Notifications activées", "Notifications enabled", "Bildirimler etkin")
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
