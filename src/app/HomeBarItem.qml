import QtQuick
import QtQuick.Layouts
import Zelvo512

// One item of the home screen's bottom bar: the icon above its label; filled on an amber
// rounded square when selected.
Item {
    id: item
    property string key: ""
    property string icon: ""
    property string label: ""
    property bool selected: false
    property bool dark: false
    signal tapped()

    // Faded enough to tell from the selected tab, not so far that the label stops reading.
    readonly property color idleColor: AppTheme.withOpacity(Theme.current.brandInk, dark ? 0.5 : 0.8)
    objectName: "homeBarItem_" + key
    Layout.fillWidth: true
    Layout.fillHeight: true

    // A tab of the bar for the keyboard and screen readers too: Tab reaches it, Enter or Space
    // selects it, the arrows move along the bar.
    activeFocusOnTab: true
    readonly property real focusRadius: 12
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.focusable: true
    Accessible.onPressAction: item.tapped()
    Keys.onReturnPressed: item.tapped()
    Keys.onEnterPressed: item.tapped()
    Keys.onSpacePressed: item.tapped()
    Keys.onLeftPressed: item.moveFocus(false)
    Keys.onRightPressed: item.moveFocus(true)
    function moveFocus(forward) {
        const next = item.nextItemInFocusChain(forward)
        if (next && next.objectName.startsWith("homeBarItem_"))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Column {
        anchors.centerIn: parent
        spacing: 4
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 32
            radius: 12
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: item.selected ? AppTheme.accentAmber : "transparent" }
                GradientStop { position: 1.0; color: item.selected ? AppTheme.accentGlow : "transparent" }
            }
            AppIcon {
                anchors.centerIn: parent
                name: item.icon
                filled: item.selected
                color: item.selected ? AppTheme.primaryBlue : item.idleColor
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
        Text {
            objectName: "homeBarLabel_" + item.key
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            font.family: AppTheme.bodyFamily
            font.pixelSize: 11
            font.weight: item.selected ? Font.DemiBold : Font.Medium
            color: item.selected ? Theme.current.accentText : item.idleColor
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: item.tapped()
    }
}
