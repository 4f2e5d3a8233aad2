import QtQuick
import QtQuick.Layouts
import Zelvo512

// One message: the landlord's on the right with their avatar after the bubble, the assistant's on
// the left with the robot before it. The bubble holds the text and, in small type, its time.
RowLayout {
    id: message
    property string text: ""
    property bool isUser: false
    property string time: ""
    // The widest a bubble may grow.
    property real maxBubbleWidth: 400

    objectName: isUser ? "assistantUserMessage" : "assistantBotMessage"
    spacing: 8
    layoutDirection: isUser ? Qt.RightToLeft : Qt.LeftToRight

    ChatAvatar {
        Layout.alignment: Qt.AlignBottom
        isUser: message.isUser
    }
    Item {
        implicitWidth: Math.min(message.maxBubbleWidth, Math.max(body.implicitWidth, stamp.implicitWidth)) + 32
        implicitHeight: column.implicitHeight + 24
        ChatBubbleShape {
            anchors.fill: parent
            fill: message.isUser ? AppTheme.accentAmber : Theme.current.colorScheme.surface
            stroke: Theme.current.border
            strokeWidth: message.isUser ? 0 : 1
            squareCorner: message.isUser ? "bottomRight" : "bottomLeft"
        }
        Column {
            id: column
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 4
            AppText {
                id: body
                objectName: "assistantMessageText"
                width: parent.width
                text: message.text
                textStyle: "bodyMedium"
                color: message.isUser ? AppTheme.inkOnAmber : Theme.current.text
            }
            AppText {
                id: stamp
                objectName: "assistantMessageTime"
                width: parent.width
                text: message.time
                textStyle: "bodySmall"
                horizontalAlignment: message.isUser ? Text.AlignRight : Text.AlignLeft
                color: message.isUser ? AppTheme.mutedInkOnAmber : Theme.current.secondaryText
            }
        }
    }
    Item { Layout.fillWidth: true }
}
