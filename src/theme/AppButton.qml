import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// The filled main button: amber, primary-blue label; `busy` shows a small progress circle instead
// of the label and disables the button.
Button {
    id: control
    property bool busy: false
    readonly property buttonTheme look: Theme.current.elevatedButton

    enabled: !busy
    leftPadding: look.horizontalPadding
    rightPadding: look.horizontalPadding
    topPadding: look.verticalPadding
    bottomPadding: look.verticalPadding
    font: look.labelFont

    contentItem: Text {
        text: control.text
        font: control.font
        // Kept transparent while busy so that the button keeps its size under the progress circle.
        color: control.busy ? "transparent"
                            : (control.enabled ? control.look.foreground : AppTheme.withOpacity(Theme.current.colorScheme.onSurface, 0.38))
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight

        BusyIndicator {
            objectName: "buttonBusy"
            anchors.centerIn: parent
            visible: control.busy
            running: control.busy
            width: 24
            height: 24
            Material.accent: control.look.foreground
        }
    }
    background: Item {
        implicitHeight: 48
        Rectangle {
            // The elevation's shadow.
            anchors.fill: parent
            anchors.topMargin: control.look.elevation
            anchors.bottomMargin: -control.look.elevation
            radius: control.look.radius
            color: "#33000000"
            visible: control.enabled
        }
        Rectangle {
            anchors.fill: parent
            radius: control.look.radius
            color: control.enabled ? control.look.background : AppTheme.withOpacity(Theme.current.colorScheme.onSurface, 0.12)
        }
    }
}
