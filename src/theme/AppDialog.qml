import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A dialog in the current theme. Popups sit in the window's overlay, outside ThemedRoot, so they
// take the theme from here rather than from the screen that opens them: the surface colour, text
// buttons in the readable primary colour, labels as written, and a dimming darker than the screen.
Dialog {
    id: dialog
    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.primary: Theme.current.colorScheme.primary
    Material.accent: Theme.current.primaryText
    Material.background: Theme.current.colorScheme.surface
    Material.foreground: Theme.current.text
    font.family: AppTheme.defaultFamily
    font.capitalization: Font.MixedCase
    // An open dialog takes the keyboard: Tab walks its controls, not the screen behind it.
    focus: true

    // The title on one line, elided. Its height comes from the font rather than from the elided
    // text, whose size changes while the dialog's width settles and would loop through the
    // dialog's implicitHeight.
    header: Rectangle {
        visible: dialog.title !== ""
        implicitWidth: titleLabel.implicitWidth + 48
        implicitHeight: 24 + Math.ceil(titleMetrics.height)
        radius: 2
        color: dialog.Material.dialogColor

        Label {
            id: titleLabel
            x: 24
            y: 24
            width: Math.max(0, parent.width - 48)
            text: dialog.title
            textFormat: Text.PlainText
            elide: Label.ElideRight
            font.bold: true
            font.pixelSize: 16
        }
        FontMetrics {
            id: titleMetrics
            font: titleLabel.font
        }
    }

    Overlay.modal: Rectangle {
        objectName: "dialogScrim"
        color: Theme.current.scrim
    }
}
