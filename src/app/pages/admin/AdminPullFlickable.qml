import QtQuick
import QtQuick.Controls
import Zelvo512

// A scrolling column with pull-to-refresh: pulled down past the threshold and let go, it asks for
// `refresh`; the spinner shows while `refreshing`.
Flickable {
    id: flick
    property bool refreshing: false
    default property alias content: holder.data
    signal refresh()

    clip: true
    contentHeight: holder.childrenRect.height + 48
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: ScrollBar {}
    // Pulled past the top (drag, wheel) or F5.
    PullRefresh {
        parent: flick
        target: flick
        threshold: 72
        onRefresh: flick.refresh()
    }

    BusyIndicator {
        objectName: "pullRefreshSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height
        visible: flick.refreshing
        running: visible
    }
    Item {
        id: holder
        x: 20
        y: 20
        width: flick.width - 40
    }
}
