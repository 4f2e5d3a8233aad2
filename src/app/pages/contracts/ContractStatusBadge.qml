import QtQuick
import Zelvo512

// A lease's status word on a faint fill of its colour.
Rectangle {
    id: badge
    property string text: ""
    property color tint: AppTheme.accentAmber
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: AppTheme.withOpacity(tint, 0.15)
    border.color: tint
    AppText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        color: AppTheme.ink(badge.tint, Theme.current.dark)
        font.pixelSize: 12
        font.weight: Font.Bold
    }
}
