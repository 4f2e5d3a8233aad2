import QtQuick
import QtQuick.Layouts
import Zelvo512

// One lease in the list: names, badge, the days strip, dates and rent. A tap anywhere opens it.
Rectangle {
    id: card
    property var view: ({})
    signal opened()

    readonly property bool expired: view.expired === true
    readonly property color red: AppTheme.alertRed
    readonly property color mainText: expired ? Theme.current.status.error : Theme.current.text

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: expired ? Qt.tint(Theme.current.colorScheme.surface, AppTheme.withOpacity(red, 0.06))
                   : Theme.current.colorScheme.surface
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
                    text: card.view.propertyName ?? ""
                    color: card.mainText
                    font.weight: Font.Bold
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }
                AppText {
                    objectName: "cardTenant"
                    Layout.fillWidth: true
                    text: card.view.tenantName ?? ""
                    color: Theme.current.secondaryText
                    elide: Text.ElideRight
                }
            }
            ContractStatusBadge {
                objectName: "cardBadge"
                text: card.view.badgeText ?? ""
                tint: card.view.badgeColor ?? AppTheme.accentAmber
            }
        }

        Rectangle {
            objectName: "daysStrip"
            visible: card.view.showStrip === true
            Layout.fillWidth: true
            implicitHeight: stripRow.implicitHeight + 12
            radius: 8
            color: AppTheme.withOpacity(card.view.stripColor ?? "orange", 0.12)
            RowLayout {
                id: stripRow
                x: 10
                y: 6
                width: parent.width - 20
                spacing: 8
                AppIcon {
                    name: card.view.stripExpired ? "warning" : "calendar_today"
                    size: 16
                    color: card.view.stripColor ?? "orange"
                }
                AppText {
                    objectName: "daysStripText"
                    Layout.fillWidth: true
                    text: card.view.stripText ?? ""
                    color: AppTheme.ink(card.view.stripColor ?? "orange", Theme.current.dark)
                    font.weight: Font.DemiBold
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                spacing: 2
                AppText { text: card.view.startLabel ?? ""; color: Theme.current.secondaryText; font.pixelSize: 12 }
                AppText { objectName: "cardStart"; text: card.view.startText ?? ""; color: card.mainText }
            }
            ColumnLayout {
                spacing: 2
                AppText { text: card.view.endLabel ?? ""; color: Theme.current.secondaryText; font.pixelSize: 12 }
                AppText { objectName: "cardEnd"; text: card.view.endText ?? ""; color: card.mainText }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 2
                AppText {
                    objectName: "cardRent"
                    Layout.alignment: Qt.AlignRight
                    text: card.view.rentText ?? ""
                    color: card.mainText
                    font.weight: Font.Bold
                }
                AppText {
                    Layout.alignment: Qt.AlignRight
                    text: card.view.perMonthText ?? ""
                    color: Theme.current.secondaryText
                    font.pixelSize: 12
                }
            }
        }
    }

    TapHandler { onTapped: card.opened() }
}
