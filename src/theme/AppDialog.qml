import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A dialog in the current theme. Popups sit in the window's overlay, outside ThemedRoot, so they
// take the theme from here rather than from the screen that opens them.
Dialog {
    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.primary: Theme.current.colorScheme.primary
    Material.accent: Theme.current.colorScheme.primary
    Material.background: Theme.current.colorScheme.surface
    Material.foreground: Theme.current.text
    font.family: AppTheme.defaultFamily
}
