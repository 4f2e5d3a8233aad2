import QtQuick
import Zelvo512

// One row of filter chips that scrolls sideways; the selected chip is filled in amber with a blue
// check mark. A tap chooses a chip (the selected one too); a chip cannot be deselected.
Flickable {
    id: row
    // Maps of "key" and "label".
    property var chips: []
    property string selectedKey: ""
    // Chips are named objectNamePrefix + key.
    property string objectNamePrefix: "filterChip_"
    signal chosen(string key)

    implicitHeight: 52
    contentWidth: chipRow.implicitWidth + 32
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chipRow
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Repeater {
            model: row.chips
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property var host: row // qmllint disable unqualified
                readonly property bool selected: modelData.key === host.selectedKey
                objectName: host.objectNamePrefix + modelData.key
                implicitWidth: chipContent.implicitWidth + 24
                implicitHeight: 36
                radius: 18
                color: selected ? AppTheme.accentAmber : Theme.current.colorScheme.surface
                border.color: selected ? AppTheme.accentAmber : Theme.current.border
                border.width: 1

                Row {
                    id: chipContent
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chip.selected
                        name: "check"
                        size: 16
                        color: Theme.current.onAccent
                    }
                    AppText {
                        objectName: "chipLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.label
                        wrapMode: Text.NoWrap
                        color: chip.selected ? Theme.current.onAccent : Theme.current.text
                        font.weight: chip.selected ? Font.Bold : Font.Normal
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: chip.host.chosen(chip.modelData.key)
                }
            }
        }
    }
}
