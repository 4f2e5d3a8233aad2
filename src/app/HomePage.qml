import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The signed-in landlord's main screen: five tabs kept alive in one place and the bottom bar.
Page {
    id: page
    objectName: "homePage"
    // A screen reader names the screen by the tab it shows.
    Accessible.name: page.tr(["dashboard", "properties", "tenants", "contracts", "profile"][homeState.selectedIndex] || "dashboard")

    readonly property string language: LanguageNotifier.language
    readonly property bool dark: Theme.current.dark
    function tr(key) { return Texts.t("HomeTranslations", page.language, key) }

    HomePageState { id: homeState }

    background: Rectangle { color: Theme.current.scaffoldBackground }

    // Every tab is built with the home screen and stays alive while hidden. The others are built
    // once the dashboard has drawn past its first load, a piece per frame, so that they do not hold
    // it up.
    readonly property DashboardPage dashboard: dashboardTab.item as DashboardPage
    readonly property bool dashboardSettled: !!page.dashboard && page.dashboard.screenState.view !== "loading"
    property bool othersReleased: false
    // The first frame synchronised after the dashboard settled is the one that shows it.
    property bool settledFrameSynced: false
    Connections {
        target: page.Window.window
        enabled: page.dashboardSettled && !page.othersReleased
        function onAfterSynchronizing() { page.settledFrameSynced = true }
        function onFrameSwapped() { page.othersReleased = page.settledFrameSynced }
    }
    onDashboardSettledChanged: if (page.dashboardSettled && !page.Window.window) page.othersReleased = true
    // A tab chosen before then is built at once.
    Connections {
        target: homeState
        function onSelectedIndexChanged() { page.othersReleased = true }
    }
    // The tabs end at the bottom bar by anchors, not as the page's footer: a page lays out its
    // content again without its footer while it is hidden under a pushed screen, and a tab's list
    // scrolled to its end would come back moved down by the bar's height.
    StackLayout {
        id: tabs
        objectName: "homeTabs"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        currentIndex: homeState.selectedIndex
        HomeTab { id: dashboardTab; screenName: "DashboardPage"; label: page.tr("dashboard") }
        HomeTab { asynchronous: true; active: page.othersReleased; screenName: "PropertiesPage"; label: page.tr("properties") }
        HomeTab { asynchronous: true; active: page.othersReleased; screenName: "TenantsPage"; label: page.tr("tenants") }
        HomeTab { asynchronous: true; active: page.othersReleased; screenName: "ContractsPage"; label: page.tr("contracts") }
        HomeTab { asynchronous: true; active: page.othersReleased; screenName: "ProfilePage"; label: page.tr("profile") }
    }

    // Snack bars stand above the bottom navigation while the home screen shows.
    readonly property real snackBarClearance: visible && bar.visible ? bar.height : 0
    onSnackBarClearanceChanged: SnackBarMessenger.keepClear(page, snackBarClearance)
    Component.onCompleted: SnackBarMessenger.keepClear(page, snackBarClearance)

    Rectangle {
        id: bar
        objectName: "homeBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 72
        color: page.dark ? AppTheme.darkTheme.colorScheme.surface : AppTheme.lightTheme.scaffoldBackground
        Behavior on color { ColorAnimation { duration: 200 } }

        // The soft shadow cast upwards.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.top
            height: 10
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.current.shadow }
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            HomeBarItem {
                key: "dashboard"; icon: "dashboard"; label: page.tr("dashboard"); dark: page.dark
                selected: homeState.selectedIndex === 0
                onTapped: homeState.select(0)
            }
            HomeBarItem {
                key: "properties"; icon: "home"; label: page.tr("properties"); dark: page.dark
                selected: homeState.selectedIndex === 1
                onTapped: homeState.select(1)
            }
            HomeBarItem {
                key: "tenants"; icon: "people"; label: page.tr("tenants"); dark: page.dark
                selected: homeState.selectedIndex === 2
                onTapped: homeState.select(2)
            }
            HomeBarItem {
                key: "contracts"; icon: "description"; label: page.tr("contracts"); dark: page.dark
                selected: homeState.selectedIndex === 3
                onTapped: homeState.select(3)
            }
            HomeBarItem {
                key: "profile"; icon: "person"; label: page.tr("profile"); dark: page.dark
                selected: homeState.selectedIndex === 4
                onTapped: homeState.select(4)
            }
        }
    }
}
