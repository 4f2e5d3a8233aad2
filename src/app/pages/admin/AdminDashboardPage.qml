import QtQuick
import QtQuick.Layouts
import Zelvo512

// The console's overview of the whole service.
Item {
    id: page
    objectName: "adminDashboardPage"

    AdminDashboardPageState { id: screenState }
    readonly property alias screenState: screenState

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    AdminPullFlickable {
        objectName: "adminDashboardScroll"
        anchors.fill: parent
        refreshing: screenState.refreshing
        onRefresh: screenState.refresh()

        ColumnLayout {
            width: parent.width
            spacing: 16

            AppText {
                text: page.tx("menuDashboard")
                family: AppTheme.headingFamily
                font.pixelSize: 28
                font.weight: Font.Bold
                color: Theme.current.text
            }
            AppText {
                objectName: "adminWelcome"
                Layout.fillWidth: true
                text: screenState.welcomeText
                color: Theme.current.secondaryText
                font.pixelSize: 16
            }

            Repeater {
                model: ViewRows { fields: ["title", "cards"]; rows: screenState.sections }
                delegate: ColumnLayout {
                    id: section
                    required property string title
                    required property var cards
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
                            model: ViewRows { fields: ["title", "value", "subtitle", "icon", "color"]; rows: section.cards }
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
            }
        }
    }
}
