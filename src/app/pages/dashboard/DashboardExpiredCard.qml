import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// One lease whose end date has passed, with the way to renew it.
Item {
    id: card
    required property string rowKey
    required property string tenantName
    required property string propertyTitle
    required property string amountText
    required property string expiresText
    property string language: "fr"
    property DashboardPageState dashboard: null
    readonly property color indigo: AppTheme.indigo
    readonly property color tone: AppTheme.deepIndigo
    // On the card's deep tone the keyboard's outline is drawn in the ink of filled surfaces.
    readonly property color focusInk: AppTheme.inkOnFill

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 2
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: 20
        color: AppTheme.withOpacity(card.indigo, 0.25)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 6
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: card.tone }
            GradientStop { position: 1.0; color: AppTheme.withOpacity(card.tone, 0.85) }
        }
        TapHandler { onTapped: card.dashboard.openContract(card.rowKey) }
        TapTarget {
            name: card.tenantName + ", " + card.propertyTitle
            description: card.expiresText
            onActivated: card.dashboard.openContract(card.rowKey)
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4
            RowLayout {
                spacing: 8
                Rectangle {
                    implicitWidth: 26
                    implicitHeight: 26
                    radius: 8
                    color: AppTheme.inkOnFillTint
                    AppIcon { anchors.centerIn: parent; name: "event_busy"; color: AppTheme.inkOnFill; size: 16 }
                }
                AppText {
                    Layout.fillWidth: true
                    text: Texts.t("DashboardTranslations", card.language, "expiredContracts")
                    color: AppTheme.inkOnFill
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.2
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }
            AppText {
                objectName: "expiredTenant"
                Layout.fillWidth: true
                text: card.tenantName
                family: AppTheme.headingFamily
                color: AppTheme.inkOnFill
                font.pixelSize: 15
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            AppText {
                objectName: "expiredProperty"
                Layout.fillWidth: true
                text: card.propertyTitle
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
                    AppText {
                        text: Texts.t("DashboardTranslations", card.language, "amount")
                        color: AppTheme.inkOnFill
                        font.pixelSize: 9
                    }
                    AppText {
                        text: card.amountText
                        color: AppTheme.inkOnFill
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        wrapMode: Text.NoWrap
                    }
                }
                Item { Layout.fillWidth: true }
                AppText {
                    visible: card.expiresText !== ""
                    text: card.expiresText
                    color: AppTheme.inkOnFill
                    font.pixelSize: 9
                    wrapMode: Text.NoWrap
                }
                AppIcon { name: "chevron_right"; color: AppTheme.inkOnFill; size: 18 }
            }
            Button {
                objectName: "expiredRenew"
                text: Texts.t("DashboardTranslations", card.language, "renew")
                Layout.fillWidth: true
                flat: true
                font.capitalization: Font.MixedCase
                background: Rectangle { radius: 12; color: AppTheme.inkOnFillVeil }
                contentItem: RowLayout {
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "autorenew"; color: card.tone; size: 18 }
                    AppText {
                        text: Texts.t("DashboardTranslations", card.language, "renew")
                        family: AppTheme.headingFamily
                        color: card.tone
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        wrapMode: Text.NoWrap
                    }
                    Item { Layout.fillWidth: true }
                }
                onClicked: card.dashboard.openContract(card.rowKey)
            }
        }
    }
}
