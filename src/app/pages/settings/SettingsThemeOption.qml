import QtQuick
import QtQuick.Layouts
import Zelvo512

// One of the three theme choices; the chosen one has an amber border, a pale amber fill, an amber
// icon and a semibold label.
Rectangle {
    id: option
    property string label: ""
    property string iconName: ""
    property bool selected: false
    signal chosen()

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: selected ? AppTheme.accentSelection : "transparent"
    border.color: selected ? AppTheme.accentAmber : Theme.current.border
    border.width: selected ? 2 : 1

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 6
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: option.iconName
            color: option.selected ? AppTheme.accentAmber : Theme.current.secondaryText
            size: 24
        }
        AppText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: option.label
            textStyle: "bodyMedium"
            font.weight: option.selected ? Font.DemiBold : Font.Medium
            color: Theme.current.text
        }
    }
    MouseArea {
        objectName: option.objectName + "Area"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: option.chosen()
    }
    TapTarget {
        name: option.label
        role: Accessible.RadioButton
        checkable: true
        checked: option.selected
        onActivated: option.chosen()
    }
}
