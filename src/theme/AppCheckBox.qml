import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Shapes
import Zelvo512

// A checkbox filled with the primary blue when checked; unchecked it keeps the toolkit's look.
CheckBox {
    id: control
    readonly property checkboxTheme look: Theme.current.checkbox

    indicator: Item {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding) : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 18
        implicitHeight: 18

        CheckIndicator {
            anchors.fill: parent
            visible: !control.checked
            control: control
        }
        Rectangle {
            objectName: "checkBoxFill"
            anchors.fill: parent
            visible: control.checked
            radius: control.look.radius
            color: control.look.checkedFill
            opacity: control.enabled ? 1 : 0.38
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: control.look.checkColor
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: 4; startY: 9.5
                    PathLine { x: 7.5; y: 13 }
                    PathLine { x: 14; y: 5.5 }
                }
            }
        }
    }
}
