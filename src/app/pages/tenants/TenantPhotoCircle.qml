import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Shapes
import Zelvo512

// A round photo on an amber tint: the photo at `address` (a small amber spinner while it loads, an
// amber person icon when it cannot be loaded), else the `emptyIcon`. The photo's corners are
// covered in `surround`, the colour the circle sits on, so that it shows round.
Rectangle {
    id: circle
    property string address: ""
    // What a screen reader says of the photo (its AppImage.describe()).
    property string description: ""
    property string emptyIcon: "person"
    property color glyphColor: Theme.current.accentText
    property color surround: Theme.current.scaffoldBackground
    width: 120
    height: width
    radius: width / 2
    color: AppTheme.accentTint

    AppImage {
        id: photo
        objectName: "photoImage"
        description: circle.description
        anchors.fill: parent
        visible: circle.address !== "" && status === Image.Ready
        source: StoredImages.source(circle.address)
        sourceSize.width: 2 * circle.width
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Shape {
        anchors.fill: parent
        visible: photo.visible
        ShapePath {
            fillColor: circle.surround
            strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            // The square, less the circle inside it.
            PathSvg {
                readonly property real w: circle.width
                readonly property real r: circle.width / 2
                path: "M0 0 H" + w + " V" + w + " H0 Z M" + r + " 0 A" + r + " " + r + " 0 1 0 " + r + " " + w
                      + " A" + r + " " + r + " 0 1 0 " + r + " 0 Z"
            }
        }
    }
    BusyIndicator {
        objectName: "photoLoading"
        anchors.centerIn: parent
        width: circle.width / 3
        height: width
        visible: circle.address !== "" && photo.status === Image.Loading
        running: visible
        Material.accent: AppTheme.accentAmber
    }
    AppIcon {
        objectName: "photoPlaceholder"
        anchors.centerIn: parent
        visible: circle.address === "" || photo.status === Image.Error
        name: circle.address === "" ? circle.emptyIcon : "person"
        color: circle.glyphColor
        size: circle.width / 2.2
    }
}
