import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A pop-up menu in the current theme: the surface colour, entries in the theme's text colour
// unless an entry sets its own.
Menu {
    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.background: Theme.current.colorScheme.surface
    Material.foreground: Theme.current.text
    Material.accent: Theme.current.primaryText
    font.family: AppTheme.bodyFamily
    font.capitalization: Font.MixedCase
    // Pushed inside the window with room for its shadow, whatever opened it near an edge.
    margins: 8
}
