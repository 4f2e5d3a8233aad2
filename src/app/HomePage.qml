import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The signed-in landlord's main screen: five tabs kept alive in one place and the bottom bar.
Page {
    id: page
    objectName: "homePage"

    readonly property string language: LanguageNotifier.language
    readonly property bool dark: Theme.current.dark
    readonly property var icons: ["dashboard", "home", "people", "description", "person"]

    HomePageState { id: homeState }

    background: Rectangle { color: Theme.current.scaffoldBackground }

    StackLayout {
        id: tabs
        objectName: "homeTabs"
        anchors.fill: parent
        currentIndex: homeState.selectedIndex

        Repeater {
            model: homeState.tabScreens
            // Every tab is built with the home screen and stays alive while hidden.
            Loader {
                id: tab
                required property string modelData
                required property int index
                objectName: "homeTab_" + modelData
                readonly property var screen: Screens.component(modelData)
                sourceComponent: screen ? screen : placeholder
                Component {
                    id: placeholder
                    Item {
                        objectName: tab.modelData + "Placeholder"
                        AppText {
                            anchors.centerIn: parent
                            textStyle: "headlineMedium"
                            family: AppTheme.headingFamily
                            text: Texts.t("HomeTranslations", page.language, homeState.tabKeys[tab.index])
                        }
                    }
                }
            }
        }
    }

    footer: Rectangle {
        id: bar
        objectName: "homeBottomBar"
        implicitHeight: 72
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
                GradientStop { position: 1.0; color: AppTheme.withOpacity("black", page.dark ? 0.3 : 0.08) }
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Repeater {
                model: homeState.tabKeys
                delegate: Item {
                    id: item
                    required property string modelData
                    required property int index
                    readonly property bool selected: homeState.selectedIndex === index
                    readonly property color idleColor: AppTheme.withOpacity(page.dark ? "white" : AppTheme.primaryBlue, 0.5)
                    objectName: "homeBarItem_" + modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true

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
                                GradientStop { position: 1.0; color: item.selected ? AppTheme.withOpacity(AppTheme.accentAmber, 0.8) : "transparent" }
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                name: page.icons[item.index]
                                filled: item.selected
                                color: item.selected ? AppTheme.primaryBlue : item.idleColor
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                        }
                        Text {
                            objectName: "homeBarLabel_" + item.modelData
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: Texts.t("HomeTranslations", page.language, item.modelData)
                            font.family: AppTheme.bodyFamily
                            font.pixelSize: 11
                            font.weight: item.selected ? Font.DemiBold : Font.Medium
                            color: item.selected ? AppTheme.accentAmber : item.idleColor
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: homeState.select(item.index)
                    }
                }
            }
        }
    }
}
