import QtQuick
import Zelvo512

// A Material icon from the Material Icons fonts: `name` as the icon set names it ("home",
// "home_outlined", "lock_outline"), `filled` false for the outlined form.
Item {
    id: icon
    property string name: ""
    property bool filled: true
    property color color: Theme.current.text
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Text {
        objectName: "appIconGlyph"
        anchors.centerIn: parent
        text: MaterialIcons.glyph(icon.name, icon.filled)
        font.family: MaterialIcons.familyOf(icon.name, icon.filled)
        font.pixelSize: icon.size
        color: icon.color
        renderType: Text.QtRendering
    }
}
