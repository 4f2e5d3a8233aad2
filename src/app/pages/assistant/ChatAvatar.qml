import QtQuick
import Zelvo512

// The round avatar beside a message: a person for the landlord, the robot for the assistant.
Rectangle {
    id: avatar
    property bool isUser: false
    readonly property color tint: isUser ? AppTheme.accentAmber : AppTheme.primaryBlue

    implicitWidth: 32
    implicitHeight: 32
    radius: width / 2
    color: AppTheme.withOpacity(tint, Theme.current.dark ? 0.3 : 0.15)

    AppIcon {
        anchors.centerIn: parent
        name: avatar.isUser ? "person" : "smart_toy"
        color: Theme.current.dark ? Theme.current.text : avatar.tint
        size: 18
    }
}
