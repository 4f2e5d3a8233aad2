import QtQuick
import QtQuick.Controls
import Zelvo512

// The outlined button: primary-blue label inside a primary-blue border 2 wide.
Button {
    id: control
    readonly property buttonTheme look: Theme.current.outlinedButton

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
        color: control.look.foreground
        opacity: control.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 48
        radius: control.look.radius
        color: control.down ? AppTheme.withOpacity(control.look.foreground, 0.12) : "transparent"
        border.color: control.look.borderColor
        border.width: control.look.borderWidth
        opacity: control.enabled ? 1 : 0.38
    }
}
