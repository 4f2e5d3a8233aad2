import QtQuick
import QtQuick.Controls
import Zelvo512

// The text button: a primary-blue label with no frame (`textColor` overrides it, e.g. amber links).
Button {
    id: control
    readonly property buttonTheme look: Theme.current.textButton
    property color textColor: look.foreground

    flat: true
    // Enter acts as Space does; a screen reader's press acts as a click.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Accessible.onPressAction: if (enabled) clicked()
    // The keyboard focus's outline follows the corners.
    readonly property real focusRadius: look.radius
    leftPadding: look.horizontalPadding
    rightPadding: look.horizontalPadding
    topPadding: look.verticalPadding
    bottomPadding: look.verticalPadding
    font: look.labelFont

    contentItem: Text {
        text: control.text
        // Buttons of the screens speak in Outfit, at the theme's size and weight.
        font.family: AppTheme.bodyFamily
        font.pixelSize: control.font.pixelSize
        font.weight: control.font.weight
        font.letterSpacing: control.font.letterSpacing
        font.capitalization: Font.MixedCase
        font.underline: control.font.underline
        color: control.textColor
        opacity: control.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
