import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// The wizard's main button: amber, primary-blue label, a spinner in its place while loading.
// `hasAction` false disables it.
Button {
    id: control
    property bool hasAction: true
    property bool loading: false
    property bool fullWidth: false

    enabled: hasAction
    implicitHeight: 56
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
    font.weight: Font.Bold

    contentItem: Item {
        Text {
            anchors.fill: parent
            visible: !control.loading
            text: control.text
            font: control.font
            color: Theme.current.onAccent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        BusyIndicator {
            objectName: "welcomeButtonSpinner"
            anchors.centerIn: parent
            visible: control.loading
            running: control.loading
            width: 20
            height: 20
            Material.accent: AppTheme.primaryBlue
        }
    }
    background: Rectangle {
        radius: 16
        color: AppTheme.accentAmber
        opacity: control.enabled || control.loading ? 1 : 0.5
    }
}
