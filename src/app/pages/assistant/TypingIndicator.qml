import QtQuick
import QtQuick.Layouts
import Zelvo512

// Shown while an answer is awaited: the robot and a bubble of three dots. Each dot's value runs
// once from 0 to 1 over 600 ms when the indicator is made; its opacity is (value + 0.3 × index)
// modulo 1, so the dots end at 0, 0.3 and 0.6 and stay there.
RowLayout {
    id: indicator
    objectName: "assistantTyping"
    spacing: 8

    ChatAvatar {
        Layout.alignment: Qt.AlignBottom
        isUser: false
    }
    Item {
        objectName: "assistantTypingBubble"
        implicitWidth: dots.implicitWidth + 32
        implicitHeight: dots.implicitHeight + 24
        ChatBubbleShape {
            objectName: "assistantTypingShape"
            anchors.fill: parent
            fill: Theme.current.colorScheme.surface
            stroke: Theme.current.border
            strokeWidth: 1
            squareCorner: "bottomLeft"
        }
        Row {
            id: dots
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: 3
                Rectangle {
                    id: dot
                    required property int index
                    property real t
                    objectName: "assistantTypingDot"
                    width: 8
                    height: 8
                    radius: 4
                    color: AppTheme.accentAmber
                    opacity: (t + 0.3 * index) % 1
                    NumberAnimation on t {
                        from: 0
                        to: 1
                        duration: 600
                        running: true
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                }
            }
        }
    }
    Item { Layout.fillWidth: true }
}
