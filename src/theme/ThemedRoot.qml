import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// The root of the views: applies the light or the dark theme to everything inside it.
// themeMode is "system", "light" or "dark"; "system" follows the operating system while it runs.
Page {
    id: root
    objectName: "themedRoot"

    property string themeMode: "system"
    readonly property bool dark: themeMode === "dark" || (themeMode === "system" && Theme.systemDark)

    Binding {
        target: Theme
        property: "dark"
        value: root.dark
    }

    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.primary: Theme.current.colorScheme.primary
    // Qt's accent colours what the toolkit's own theme colours with the primary blue.
    Material.accent: Theme.current.colorScheme.primary
    Material.background: Theme.current.scaffoldBackground
    Material.foreground: Theme.current.text
    font.family: AppTheme.defaultFamily
    // The style upper-cases button labels; every label shows as the texts write it.
    font.capitalization: Font.MixedCase

    background: Rectangle {
        objectName: "themedRootBackground"
        color: Theme.current.scaffoldBackground
        // A change of theme fades in over 200 ms.
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
