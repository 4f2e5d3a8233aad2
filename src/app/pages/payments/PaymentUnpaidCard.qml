import QtQuick
import QtQuick.Layouts
import Zelvo512

// An unpaid rent of the month: late in red, else orange.
PaymentCardFrame {
    id: unpaid
    property var card: ({})
    property string language: "fr"
    function tr(key) { return Texts.t("PaymentsTranslations", unpaid.language, key) }

    tone: card.late ? AppTheme.lateRed : AppTheme.pendingOrange
    ink: card.late ? Theme.current.errorText : Theme.current.warningText
    border.width: 2
    border.color: AppTheme.withOpacity(tone, 0.5)
    icon: "pending_actions"
    tenantName: card.tenantName ?? ""
    propertyTitle: card.propertyTitle ?? ""
    address: card.address ?? ""
    amountText: card.amountText ?? ""
    badgeText: card.badge ?? ""
    badgeName: "unpaidBadge"

    PaymentDetailRow { Layout.fillWidth: true; icon: "calendar_today"; label: unpaid.tr("periodLabel"); value: unpaid.card.period ?? "" }
    PaymentDetailRow { objectName: "unpaidDate"; Layout.fillWidth: true; icon: "event"; label: unpaid.tr("paymentDate"); value: unpaid.card.dateText ?? "" }
    PaymentDetailRow {
        objectName: "daysRemaining"
        Layout.fillWidth: true
        icon: "schedule"
        label: unpaid.tr("daysRemainingLabel")
        value: unpaid.card.daysRemainingText ?? ""
        urgent: unpaid.card.urgent ?? false
    }
    PaymentDetailRow { Layout.fillWidth: true; icon: "home"; label: unpaid.card.propertyLabel ?? ""; value: unpaid.card.propertyTitle ?? "" }
    PaymentDetailRow { Layout.fillWidth: true; icon: "person"; label: unpaid.card.tenantLabel ?? ""; value: unpaid.card.tenantName ?? "" }
}
