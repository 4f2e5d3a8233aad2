import QtQuick
import QtQuick.Layouts
import Zelvo512

// A tinted box with an icon, a small label and a bold value: the current tenant and the next
// rent due date of an occupied property.
Rectangle {
    id: box
    property string icon: ""
    property string label: ""
    property string value: ""
    property color tone: Theme.current.colorScheme.primary
    property string valueObjectName: ""

    implicitHeight: row.implicitHeight + 20
    radius: 12
    color: AppTheme.withOpacity(tone, 0.1)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        AppIcon { name: box.icon; color: box.tone; size: 20 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                text: box.label
                font.pixelSize: 12
                color: Theme.current.secondaryText
            }
            AppText {
                objectName: box.valueObjectName
                Layout.fillWidth: true
                text: box.value
                color: box.tone
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
        }
    }
}
