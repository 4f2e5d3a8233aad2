import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A recorded payment: late in red, else green with a strip along its left edge. A placeholder with a
// progress circle stands in while its tenant and property are read.
Item {
    id: paid
    property var card: ({})
    property string language: "fr"
    function tr(key) { return Texts.t("PaymentsTranslations", paid.language, key) }
    readonly property bool loaded: card.detailsLoaded ?? false
    readonly property color tone: (card.late ?? false) ? AppTheme.lateRed : AppTheme.successGreen

    implicitHeight: loaded ? frame.implicitHeight : 120

    Rectangle {
        anchors.fill: parent
        visible: !paid.loaded
        radius: 16
        color: Theme.current.card.color
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
        // It opens the payment as the loaded card does, by the keyboard too.
        TapTarget {
            focusRadius: parent.radius
            name: (paid.card.amountText ?? "") + ", " + (paid.card.periodText ?? "")
            description: paid.card.statusText ?? ""
            onActivated: paid.activated()
        }
    }

    signal activated()
    PaymentCardFrame {
        id: frame
        activatable: true
        onActivated: paid.activated()
        width: parent.width
        visible: paid.loaded
        clip: true
        tone: paid.tone
        ink: (paid.card.late ?? false) ? Theme.current.errorText : Theme.current.successText
        border.width: 1.5
        border.color: AppTheme.withOpacity(paid.tone, (paid.card.late ?? false) ? 0.5 : 0.3)
        icon: (paid.card.late ?? false) ? "warning" : "check_circle"
        tenantName: paid.card.tenantName ?? ""
        propertyTitle: paid.card.propertyTitle ?? ""
        address: paid.card.address ?? ""
        amountText: paid.card.amountText ?? ""
        badgeText: (paid.card.statusText ?? "") + ((paid.card.lateText ?? "") !== "" ? "  " + paid.card.lateText : "")
        badgeName: "paidBadge"

        PaymentDetailRow { Layout.fillWidth: true; icon: "calendar_today"; label: paid.tr("periodLabel"); value: paid.card.periodText ?? "" }
        PaymentDetailRow { Layout.fillWidth: true; icon: "event"; label: paid.tr("paymentDate"); value: paid.card.dateText ?? "" }
        PaymentDetailRow { Layout.fillWidth: true; icon: "home"; label: paid.card.propertyLabel ?? ""; value: paid.card.propertyTitle ?? "" }
        PaymentDetailRow { Layout.fillWidth: true; icon: "person"; label: paid.card.tenantLabel ?? ""; value: paid.card.tenantName ?? "" }
        PaymentDetailRow { Layout.fillWidth: true; icon: "payments"; label: paid.tr("method"); value: paid.card.methodText ?? "" }
    }
    Rectangle {
        visible: paid.loaded && !(paid.card.late ?? false)
        x: 0
        width: 4
        height: parent.height
        radius: 2
        color: AppTheme.successGreen
    }
}
