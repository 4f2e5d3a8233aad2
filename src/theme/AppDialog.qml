import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A dialog in the current theme. Popups sit in the window's overlay, outside ThemedRoot, so they
// take the theme from here rather than from the screen that opens them: the surface colour, text
// buttons in the readable primary colour, labels as written, and a dimming darker than the screen.
Dialog {
    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.primary: Theme.current.colorScheme.primary
    Material.accent: Theme.current.primaryText
    Material.background: Theme.current.colorScheme.surface
    Material.foreground: Theme.current.text
    font.family: AppTheme.defaultFamily
    font.capitalization: Font.MixedCase

    Overlay.modal: Rectangle {
        objectName: "dialogScrim"
        color: Theme.current.scrim
    }
}
