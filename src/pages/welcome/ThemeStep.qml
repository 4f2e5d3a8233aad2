import QtQuick
import QtQuick.Layouts
import Zelvo512

// Step 2: the theme mode; the whole wizard switches at once.
WelcomeStepPage {
    id: page
    objectName: "themeStep"
    function tr(key) { return Texts.t("WelcomeTranslations", page.language, key) }

    WelcomeEmblem {
        icon: "palette"
    }
    WelcomeHeading {
        title: page.tr("selectTheme")
        description: Texts.pick(page.language, "Choisissez l'apparence de l'application",
                                "Choose the appearance of the application", "Uygulamanın görünümünü seçin")
    }
    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        spacing: 12
        Repeater {
            model: ListModel {
                ListElement { mode: "light"; iconName: "light_mode"; key: "lightTheme" }
                ListElement { mode: "dark"; iconName: "dark_mode"; key: "darkTheme" }
                ListElement { mode: "system"; iconName: "brightness_auto"; key: "systemTheme" }
            }
            WelcomeTile {
                id: tile
                required property string mode
                required property string iconName
                required property string key
                objectName: "themeTile_" + mode
                accessibleName: page.tr(tile.key) // qmllint disable unqualified
                width: 100
                height: 100
                selected: ThemeModeNotifier.themeMode === mode
                onTapped: ThemeModeNotifier.apply(tile.mode)
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: tile.iconName
                        size: 32
                        color: tile.selected ? AppTheme.accentAmber : tile.labelColor
                    }
                    Text {
                        objectName: "themeTileLabel"
                        Layout.alignment: Qt.AlignHCenter
                        text: page.tr(tile.key) // qmllint disable unqualified
                        color: tile.labelColor
                        font.family: AppTheme.bodyFamily
                        font.pixelSize: 14
                        font.weight: tile.selected ? Font.Bold : Font.DemiBold
                    }
                }
            }
        }
    }
}
