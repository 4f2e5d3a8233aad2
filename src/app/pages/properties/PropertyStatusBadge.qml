import QtQuick
import Zelvo512

// "occupied" in amber on an amber tint, anything else "vacant" in orange on an orange tint.
Rectangle {
    id: badge
    property bool occupied: false
    property string text: ""
    readonly property color tone: occupied ? AppTheme.accentAmber : AppTheme.vacantOrange

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: AppTheme.withOpacity(tone, 0.15)

    AppText {
        id: label
        objectName: "statusBadgeText"
        anchors.centerIn: parent
        text: badge.text
        color: AppTheme.ink(badge.tone, Theme.current.dark)
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
