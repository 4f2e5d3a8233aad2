import QtQuick
import QtQuick.Controls
import Zelvo512

// One row of filter chips that scrolls sideways (or wraps onto further lines); the selected chip is
// filled in amber with a blue check mark. A tap chooses a chip (the selected one too); a chip cannot
// be deselected.
Flickable {
    id: row
    // The chips, a list of FilterChip values that a screen's state gives.
    property var chips: []
    property string selectedKey: ""
    // Chips are named objectNamePrefix + key.
    property string objectNamePrefix: "filterChip_"
    // Whether the selected chip shows its check mark.
    property bool showCheck: true
    // Whether Tab stops on the chips (Space or Enter then chooses one).
    property bool tabStops: true
    // Space before the first chip and after the last.
    property real sideMargin: 16
    // The selected chip's border; the others' is 1 wide.
    property real selectedBorderWidth: 1
    // The selected chip tinted with the amber instead of filled with it: its label keeps the text
    // colour and its icon turns amber; the other chips' icons are in the secondary text colour.
    property bool tinted: false
    // Chips that do not fit the width go on to further lines instead of scrolling.
    property bool wraps: false
    // Items after the last chip, in the same scrolling row.
    default property alias trailing: chipRow.data
    signal chosen(string key)

    implicitHeight: wraps ? chipFlow.implicitHeight : 52
    contentWidth: wraps ? width : chipRow.implicitWidth + 2 * sideMargin
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: !wraps
    clip: true

    // The chips as the delegates take them.
    readonly property FilterChipRows chipRows: FilterChipRows {
        chips: row.chips
    }

    Row {
        id: chipRow
        visible: !row.wraps
        x: row.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Repeater {
            model: row.wraps ? null : row.chipRows
            delegate: chip
        }
    }

    Flow {
        id: chipFlow
        visible: row.wraps
        x: row.sideMargin
        width: row.width - 2 * row.sideMargin
        spacing: 8

        Repeater {
            model: row.wraps ? row.chipRows : null
            delegate: chip
        }
    }

    Component {
        id: chip
        AbstractButton {
            id: button
            required property string key
            required property string label
            required property string iconName
            required property string iconPath
            readonly property var host: row // qmllint disable unqualified
            readonly property bool selected: key === host.selectedKey
            readonly property color ink: selected && !host.tinted ? Theme.current.onAccent : Theme.current.text
            readonly property color iconInk: !selected ? (host.tinted ? Theme.current.secondaryText : Theme.current.text)
                                                       : (host.tinted ? AppTheme.accentAmber : Theme.current.onAccent)
            objectName: host.objectNamePrefix + key
            // Shown by the content item; the text names the chip to a screen reader.
            text: label
            Accessible.role: Accessible.RadioButton
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: host.chosen(key)
            Keys.onReturnPressed: host.chosen(key)
            Keys.onEnterPressed: host.chosen(key)
            // A chip reached by the keyboard is scrolled into sight.
            onActiveFocusChanged: if (activeFocus && !host.wraps) {
                const left = button.mapToItem(host.contentItem, 0, 0).x
                if (left - host.sideMargin < host.contentX)
                    host.contentX = Math.max(0, left - host.sideMargin)
                else if (left + width + host.sideMargin > host.contentX + host.width)
                    host.contentX = Math.min(host.contentWidth - host.width, left + width + host.sideMargin - host.width)
            }
            leftPadding: 12
            rightPadding: 12
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 36
            focusPolicy: host.tabStops ? Qt.StrongFocus : Qt.NoFocus
            onClicked: host.chosen(key)

            background: Rectangle {
                radius: 18
                color: !button.selected ? Theme.current.colorScheme.surface
                                        : button.host.tinted ? AppTheme.accentChip : AppTheme.accentAmber
                border.color: button.selected ? AppTheme.accentAmber : Theme.current.border
                border.width: button.selected ? button.host.selectedBorderWidth : 1
            }
            contentItem: Row {
                spacing: 6
                AppIcon {
                    objectName: "chipIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.iconName !== "" || (button.iconPath === "" && button.selected && button.host.showCheck)
                    name: button.iconName !== "" ? button.iconName : "check"
                    size: 16
                    color: button.iconInk
                }
                PathIcon {
                    objectName: "chipPathIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.iconPath !== ""
                    path: button.iconPath
                    size: 16
                    color: button.iconInk
                }
                AppText {
                    objectName: "chipLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.label
                    wrapMode: Text.NoWrap
                    color: button.ink
                    font.weight: button.selected ? Font.Bold : Font.Normal
                }
            }
        }
    }
}
