import QtQuick
import QtQuick.Layouts
import Zelvo512

// A section of the console's overview: its title over its cards, two per row.
ColumnLayout {
    id: section
    property string title: ""
    property InPlaceListModel cards: null
    Layout.fillWidth: true
    Layout.topMargin: 8
    spacing: 12
    AppText {
        text: section.title
        family: AppTheme.headingFamily
        font.pixelSize: 18
        font.weight: Font.Bold
        color: Theme.current.text
    }
    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 12
        Repeater {
            model: section.cards
            delegate: Item {
                id: cell
                required property string title
                required property string value
                required property string subtitle
                required property string icon
                required property string color
                // A card without a title keeps the right half of a row free.
                readonly property bool filler: title === ""
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: filler ? 0 : statCard.implicitHeight
                AdminStatCard {
                    id: statCard
                    objectName: cell.filler ? "" : "adminStat_" + cell.title
                    anchors.left: parent.left
                    anchors.right: parent.right
                    visible: !cell.filler
                    title: cell.title
                    value: cell.value
                    subtitle: cell.subtitle
                    icon: cell.icon
                    accent: cell.filler ? "transparent" : cell.color
                }
            }
        }
    }
}
