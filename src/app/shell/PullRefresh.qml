import QtQuick

// Pull-to-refresh over a list or a scrolling column: dragged down past `threshold` and let go, the
// mouse wheel or the touchpad pulled on past the top, or F5 while the list shows, asks for
// `refresh`. Laid over its target (a sibling, or the target itself as `parent`); it takes no click.
MouseArea {
    id: pull
    required property Flickable target
    property real threshold: 80
    property bool active: true
    signal refresh()

    // How far the wheel has pulled past the top in this gesture.
    property real pulled: 0

    objectName: "pullRefresh"
    anchors.fill: target
    acceptedButtons: Qt.NoButton

    Connections {
        target: pull.target
        function onDragEnded() {
            if (pull.active && pull.target.verticalOvershoot < -pull.threshold)
                pull.refresh()
        }
    }

    onWheel: wheel => {
        // A notch of a mouse wheel counts as 40 px, a touchpad by its pixels.
        const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 3
        if (!pull.active || !pull.target.atYBeginning || dy <= 0) {
            pull.pulled = 0
            wheel.accepted = false
            return
        }
        pull.pulled += dy
        gesture.restart()
        if (pull.pulled >= pull.threshold) {
            pull.pulled = 0
            pull.refresh()
        }
    }
    // A pause ends the gesture.
    Timer {
        id: gesture
        interval: 400
        onTriggered: pull.pulled = 0
    }

    Shortcut {
        sequence: "F5"
        enabled: pull.active && pull.target.visible
        onActivated: pull.refresh()
    }
}
