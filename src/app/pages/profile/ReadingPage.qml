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

    // The keyboard scrolls the column, whatever control has the focus: the arrows by a line, Page Up
    // and Page Down by a screen, Home and End to either end (a text field keeps the keys it uses).
    Keys.onPressed: event => {
        const line = 40
        const page = Math.max(line, flick.height - line)
        const steps = {[Qt.Key_Up]: -line, [Qt.Key_Down]: line, [Qt.Key_PageUp]: -page, [Qt.Key_PageDown]: page}
        const last = Math.max(0, flick.contentHeight - flick.height)
        let y = flick.contentY
        if (steps[event.key] !== undefined)
            y += steps[event.key]
        else if (event.key === Qt.Key_Home && !(event.modifiers & Qt.ShiftModifier))
            y = 0
        else if (event.key === Qt.Key_End && !(event.modifiers & Qt.ShiftModifier))
            y = last
        else
            return
        flick.contentY = Math.max(0, Math.min(y, last))
        event.accepted = true
    }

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
