import QtQuick
import QtQuick.Layouts
import Zelvo512

// The wizard's progress: one bar per step, amber up to and including the current step.
RowLayout {
    id: bars
    objectName: "welcomeProgress"

    property int currentStep: 0
    property int totalSteps: 5
    property bool dark: false

    spacing: 8
    Repeater {
        model: bars.totalSteps
        Rectangle {
            required property int index
            objectName: "welcomeProgressBar"
            readonly property bool reached: index <= bars.currentStep // qmllint disable unqualified
            Layout.fillWidth: true
            Layout.preferredHeight: 4
            radius: 2
            color: reached ? AppTheme.accentAmber
                           : AppTheme.withOpacity(Theme.current.brandInk, bars.dark ? 0.1 : 0.15) // qmllint disable unqualified
        }
    }
}
