import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; sheets name their contents.
// qmllint disable unqualified deferred-property-id

// The administration console: app bar, drawer of the thirteen pages, and the pages themselves,
// created together and kept alive side by side; only the selected one is visible.
AppScaffold {
    id: page
    objectName: "adminHomePage"

    AdminHomePageState {
        id: screenState
        screen: page
    }
    readonly property alias screenState: screenState
    readonly property bool dark: Theme.current.dark
    // White on amber would not be legible; the amber buttons' primary blue is.
    readonly property color headerInk: Theme.current.onAccent
    // The accent amber, deeper on the light theme's pale surfaces.
    readonly property color accentInk: Theme.current.status.amber

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    title: screenState.title
    showBack: true
    popOnBack: false
    onBackClicked: screenState.close()
    leading: [
        ToolButton {
            objectName: "adminMenuButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "menu")
            contentItem: AppIcon { name: "menu"; color: page.appBar.foreground; size: 24 }
            onClicked: drawer.open()
        }
    ]
    actions: [
        ToolButton {
            objectName: "adminAISettingsButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "aiSettings")
            visible: screenState.showsAISettings
            contentItem: AppIcon { name: "smart_toy"; color: page.appBar.foreground; size: 24 }
            // Not left over the settings screen that it opens.
            ToolTip.visible: hovered && page.StackView.status === StackView.Active
            // English in every language.
            ToolTip.text: Texts.t("AdminTranslations", "en", "openAIConfig")
            onClicked: screenState.openAISettings()
        }
    ]

    Item {
        id: body
        anchors.fill: parent

        Repeater {
            model: screenState.menuItems
            delegate: Loader {
                id: pageLoader
                required property string pageType
                required property string title
                required property int index
                readonly property var pageComponent: Screens.component(pageLoader.pageType)
                objectName: "adminPage_" + pageLoader.pageType
                anchors.fill: parent
                visible: index === screenState.selectedIndex
                sourceComponent: pageComponent

                // A page that the module does not have yet shows its title.
                AppText {
                    objectName: pageLoader.pageType + "Placeholder"
                    anchors.centerIn: parent
                    visible: !pageLoader.pageComponent
                    textStyle: "headlineMedium"
                    family: AppTheme.headingFamily
                    text: pageLoader.title
                }
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "adminDrawer"
        width: Math.min(304, page.width * 0.85)
        height: page.height
        edge: Qt.LeftEdge
        padding: 0
        // The keyboard goes into the drawer with it.
        focus: true
        background: Rectangle {
            color: page.dark ? Theme.current.colorScheme.surface : Theme.current.scaffoldBackground
        }
        Overlay.modal: Rectangle { color: Theme.current.scrim }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 172
                DiagonalGradient {
                    anchors.fill: parent
                    startColor: AppTheme.accentAmber
                    endColor: AppTheme.accentGlow
                }
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8
                    Item { Layout.fillHeight: true }
                    Rectangle {
                        width: 56
                        height: 56
                        radius: 12
                        color: AppTheme.inkOnFillTint
                        AppIcon { anchors.centerIn: parent; name: "admin_panel_settings"; color: page.headerInk; size: 32 }
                    }
                    AppText {
                        objectName: "adminDrawerTitle"
                        text: page.tx("adminPanel")
                        family: AppTheme.headingFamily
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        color: page.headerInk
                    }
                    AppText {
                        objectName: "adminDrawerName"
                        Layout.fillWidth: true
                        text: screenState.headerName
                        family: AppTheme.bodyFamily
                        font.pixelSize: 14
                        color: page.headerInk
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }

            ListView {
                objectName: "adminMenu"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                topMargin: 8
                bottomMargin: 8
                model: screenState.menuItems
                delegate: Item {
                    id: tile
                    required property string title
                    required property string icon
                    required property int index
                    readonly property bool selected: index === screenState.selectedIndex
                    readonly property color ink: selected ? page.accentInk : Theme.current.brandInk
                    objectName: "adminMenuEntry_" + index
                    width: ListView.view.width
                    height: 52
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.topMargin: 2
                        anchors.bottomMargin: 2
                        radius: 12
                        color: tile.selected ? AppTheme.accentSelection : "transparent"
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 24
                        anchors.rightMargin: 16
                        spacing: 16
                        AppIcon {
                            name: tile.icon
                            filled: false
                            color: tile.ink
                            opacity: tile.selected ? 1 : 0.7
                            size: 24
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: tile.title
                            family: AppTheme.bodyFamily
                            font.pixelSize: 16
                            font.weight: tile.selected ? Font.DemiBold : Font.Medium
                            color: tile.ink
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            screenState.selectEntry(tile.index)
                            drawer.close()
                        }
                    }
                    TapTarget {
                        name: tile.title
                        role: Accessible.PageTab
                        onActivated: {
                            screenState.selectEntry(tile.index)
                            drawer.close()
                        }
                        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.current.border }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 8
                AppIcon { name: "info_outline"; color: Theme.current.text; opacity: 0.6; size: 16 }
                AppText {
                    text: page.tx("version")
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
            }
        }
    }
}
