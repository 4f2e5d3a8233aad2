import QtQuick
import QtQuick.Controls
import Zelvo512

// One row of filter chips that scrolls sideways; the selected chip is filled in amber with a blue
// check mark. A tap chooses a chip (the selected one too); a chip cannot be deselected.
Flickable {
    id: row
    // Maps of "key" and "label", and an "icon" (a Material icon's name) shown before the label.
    property var chips: []
    property string selectedKey: ""
    // Chips are named objectNamePrefix + key.
    property string objectNamePrefix: "filterChip_"
    // Whether the selected chip shows its check mark.
    property bool showCheck: true
    // Whether Tab stops on the chips (Space then chooses one).
    property bool tabStops: false
    // Space before the first chip and after the last.
    property real sideMargin: 16
    signal chosen(string key)

    implicitHeight: 52
    contentWidth: chipRow.implicitWidth + 2 * sideMargin
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chipRow
        x: row.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Repeater {
            model: row.chips
            delegate: AbstractButton {
                id: chip
                required property var modelData
                readonly property var host: row // qmllint disable unqualified
                readonly property bool selected: modelData.key === host.selectedKey
                objectName: host.objectNamePrefix + modelData.key
                leftPadding: 12
                rightPadding: 12
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 36
                focusPolicy: host.tabStops ? Qt.StrongFocus : Qt.NoFocus
                onClicked: host.chosen(modelData.key)

                background: Rectangle {
                    radius: 18
                    color: chip.selected ? AppTheme.accentAmber : Theme.current.colorScheme.surface
                    border.color: chip.selected ? AppTheme.accentAmber : Theme.current.border
                    border.width: 1
                }
                contentItem: Row {
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: (chip.modelData.icon ?? "") !== "" || (chip.selected && chip.host.showCheck)
                        name: (chip.modelData.icon ?? "") !== "" ? chip.modelData.icon : "check"
                        size: 16
                        color: chip.selected ? Theme.current.onAccent : Theme.current.text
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
            }
        }
    }
}
