import QtQuick
import QtQuick.Shapes

// Covers the corners of a square item (a photo) in `color`, the colour it sits on, so that it
// shows round: a clip on a rounded Rectangle cuts square, and a layer mask draws nothing on the
// software renderer.
Shape {
    id: corners
    property color color: "white"

    ShapePath {
        fillColor: corners.color
        strokeWidth: -1
        fillRule: ShapePath.OddEvenFill
        // The square, less the circle inside it.
        PathSvg {
            readonly property real w: corners.width
            readonly property real r: corners.width / 2
            path: "M0 0 H" + w + " V" + w + " H0 Z M" + r + " 0 A" + r + " " + r + " 0 1 0 " + r + " " + w
                  + " A" + r + " " + r + " 0 1 0 " + r + " 0 Z"
        }
    }
}
