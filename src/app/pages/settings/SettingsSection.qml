import QtQuick
import QtQuick.Layouts
import Zelvo512

// A section of the settings: its bold title over a rounded card whose rows are split by thin lines.
ColumnLayout {
    id: section
    property string title: ""
    default property alias rows: cardColumn.data

    Layout.fillWidth: true
    spacing: 12

    AppText {
        objectName: "settingsSectionTitle"
        Layout.fillWidth: true
        text: section.title
        textStyle: "titleMedium"
        font.weight: Font.Bold
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight
        radius: 20
        color: Theme.current.colorScheme.surface
        border.color: Theme.current.border
        border.width: 1
        clip: true
        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }
}
