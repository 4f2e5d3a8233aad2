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

            AdminStatSection {
                title: page.tx("mainStats")
                cards: screenState.mainCards
            }
            AdminStatSection {
                title: page.tx("revenueAlerts")
                cards: screenState.alertCards
            }
            AdminStatSection {
                title: page.tx("otherStats")
                cards: screenState.otherCards
            }
        }
    }
}
