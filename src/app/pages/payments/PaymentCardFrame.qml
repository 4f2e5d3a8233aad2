import QtQuick
import QtQuick.Layouts
import Zelvo512

// The shape the payment cards share: a tinted icon circle, the tenant and the property at the left,
// the amount and a badge at the right, and a detail box below.
Rectangle {
    id: frame
    property color tone: AppTheme.pendingOrange
    // The tone as text: the theme's readable shade of it.
    property color ink: tone
    property string icon: ""
    property string tenantName: ""
    property string propertyTitle: ""
    property string address: ""
    property string amountText: ""
    property string badgeText: ""
    property string badgeName: "badge"
    default property alias rows: detailRows.data

    implicitHeight: column.implicitHeight + 24
    radius: 16
    color: Theme.current.card.color

    ColumnLayout {
        id: column
        x: 14
        y: 12
        width: parent.width - 26
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                objectName: "paymentCardIcon"
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                Layout.alignment: Qt.AlignTop
                radius: 22
                color: AppTheme.withOpacity(frame.tone, 0.15)
                AppIcon { anchors.centerIn: parent; name: frame.icon; color: AppTheme.iconOnTint(frame.tone, Theme.current.dark); size: 24 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText { objectName: "paymentCardTenant"; Layout.fillWidth: true; text: frame.tenantName; font.weight: Font.Bold; elide: Text.ElideRight }
                AppText { objectName: "paymentCardProperty"; Layout.fillWidth: true; text: frame.propertyTitle; color: Theme.current.secondaryText }
                AppText {
                    Layout.fillWidth: true
                    visible: frame.address !== ""
                    text: frame.address
                    color: Theme.current.secondaryText
                    textStyle: "bodySmall"
                }
            }
            ColumnLayout {
                spacing: 4
                AppText {
                    Layout.alignment: Qt.AlignRight
                    text: frame.amountText
                    color: Theme.current.accentText
                    textStyle: "titleMedium"
                    font.weight: Font.Bold
                    wrapMode: Text.NoWrap
                }
                Rectangle {
                    Layout.alignment: Qt.AlignRight
                    implicitWidth: badge.implicitWidth + 16
                    implicitHeight: badge.implicitHeight + 6
                    radius: 8
                    color: AppTheme.withOpacity(frame.tone, 0.15)
                    AppText {
                        id: badge
                        objectName: frame.badgeName
                        anchors.centerIn: parent
                        text: frame.badgeText
                        color: frame.ink
                        wrapMode: Text.NoWrap
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: detailRows.implicitHeight + 16
            radius: 10
            color: AppTheme.withOpacity(Theme.current.text, 0.05)
            ColumnLayout {
                id: detailRows
                x: 8
                y: 8
                width: parent.width - 16
            }
        }
    }

    // A card that opens something: Tab reaches it, Enter or Space opens it, a screen reader names it.
    property bool activatable: false
    signal activated()
    TapTarget {
        enabled: frame.activatable
        visible: enabled
        focusRadius: frame.radius
        name: frame.tenantName + ", " + frame.propertyTitle
        description: frame.amountText + ", " + frame.badgeText
        onActivated: frame.activated()
    }
}
