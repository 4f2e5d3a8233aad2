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

    // A Material icon name shown before the label.
    property string iconName: ""

    // The label's colour; transparent while busy so that the button keeps its size under the
    // progress circle.
    readonly property color ink: busy ? "transparent"
                                      : (enabled ? look.foreground : AppTheme.withOpacity(Theme.current.colorScheme.onSurface, 0.38))

    // Buttons of the screens speak in Outfit, at the theme's size and weight.
    readonly property font labelFont: Qt.font({family: AppTheme.bodyFamily, pixelSize: font.pixelSize,
                                               weight: font.weight, letterSpacing: font.letterSpacing,
                                               capitalization: Font.MixedCase})
    readonly property int iconRoom: iconName !== "" ? 28 : 0
    // The label's natural width, not the row's: the label's shown width follows the button's, which
    // follows this, so that a button sized by its content would never grow past its first width.
    TextMetrics {
        id: labelMetrics
        font: control.labelFont
        text: control.text
    }
    contentItem: Item {
        implicitWidth: control.iconRoom + Math.ceil(labelMetrics.advanceWidth)
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            AppIcon {
                visible: control.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.iconName
                color: control.ink
                size: 20
            }
            Text {
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - control.iconRoom)
                text: control.text
                font: control.labelFont
                color: control.ink
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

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
