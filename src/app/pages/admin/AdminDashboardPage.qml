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
                model: screenState.sections
                delegate: ColumnLayout {
                    id: section
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 12
                    AppText {
                        text: section.modelData.title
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
                            model: section.modelData.cards
                            delegate: Item {
                                id: cell
                                required property var modelData
                                // An empty map keeps the right half of a row free.
                                readonly property bool filler: modelData.title === undefined
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: filler ? 0 : statCard.implicitHeight
                                AdminStatCard {
                                    id: statCard
                                    objectName: cell.filler ? "" : "adminStat_" + cell.modelData.title
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    visible: !cell.filler
                                    title: cell.filler ? "" : cell.modelData.title
                                    value: cell.filler ? "" : cell.modelData.value
                                    subtitle: cell.filler ? "" : cell.modelData.subtitle
                                    icon: cell.filler ? "" : cell.modelData.icon
                                    accent: cell.filler ? "transparent" : cell.modelData.color
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
