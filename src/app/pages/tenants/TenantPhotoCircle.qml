import QtQuick
import QtQuick.Controls
import Zelvo512

// A round photo on an amber tint: the photo at `address` (a small amber spinner while it loads, an
// amber person icon when it cannot be loaded), else `emptyGlyph`.
Rectangle {
    id: circle
    property string address: ""
    property string emptyGlyph: "👤"
    property color glyphColor: AppTheme.accentAmber
    width: 120
    height: width
    radius: width / 2
    color: AppTheme.withOpacity(AppTheme.accentAmber, 0.15)
    clip: true

    Image {
        id: photo
        objectName: "photoImage"
        anchors.fill: parent
        visible: circle.address !== "" && status === Image.Ready
        source: StoredImages.source(circle.address)
        sourceSize.width: 2 * circle.width
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: circle.width / 3
        height: width
        visible: circle.address !== "" && photo.status === Image.Loading
        running: visible
    }
    AppText {
        anchors.centerIn: parent
        visible: circle.address === "" || photo.status === Image.Error
        text: circle.address === "" ? circle.emptyGlyph : "👤"
        color: circle.glyphColor
        font.pixelSize: circle.width / 2.5
    }
}
