import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// A row of a settings card with a title, a subtitle and an amber switch.
Item {
    id: row
    property string title: ""
    property string subtitle: ""
    property bool checked: false
    signal toggled(bool on)

    Layout.fillWidth: true
    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                Layout.fillWidth: true
                text: row.title
                textStyle: "bodyLarge"
                font.weight: Font.DemiBold
                color: Theme.current.text
            }
            AppText {
                Layout.fillWidth: true
                text: row.subtitle
                textStyle: "bodySmall"
                color: Theme.current.secondaryText
            }
        }
        Switch {
            objectName: row.objectName + "Switch"
            Accessible.name: row.title
            Accessible.description: row.subtitle
            checked: row.checked
            Material.accent: AppTheme.accentAmber
            onToggled: {
                row.toggled(checked)
                // The state decides what is shown, also after a reset.
                checked = Qt.binding(function() { return row.checked })
            }
        }
    }
}
