import QtQuick
import QtQuick.Layouts
import Zelvo512

// A figure card of the console: the icon on a tint of its accent, the value, the title and a
// smaller subtitle, on the theme's surface.
Rectangle {
    id: card
    property string title: ""
    property string value: "0"
    property string subtitle: ""
    property string icon: ""
    property color accent: AppTheme.primaryBlue
    property int valueSize: 24

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Theme.current.colorScheme.surface
    border.color: Theme.current.border
    border.width: 1

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8
        Rectangle {
            width: 44
            height: 44
            radius: 12
            color: AppTheme.withOpacity(card.accent, 0.1)
            AppIcon { anchors.centerIn: parent; name: card.icon; color: card.accent; size: 24 }
        }
        AppText {
            objectName: "statValue"
            Layout.fillWidth: true
            text: card.value
            family: AppTheme.headingFamily
            font.pixelSize: card.valueSize
            font.weight: Font.Bold
            color: Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        AppText {
            objectName: "statTitle"
            Layout.fillWidth: true
            text: card.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.current.text
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AppText {
            objectName: "statSubtitle"
            Layout.fillWidth: true
            visible: card.subtitle !== ""
            text: card.subtitle
            font.pixelSize: 11
            color: Theme.current.secondaryText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
}
