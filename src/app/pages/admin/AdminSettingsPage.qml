import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; sheets name their contents.
// qmllint disable unqualified deferred-property-id

// The console's system settings: fixed content; the switches do nothing and stay off.
Item {
    id: page
    objectName: "adminSettingsPage"

    function tx(key) { return Texts.t("AdminConsoleTranslations", "fr", key) }

    // A titled group of tiles; each tile a fixed entry of its list.
    component SettingsSection: ColumnLayout {
        id: section
        required property string title
        required property ListModel tiles
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 8
        AppText {
            text: page.tx(section.title)
            family: AppTheme.headingFamily
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.current.text
        }
        Repeater {
            model: section.tiles
            delegate: Rectangle {
                id: tile
                required property string kind
                required property string title
                required property string subtitle
                required property string icon
                Layout.fillWidth: true
                implicitHeight: tileRow.implicitHeight + 24
                radius: 12
                color: Theme.current.colorScheme.surface
                border.color: Theme.current.border
                RowLayout {
                    id: tileRow
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 16
                    AppIcon { name: tile.icon; filled: false; color: AppTheme.accentAmber; size: 24 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        AppText {
                            Layout.fillWidth: true
                            text: page.tx(tile.title)
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            color: Theme.current.text
                        }
                        AppText {
                            Layout.fillWidth: true
                            visible: tile.kind === "switch"
                            text: page.tx(tile.subtitle)
                            font.pixelSize: 12
                            color: Theme.current.secondaryText
                        }
                    }
                    AppText {
                        visible: tile.kind === "info"
                        text: page.tx(tile.subtitle)
                        color: Theme.current.secondaryText
                        wrapMode: Text.NoWrap
                    }
                    Switch {
                        objectName: "adminSettingSwitch_" + tile.title
                        // Named by the setting it stands beside.
                        Accessible.name: page.tx(tile.title)
                        visible: tile.kind === "switch"
                        checked: false
                        // The setting does nothing: the switch goes back to off.
                        onToggled: checked = false
                    }
                }
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 12

            AppText {
                text: page.tx("systemSettings")
                family: AppTheme.headingFamily
                font.pixelSize: 28
                font.weight: Font.Bold
                color: Theme.current.text
            }

            SettingsSection {
                title: "maintenance"
                tiles: ListModel {
                    ListElement { kind: "switch"; title: "maintenanceMode"; subtitle: "maintenanceModeDesc"; icon: "build" }
                    ListElement { kind: "switch"; title: "clearCache"; subtitle: "clearCacheDesc"; icon: "cleaning_services" }
                }
            }
            SettingsSection {
                title: "backup"
                tiles: ListModel {
                    ListElement { kind: "switch"; title: "backupData"; subtitle: "backupDataDesc"; icon: "backup" }
                    ListElement { kind: "switch"; title: "exportData"; subtitle: "exportDataDesc"; icon: "download" }
                }
            }
            SettingsSection {
                title: "security"
                tiles: ListModel {
                    ListElement { kind: "switch"; title: "forceLogout"; subtitle: "forceLogoutDesc"; icon: "logout" }
                    ListElement { kind: "switch"; title: "resetPasswords"; subtitle: "resetPasswordsDesc"; icon: "lock_reset" }
                }
            }
            SettingsSection {
                title: "systemInfo"
                tiles: ListModel {
                    ListElement { kind: "info"; title: "versionLabel"; subtitle: "versionValue"; icon: "info_outline" }
                    ListElement { kind: "info"; title: "database"; subtitle: "databaseValue"; icon: "storage" }
                    ListElement { kind: "info"; title: "authentication"; subtitle: "authenticationValue"; icon: "security" }
                }
            }
        }
    }
}
