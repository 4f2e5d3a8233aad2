import QtQuick
import Qt5Compat.GraphicalEffects

// An image with rounded corners: drawn through a rounded mask, since a clip on a rounded
// Rectangle cuts square.
Image {
    id: image
    property real radius: 0

    layer.enabled: radius > 0
    layer.smooth: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: image.width
            height: image.height
            radius: image.radius
        }
    }
}
