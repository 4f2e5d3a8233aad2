import QtQuick
import QtQuick.Layouts
import Zelvo512

// One lease in the list: names, badge, the days strip, dates and rent. A tap anywhere opens it.
Rectangle {
    id: card
    required property string rowKey
    required property string propertyName
    required property string tenantName
    required property string badgeText
    required property color badgeColor
    required property bool expired
    required property bool showStrip
    required property bool stripExpired
    required property string stripText
    required property color stripColor
    required property string startLabel
    required property string startText
    required property string endLabel
    required property string endText
    required property string rentText
    required property string perMonthText
    signal opened()

    readonly property color red: AppTheme.alertRed
    readonly property color mainText: expired ? Theme.current.status.error : Theme.current.text

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: expired ? Theme.current.cardRedTint : Theme.current.colorScheme.surface
    border.color: expired ? red : Theme.current.border
    border.width: expired ? 2 : 1

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppIcon { name: "description"; size: 28; color: card.expired ? card.red : AppTheme.accentAmber }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText {
                    objectName: "cardProperty"
                    Layout.fillWidth: true
                    text: card.propertyName
                    color: card.mainText
                    font.weight: Font.Bold
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }
                AppText {
                    objectName: "cardTenant"
                    Layout.fillWidth: true
                    text: card.tenantName
                    color: Theme.current.secondaryText
                    elide: Text.ElideRight
                }
            }
            ContractStatusBadge {
                objectName: "cardBadge"
                text: card.badgeText
                tint: card.badgeColor
            }
        }

        Rectangle {
            objectName: "daysStrip"
            visible: card.showStrip
            Layout.fillWidth: true
            implicitHeight: stripRow.implicitHeight + 12
            radius: 8
            color: AppTheme.withOpacity(card.stripColor, 0.12)
            RowLayout {
                id: stripRow
                x: 10
                y: 6
                width: parent.width - 20
                spacing: 8
                AppIcon {
                    name: card.stripExpired ? "warning" : "calendar_today"
                    size: 16
                    color: card.stripColor
                }
                AppText {
                    objectName: "daysStripText"
                    Layout.fillWidth: true
                    text: card.stripText
                    color: AppTheme.ink(card.stripColor, Theme.current.dark)
                    font.weight: Font.DemiBold
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                spacing: 2
                AppText { text: card.startLabel; color: Theme.current.secondaryText; font.pixelSize: 12 }
                AppText { objectName: "cardStart"; text: card.startText; color: card.mainText }
            }
            ColumnLayout {
                spacing: 2
                AppText { text: card.endLabel; color: Theme.current.secondaryText; font.pixelSize: 12 }
                AppText { objectName: "cardEnd"; text: card.endText; color: card.mainText }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 2
                AppText {
                    objectName: "cardRent"
                    Layout.alignment: Qt.AlignRight
                    text: card.rentText
                    color: card.mainText
                    font.weight: Font.Bold
                }
                AppText {
                    Layout.alignment: Qt.AlignRight
                    text: card.perMonthText
                    color: Theme.current.secondaryText
                    font.pixelSize: 12
                }
            }
        }
    }

    TapHandler { onTapped: card.opened() }
    TapTarget {
        name: card.propertyName + ", " + card.tenantName
        description: card.badgeText
        onActivated: card.opened()
    }
}
