import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// One entry of the profile's preferences or menu: an amber icon (red with the label when
// destructive), the label, an optional trailing label and a chevron.
ItemDelegate {
    id: entry
    property string iconName: ""
    property string label: ""
    property string trailing: ""
    property bool destructive: false
    // The theme's red is too light on the light surface and too dark on the dark one for text.
    readonly property color destructiveRed: Theme.current.status.danger
    readonly property color tint: destructive ? destructiveRed : AppTheme.accentAmber

    Layout.fillWidth: true
    implicitHeight: 56
    focusPolicy: Qt.StrongFocus
    // The label names the entry to a screen reader; Enter acts as Space does.
    text: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()
    background: Rectangle {
        radius: 12
        color: entry.down || entry.visualFocus ? AppTheme.withOpacity(entry.tint, 0.12) : Theme.current.colorScheme.surface
        border.color: Theme.current.border
        border.width: 1
    }
    contentItem: RowLayout {
        spacing: 16
        AppIcon {
            name: entry.iconName
            color: entry.tint
            size: 24
        }
        AppText {
            objectName: "menuLabel"
            Layout.fillWidth: true
            text: entry.label
            textStyle: "bodyLarge"
            family: AppTheme.bodyFamily
            color: entry.destructive ? entry.destructiveRed : Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        // The trailing label on its pill; no ids inside the deferred content item.
        AppText {
            objectName: "menuTrailing"
            visible: entry.trailing !== ""
            Layout.preferredHeight: 26
            leftPadding: 8
            rightPadding: 8
            verticalAlignment: Text.AlignVCenter
            text: entry.trailing
            textStyle: "labelLarge"
            family: AppTheme.bodyFamily
            color: Theme.current.text
            wrapMode: Text.NoWrap
            Rectangle {
                z: -1
                anchors.fill: parent
                radius: 13
                color: AppTheme.withOpacity(AppTheme.primaryBlue, Theme.current.dark ? 0.45 : 0.12)
            }
        }
        AppIcon {
            name: "chevron_right"
            color: Theme.current.secondaryText
            size: 22
        }
    }
}
