import QtQuick
import QtQuick.Controls
import Zelvo512

// An input field filled with the surface colour, a thin border, and a primary-blue border 2 wide
// while it has the focus; corner radius 12.
TextField {
    id: control
    readonly property inputTheme look: Theme.current.input

    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    color: Theme.current.text
    placeholderTextColor: Theme.current.secondaryText

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 52
        radius: control.look.radius
        color: control.look.fill
        border.color: control.activeFocus ? control.look.focusedBorderColor
                                          : (control.enabled ? control.look.enabledBorderColor : control.look.borderColor)
        border.width: control.activeFocus ? control.look.focusedBorderWidth : control.look.borderWidth
    }
}
