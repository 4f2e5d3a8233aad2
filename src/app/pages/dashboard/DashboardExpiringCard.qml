import QtQuick
import QtQuick.Layouts
import Zelvo512

// A lease ending within 30 days, on the dashboard.
Rectangle {
    id: card
    property string language: "fr"
    property DashboardPageState dashboard: null
    function tr(key) { return Texts.t("DashboardTranslations", card.language, key) }
    required property string rowKey
    required property string title
    required property string expiresText
    required property string remainingText
    required property bool urgent
    readonly property color orangeText: Theme.current.status.orange
    objectName: "expiringCard_" + rowKey
    Layout.fillWidth: true
    implicitHeight: expiringRow.implicitHeight + 28
    radius: 16
    color: Theme.current.card.color
    CardShadow {}
    border.width: 1
    border.color: AppTheme.pendingOrange
    RowLayout {
        id: expiringRow
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        AppIcon { name: "event"; color: AppTheme.pendingOrange; size: 28 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                Layout.fillWidth: true
                text: card.title
                font.weight: Font.Bold
                color: Theme.current.text
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            AppText {
                Layout.fillWidth: true
                text: card.expiresText
                font.pixelSize: 12
                color: card.orangeText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            AppText {
                objectName: "expiringRemaining"
                readonly property bool urgent: card.urgent
                Layout.fillWidth: true
                text: card.remainingText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: urgent ? Theme.current.status.error : card.orangeText
            }
        }
        AppIcon { name: "chevron_right"; color: Theme.current.secondaryText; size: 22 }
    }
    TapHandler { onTapped: card.dashboard.openContract(card.rowKey) }
    TapTarget {
        name: card.title
        description: card.expiresText + ", " + card.remainingText
        onActivated: card.dashboard.openContract(card.rowKey)
    }
}
