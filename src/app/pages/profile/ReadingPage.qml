import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A screen of the profile area: the title bar with its back arrow over one scrolling column.
Item {
    id: frame
    property string title: ""
    property real margin: 20
    property real spacing: 24
    // Buttons at the trailing end of the title bar.
    property alias actions: bar.actions
    default property alias content: column.data

    Rectangle {
        anchors.fill: parent
        color: Theme.current.scaffoldBackground
    }

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: frame.title
        showBack: true
        onBackClicked: Navigator.pop()
    }

    Flickable {
        id: flick
        objectName: "readingScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 2 * frame.margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: frame.margin
            y: frame.margin
            width: flick.width - 2 * frame.margin
            spacing: frame.spacing
        }
    }
}
