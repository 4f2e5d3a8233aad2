import QtQuick
import QtQuick.Layouts
import Zelvo512

// The frame of the multi-step forms: a row of step bars, the step pages side by side (moved only
// by currentStep, sliding in 300 ms), and the previous / next-or-finish buttons. The form's state
// class owns currentStep and saving; the frame reports the button presses.
Item {
    id: frame
    objectName: "stepFormFrame"

    property int currentStep: 0
    property bool saving: false
    property bool previousEnabled: true
    property string previousText: ""
    property string nextText: ""
    property string finishText: ""
    // The step pages, in order; each is sized to the frame's page area.
    default property alias pages: pager.data
    readonly property int stepCount: pager.children.length
    readonly property bool onLastStep: currentStep >= stepCount - 1
    readonly property real pageX: pager.x
    // Amber up to and including the current step, the primary blue at 20 % (white in the dark
    // theme) after it.
    readonly property var barColors: {
        const faded = Theme.current.brandInkFaint
        let colors = []
        for (let i = 0; i < stepCount; ++i)
            colors.push(i <= currentStep ? AppTheme.accentAmber : faded)
        return colors
    }

    // Floating snack bars keep clear of the button row while the frame is shown: the room from
    // the row's top to the window's bottom.
    readonly property real snackBarClearance: {
        if (!visible || !Window.window)
            return 0
        // Read so that the binding follows the row when the frame moves or resizes.
        void (frame.height + frame.y + buttonRow.y)
        return Math.max(0, Window.height - buttonRow.mapToItem(null, 0, 0).y)
    }
    onSnackBarClearanceChanged: SnackBarMessenger.keepClear(frame, snackBarClearance)

    signal previousClicked()
    signal nextClicked()
    // The slide to `step` has ended.
    signal moveFinished(int step)

    // Each page in its place beside the others; only the current one is shown, and so in the Tab
    // order, but while the pages slide.
    function sizePages() {
        for (let i = 0; i < pager.children.length; ++i) {
            const page = pager.children[i]
            const index = i
            page.x = Qt.binding(function() { return index * viewport.width })
            page.width = Qt.binding(function() { return viewport.width })
            page.height = Qt.binding(function() { return viewport.height })
            page.visible = Qt.binding(function() { return index === frame.currentStep || slide.running })
        }
    }
    // The keyboard's focus follows the form onto the step shown: it was on a field of the step left,
    // it goes to the new step's first field.
    onMoveFinished: step => {
        const focused = Window.activeFocusItem
        if (focused && focused !== nextButton && focused !== previousButton && step < pager.children.length) {
            const page = pager.children[step]
            const first = page.nextItemInFocusChain(true)
            let inside = false
            for (let p = first; p && !inside; p = p.parent)
                inside = p === page
            if (inside)
                first.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    Component.onCompleted: {
        sizePages()
        SnackBarMessenger.keepClear(frame, snackBarClearance)
    }

    onCurrentStepChanged: {
        slide.stop()
        slide.to = -currentStep * viewport.width
        slide.start()
    }
    NumberAnimation {
        id: slide
        target: pager
        property: "x"
        duration: 300
        easing.type: Easing.InOutQuad
        onFinished: frame.moveFinished(frame.currentStep)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "stepBars"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            spacing: 8
            Repeater {
                // A count, not the colour list: replacing a Repeater's model mid-creation leaves
                // the layout's new bars unsized.
                model: frame.stepCount
                Rectangle {
                    required property int index
                    objectName: "stepBar"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 4
                    radius: 2
                    color: frame.barColors[index] // qmllint disable unqualified
                }
            }
        }

        Item {
            id: viewport
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            onWidthChanged: {
                slide.stop()
                pager.x = -frame.currentStep * viewport.width
            }

            Item {
                id: pager
                objectName: "stepPager"
                width: frame.stepCount * viewport.width
                height: viewport.height
                onChildrenChanged: frame.sizePages()
            }
        }

        Item {
            id: buttonRow
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 8
            Layout.bottomMargin: 16
            implicitHeight: nextButton.implicitHeight
            readonly property real gap: 16

            AppOutlinedButton {
                id: previousButton
                objectName: "stepPrevious"
                visible: frame.currentStep > 0
                enabled: frame.previousEnabled
                anchors.left: parent.left
                width: (buttonRow.width - buttonRow.gap) / 3
                // The row is narrow; the label needs the room more than the theme's side padding.
                leftPadding: 8
                rightPadding: 8
                text: frame.previousText
                onClicked: frame.previousClicked()
            }
            AppButton {
                id: nextButton
                objectName: "stepNext"
                anchors.right: parent.right
                // Twice as wide as the previous button.
                width: previousButton.visible ? buttonRow.width - buttonRow.gap - previousButton.width : buttonRow.width
                leftPadding: 8
                rightPadding: 8
                busy: frame.saving
                text: frame.onLastStep ? frame.finishText : frame.nextText
                onClicked: frame.nextClicked()
            }
        }
    }
}
