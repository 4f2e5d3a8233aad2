import QtQuick
import QtQuick.Layouts
import Zelvo512

// A step's emblem in a circle of 120: amber tint and border, or (`glow`) a glowing circle tinted
// with the text colour.
Rectangle {
    id: emblem
    property string icon: ""
    property string image: ""
    property bool glow: false
    property color tint: AppTheme.accentAmber

    Layout.alignment: Qt.AlignHCenter
    implicitWidth: 120
    implicitHeight: 120
    radius: 60
    color: AppTheme.withOpacity(glow ? tint : AppTheme.accentAmber, glow ? 0.12 : 0.15)
    border.width: glow ? 0 : 2
    border.color: AppTheme.accentAmber

    Rectangle {
        // The glow: a wider, fainter ring.
        visible: emblem.glow
        anchors.centerIn: parent
        width: parent.width + 24
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 12
        border.color: AppTheme.withOpacity(emblem.tint, 0.06)
    }
    AppIcon {
        visible: emblem.image === ""
        anchors.centerIn: parent
        name: emblem.icon
        size: 56
        color: emblem.glow ? emblem.tint : AppTheme.accentAmber
    }
    AppImage {
        visible: emblem.image !== ""
        anchors.centerIn: parent
        width: 80
        height: 80
        source: emblem.image
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
