import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A screen of the profile area: the title bar with its back arrow over one scrolling column.
AppScaffold {
    id: frame
    property real margin: 20
    property real spacing: 24
    default property alias content: column.data
    showBack: true

    Flickable {
        id: flick
        objectName: "readingScroll"
        anchors.fill: parent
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
