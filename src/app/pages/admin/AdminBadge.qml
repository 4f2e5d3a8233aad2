import QtQuick
import Zelvo512

// A small rounded label in its colour over the same colour at 10 % opacity.
Rectangle {
    id: badge
    property alias text: label.text
    property color ink: Theme.current.text
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 8
    color: AppTheme.withOpacity(ink, 0.12)
    AppText {
        id: label
        objectName: "badgeText"
        anchors.centerIn: parent
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: badge.ink
        wrapMode: Text.NoWrap
    }
}
