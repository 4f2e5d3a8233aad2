import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// A tappable row of a settings card: amber icon (or a small progress circle while busy), title,
// paler subtitle and a trailing chevron.
ItemDelegate {
    id: tile
    focusPolicy: Qt.StrongFocus
    // Named by its title for a screen reader; the content item shows it.
    text: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    property bool busy: false

    Layout.fillWidth: true
    padding: 16
    background: Rectangle {
        color: tile.down ? AppTheme.accentFaint : "transparent"
    }
    contentItem: RowLayout {
        spacing: 16
        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            AppIcon {
                anchors.centerIn: parent
                visible: !tile.busy
                name: tile.iconName
                color: AppTheme.accentAmber
                size: 24
            }
            BusyIndicator {
                objectName: tile.objectName + "Busy"
                anchors.fill: parent
                visible: tile.busy
                running: tile.busy
                padding: 2
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                objectName: tile.objectName + "Title"
                Layout.fillWidth: true
                text: tile.title
                textStyle: "bodyLarge"
                font.weight: Font.DemiBold
                color: Theme.current.text
            }
            AppText {
                objectName: tile.objectName + "Subtitle"
                Layout.fillWidth: true
                text: tile.subtitle
                textStyle: "bodySmall"
                color: Theme.current.secondaryText
            }
        }
        AppIcon {
            name: "chevron_right"
            color: Theme.current.secondaryText
            size: 24
        }
    }
}
