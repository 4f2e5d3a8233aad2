import QtQuick
import Qt5Compat.GraphicalEffects
import Zelvo512

// An image with rounded corners: drawn through a rounded mask, since a clip on a rounded
// Rectangle cuts square.
AppImage {
    id: image
    property real radius: 0

    layer.enabled: radius > 0
    layer.smooth: true
    layer.effect: OpacityMask {
        // The effect is made in this file's context, where `image` resolves.
        maskSource: Rectangle {
            width: image.width // qmllint disable unqualified
            height: image.height // qmllint disable unqualified
            radius: image.radius // qmllint disable unqualified
        }
    }
}
