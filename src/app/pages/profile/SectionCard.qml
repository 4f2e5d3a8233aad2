import QtQuick
import QtQuick.Layouts
import Zelvo512

// A titled card of text: an optional amber icon on a pale amber square, the title in bold, the
// content with its line breaks and bullets, then any further items.
Rectangle {
    id: card
    property string title: ""
    property string content: ""
    property string icon: ""
    property int titleSize: 18
    default property alias extra: extraColumn.data

    Layout.fillWidth: true
    implicitHeight: inner.implicitHeight + 40
    radius: 16
    color: Theme.current.colorScheme.surface
    border.color: Theme.current.border
    border.width: 1

    ColumnLayout {
        id: inner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                visible: card.icon !== ""
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: AppTheme.accentTint
                AppIcon {
                    anchors.centerIn: parent
                    name: card.icon
                    color: AppTheme.accentAmber
                    size: 24
                }
            }
            AppText {
                objectName: "sectionTitle"
                Layout.fillWidth: true
                text: card.title
                textStyle: "titleMedium"
                family: AppTheme.headingFamily
                font.pixelSize: card.titleSize
                font.weight: Font.Bold
            }
        }
        // Steps numbered with keycap emoji: each step's sign drawn from the icon font.
        readonly property var keycapLines: MaterialIcons.keycapLines(card.content)
        Repeater {
            model: inner.keycapLines
            RowLayout {
                id: line
                required property string icon
                required property string text
                Layout.fillWidth: true
                spacing: 8
                AppIcon {
                    objectName: "sectionStepIcon"
                    Layout.alignment: Qt.AlignTop
                    visible: line.icon !== ""
                    name: line.icon
                    color: AppTheme.accentAmber
                    size: 22
                }
                AppText {
                    objectName: "sectionContentLine"
                    Layout.fillWidth: true
                    text: line.text
                    textStyle: "bodyMedium"
                    family: AppTheme.bodyFamily
                    font.pixelSize: 14
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.6
                }
            }
        }
        AppText {
            objectName: "sectionContent"
            Layout.fillWidth: true
            visible: card.content !== "" && inner.keycapLines.count === 0
            text: card.content
            textStyle: "bodyMedium"
            family: AppTheme.bodyFamily
            font.pixelSize: 14
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.6
        }
        ColumnLayout {
            id: extraColumn
            Layout.fillWidth: true
            spacing: 12
        }
    }
}
