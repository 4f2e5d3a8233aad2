import QtQuick
import QtQuick.Shapes

// A fill from `startColor` at the top-left corner to `endColor` at the bottom-right one.
Shape {
    id: fill
    property color startColor: "white"
    property color endColor: "white"

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: fill.width; y2: fill.height
            GradientStop { position: 0.0; color: fill.startColor }
            GradientStop { position: 1.0; color: fill.endColor }
        }
        PathSvg { path: "M0 0 H" + fill.width + " V" + fill.height + " H0 Z" }
    }
}
