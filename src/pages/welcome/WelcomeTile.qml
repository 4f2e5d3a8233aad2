import QtQuick
import Zelvo512

// A choice tile of the wizard: amber tint and a 2.5 border when selected, a faint tint and a
// 1.5 border otherwise; the change is animated over 300 ms.
Rectangle {
    id: tile
    property bool selected: false
    property bool dark: Theme.current.dark
    // The label colour of the tile's content.
    readonly property color labelColor: selected ? (dark ? AppTheme.accentAmber : AppTheme.primaryBlue)
                                                 : AppTheme.withOpacity(Theme.current.brandInk, 0.7)
    default property alias content: body.data

    signal tapped()

    // A choice for the keyboard and screen readers too: Tab reaches it, Space or Enter chooses it.
    property string accessibleName: ""
    readonly property real focusRadius: radius
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: tile.tapped()
    Keys.onSpacePressed: tile.tapped()
    Keys.onReturnPressed: tile.tapped()
    Keys.onEnterPressed: tile.tapped()

    radius: 20
    color: selected ? AppTheme.accentTint
                    : AppTheme.withOpacity(Theme.current.brandInk, 0.05)
    border.width: selected ? 2.5 : 1.5
    border.color: selected ? AppTheme.accentAmber
                           : AppTheme.withOpacity(Theme.current.brandInk, dark ? 0.1 : 0.2)

    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutCubic } }
    Behavior on border.width { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 6
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
