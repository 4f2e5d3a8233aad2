import QtQuick
import QtQuick.Shapes
import Zelvo512

// One icon of the property screens, drawn in `color` at `size` points.
Item {
    id: icon
    property string name: ""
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
            PathSvg { path: PropertyIcons.path(icon.name) }
        }
    }
}
