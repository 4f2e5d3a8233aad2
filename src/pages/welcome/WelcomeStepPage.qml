import QtQuick
import QtQuick.Layouts
import Zelvo512

// The frame of one wizard step: its content centred in a page that scrolls when the window is
// too low, and the step's entrance animation, played each time the page is built:
// "slide" (fades in while rising from 30 % of its height below, 1500 ms), "grow" (from 80 % to
// full size, 800 ms) or "fade" (600 ms).
Item {
    id: step
    property string entrance: "slide"
    readonly property bool dark: Theme.current.dark
    readonly property string language: LanguageNotifier.language
    readonly property color textColor: Theme.current.brandInk
    default property alias content: column.data

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 48, 560)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 16
            opacity: step.entrance === "grow" ? 1 : 0
            scale: step.entrance === "grow" ? 0.8 : 1
            transform: Translate { id: rise; y: step.entrance === "slide" ? column.implicitHeight * 0.3 : 0 }
        }
    }

    ParallelAnimation {
        running: step.entrance === "slide"
        NumberAnimation { target: column; property: "opacity"; to: 1; duration: 1500; easing.type: Easing.InQuad }
        NumberAnimation { target: rise; property: "y"; to: 0; duration: 1500; easing.type: Easing.OutCubic }
    }
    NumberAnimation {
        running: step.entrance === "grow"
        target: column; property: "scale"; to: 1; duration: 800; easing.type: Easing.OutBack
    }
    NumberAnimation {
        running: step.entrance === "fade"
        target: column; property: "opacity"; to: 1; duration: 600; easing.type: Easing.InQuad
    }
}
