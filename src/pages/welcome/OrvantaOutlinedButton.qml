import QtQuick
import QtQuick.Controls
import Zelvo512

// The wizard's back button: a faint border, white (dark theme) or primary-blue label.
Button {
    id: control
    property bool hasAction: true
    readonly property bool dark: Theme.current.dark

    enabled: hasAction
    flat: true
    implicitHeight: 56
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
    font.weight: Font.DemiBold

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.current.brandInk
        opacity: control.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 16
        color: "transparent"
        border.width: 1.5
        border.color: AppTheme.withOpacity(Theme.current.brandInk, control.dark ? 0.2 : 0.3)
    }
}
