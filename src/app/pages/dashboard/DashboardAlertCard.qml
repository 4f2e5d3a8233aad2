import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// One payment alert: the lease's tenant, property, rent and due date, and the pay button.
Item {
    id: card
    required property string contractId
    required property color markColor
    required property string icon
    required property string statusText
    required property string tenantName
    required property string propertyTitle
    required property string propertyAddress
    required property string amountText
    required property string dueDateText
    // The rent month the alert is about.
    required property string period
    property string language: "fr"
    property DashboardPageState dashboard: null

    readonly property bool hasContract: contractId !== ""
    // The kind's colour, deepened so that the ink on it keeps its contrast.
    // On the card's deep tone the keyboard's outline is drawn in the ink of filled surfaces.
    readonly property color focusInk: AppTheme.inkOnFill
    readonly property color tone: AppTheme.deepTone(markColor)

    Rectangle {
        objectName: "alertCardBody"
        anchors.fill: parent
        anchors.margins: 6
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: card.tone }
            GradientStop { position: 1.0; color: AppTheme.withOpacity(card.tone, 0.85) }
        }

        TapHandler {
            enabled: card.hasContract
            onTapped: card.dashboard.openContract(card.contractId)
        }
        TapTarget {
            enabled: card.hasContract
            name: card.tenantName + ", " + card.propertyTitle
            description: card.statusText + ", " + card.amountText + ", " + card.dueDateText
            onActivated: card.dashboard.openContract(card.contractId)
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4
            RowLayout {
                spacing: 8
                Rectangle {
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 8
                    color: AppTheme.inkOnFillTint
                    AppIcon { anchors.centerIn: parent; name: card.icon; color: AppTheme.inkOnFill; size: 18 }
                }
                AppText {
                    objectName: "alertStatus"
                    Layout.fillWidth: true
                    text: card.statusText
                    color: AppTheme.inkOnFill
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }
            AppText {
                objectName: "alertTenant"
                Layout.fillWidth: true
                text: card.tenantName
                family: AppTheme.headingFamily
                color: AppTheme.inkOnFill
                font.pixelSize: 18
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            AppText {
                Layout.fillWidth: true
                text: card.propertyTitle
                color: AppTheme.inkOnFill
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            AppText {
                objectName: "alertAddress"
                Layout.fillWidth: true
                visible: card.propertyAddress !== ""
                text: card.propertyAddress
                color: AppTheme.inkOnFill
                font.pixelSize: 11
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 0
                    AppText { text: Texts.t("DashboardTranslations", card.language, "amount"); color: AppTheme.inkOnFill; font.pixelSize: 11 }
                    AppText {
                        objectName: "alertAmount"
                        text: card.amountText
                        color: AppTheme.inkOnFill
                        font.weight: Font.Bold
                        wrapMode: Text.NoWrap
                    }
                }
                Item { Layout.fillWidth: true }
                ColumnLayout {
                    spacing: 0
                    AppText {
                        Layout.alignment: Qt.AlignRight
                        text: Texts.t("DashboardTranslations", card.language, "dueDate")
                        color: AppTheme.inkOnFill
                        font.pixelSize: 11
                    }
                    AppText {
                        objectName: "alertDueDate"
                        Layout.alignment: Qt.AlignRight
                        text: card.dueDateText
                        color: AppTheme.inkOnFill
                        font.weight: Font.Bold
                        wrapMode: Text.NoWrap
                    }
                }
                AppIcon { visible: card.hasContract; name: "chevron_right"; color: AppTheme.inkOnFill; size: 20 }
            }
            Button {
                objectName: "alertPay"
                text: Texts.t("DashboardTranslations", card.language, "pay")
                Layout.fillWidth: true
                visible: card.hasContract
                flat: true
                // Drawn to its own edges, so that it fits the card's height.
                topInset: 0
                bottomInset: 0
                implicitHeight: 40
                font.capitalization: Font.MixedCase
                background: Rectangle { radius: 12; color: AppTheme.inkOnFillVeil }
                contentItem: RowLayout {
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "payment"; color: card.tone; size: 18 }
                    AppText {
                        text: Texts.t("DashboardTranslations", card.language, "pay")
                        color: card.tone
                        font.weight: Font.Bold
                        wrapMode: Text.NoWrap
                    }
                    Item { Layout.fillWidth: true }
                }
                onClicked: card.dashboard.openPaymentForm(card.contractId, card.period)
            }
        }
    }
}
