import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// One format of the export chooser: an amber icon and its label.
ItemDelegate {
    id: option
    focusPolicy: Qt.StrongFocus
    property string iconName: ""
    property string label: ""
    signal chosen()

    // The label names the option; Enter chooses it as Space does.
    text: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Layout.fillWidth: true
    onClicked: option.chosen()
    background: Rectangle {
        radius: 12
        color: option.down ? AppTheme.accentFaint : "transparent"
        border.color: Theme.current.border
        border.width: 1
    }
    contentItem: RowLayout {
        spacing: 12
        AppIcon { name: option.iconName; color: AppTheme.accentAmber; size: 24 }
        AppText {
            Layout.fillWidth: true
            text: option.label
            textStyle: "bodyLarge"
            color: Theme.current.text
        }
    }
}
