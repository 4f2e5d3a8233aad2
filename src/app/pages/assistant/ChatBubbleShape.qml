import QtQuick
import QtQuick.Shapes

// A chat bubble's outline: corners of radius 20 (less on a bubble under 40 px), except the bottom
// corner on the speaker's side, which is nearly square (radius 4).
Shape {
    id: bubble
    property color fill: "transparent"
    property color stroke: "transparent"
    property real strokeWidth: 0
    // "bottomLeft" for the assistant, "bottomRight" for the landlord.
    property string squareCorner: "bottomLeft"

    readonly property real inset: strokeWidth / 2
    // At most half the bubble's height and width: a bubble of one line (the typing dots) would
    // otherwise fold its round side's two arcs over each other.
    readonly property real big: Math.max(0, Math.min(20, (height - strokeWidth) / 2, (width - strokeWidth) / 2))
    readonly property real rightBottom: squareCorner === "bottomRight" ? Math.min(4, big) : big
    readonly property real leftBottom: squareCorner === "bottomLeft" ? Math.min(4, big) : big

    antialiasing: true

    ShapePath {
        fillColor: bubble.fill
        strokeColor: bubble.strokeWidth > 0 ? bubble.stroke : "transparent"
        strokeWidth: bubble.strokeWidth > 0 ? bubble.strokeWidth : -1
        startX: bubble.inset + bubble.big
        startY: bubble.inset
        PathLine { x: bubble.width - bubble.inset - bubble.big; y: bubble.inset }
        PathArc {
            x: bubble.width - bubble.inset; y: bubble.inset + bubble.big
            radiusX: bubble.big; radiusY: bubble.big
        }
        PathLine { x: bubble.width - bubble.inset; y: bubble.height - bubble.inset - bubble.rightBottom }
        PathArc {
            x: bubble.width - bubble.inset - bubble.rightBottom; y: bubble.height - bubble.inset
            radiusX: bubble.rightBottom; radiusY: bubble.rightBottom
        }
        PathLine { x: bubble.inset + bubble.leftBottom; y: bubble.height - bubble.inset }
        PathArc {
            x: bubble.inset; y: bubble.height - bubble.inset - bubble.leftBottom
            radiusX: bubble.leftBottom; radiusY: bubble.leftBottom
        }
        PathLine { x: bubble.inset; y: bubble.inset + bubble.big }
        PathArc {
            x: bubble.inset + bubble.big; y: bubble.inset
            radiusX: bubble.big; radiusY: bubble.big
        }
    }
}
