import QtQuick
import QtQuick.Shapes
import Zelvo512

// An icon drawn from SVG path data on a 24 × 24 grid, in `color` at `size` points.
Item {
    id: icon
    property string path: ""
    property color color: Theme.current.text
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        ShapePath {
            fillColor: icon.color
            strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            PathSvg { path: icon.path }
        }
    }
}
