import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zelvo512

// The app bar: primary blue (dark surface in the dark theme), flat, its title centred.
ToolBar {
    id: bar
    objectName: "appBar"
    property string title: ""
    property bool showBack: false
    // Extra buttons at the trailing end.
    default property alias actions: trailing.data
    signal backClicked()

    readonly property appBarTheme look: Theme.current.appBar
    Material.elevation: look.elevation
    Material.foreground: look.foreground
    Material.background: look.background
    background: Rectangle { color: bar.look.background; implicitHeight: 56 }

    ToolButton {
        objectName: "appBarBack"
        visible: bar.showBack
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "←"
        font.pixelSize: 22
        onClicked: bar.backClicked()
    }
    Label {
        objectName: "appBarTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * 56)
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        text: bar.title
        font: bar.look.titleStyle.font
        color: bar.look.titleStyle.color
    }
    RowLayout {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
