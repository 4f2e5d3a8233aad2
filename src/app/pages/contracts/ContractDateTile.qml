import QtQuick
import QtQuick.Layouts
import Zelvo512

// A framed date row: icon, caption and the date (or a hint); a tap or Enter opens the picker.
Rectangle {
    id: tile
    property string icon: "calendar_today"
    property string caption: ""
    property string value: ""
    property string hint: ""
    signal tapped()

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Theme.current.input.fill
    border.color: activeFocus ? Theme.current.input.focusedBorderColor : Theme.current.input.enabledBorderColor
    border.width: activeFocus ? 2 : 1
    activeFocusOnTab: true
    Keys.onReturnPressed: tile.tapped()
    Keys.onEnterPressed: tile.tapped()
    // A button to a screen reader: its caption, then the date chosen or the hint.
    Accessible.role: Accessible.Button
    Accessible.name: caption
    Accessible.description: value !== "" ? value : hint
    Accessible.focusable: true
    Accessible.onPressAction: tile.tapped()
    Keys.onSpacePressed: tile.tapped()

    RowLayout {
        id: row
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 12
        AppIcon { name: tile.icon; size: 22; color: AppTheme.accentAmber }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText { Layout.fillWidth: true; text: tile.caption; color: Theme.current.secondaryText; font.pixelSize: 12 }
            AppText {
                objectName: "dateTileValue"
                Layout.fillWidth: true
                text: tile.value !== "" ? tile.value : tile.hint
                color: tile.value !== "" ? Theme.current.text : Theme.current.secondaryText
                font.weight: tile.value !== "" ? Font.DemiBold : Font.Normal
            }
        }
    }
    TapHandler { onTapped: tile.tapped() }
}
