import QtQuick
import QtQuick.Layouts
import Zelvo512

// A tenant with two or more late rents, on the dashboard.
Rectangle {
    id: card
    property string language: "fr"
    property DashboardPageState dashboard: null
    function tr(key) { return Texts.t("DashboardTranslations", card.language, key) }
    required property string rowKey
    required property string name
    objectName: "riskCard_" + rowKey
    Layout.fillWidth: true
    implicitHeight: 78
    radius: 16
    color: Theme.current.card.color
    CardShadow {}
    border.width: 1
    border.color: AppTheme.alertRedBorder
    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        Rectangle {
            implicitWidth: 50
            implicitHeight: 50
            radius: 25
            color: AppTheme.alertRedWash
            AppIcon { anchors.centerIn: parent; name: "person"; color: AppTheme.alertRed; size: 26 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            AppText {
                Layout.fillWidth: true
                text: card.name
                family: AppTheme.headingFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.current.text
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            Rectangle {
                implicitWidth: riskChip.implicitWidth + 12
                implicitHeight: riskChip.implicitHeight + 4
                radius: 8
                color: AppTheme.alertRedWash
                AppText {
                    id: riskChip
                    anchors.centerIn: parent
                    text: card.tr("multipleLatePayments")
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.current.status.error
                    wrapMode: Text.NoWrap
                }
            }
        }
        AppIcon { name: "chevron_right"; color: Theme.current.secondaryText; size: 22 }
    }
    TapHandler { onTapped: card.dashboard.openTenant(card.rowKey) }
    TapTarget {
        name: card.name
        onActivated: card.dashboard.openTenant(card.rowKey)
    }
}
