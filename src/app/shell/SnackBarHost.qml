import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Shows the messenger's snack bar over everything beneath it; place it last, filling the window.
// It stands above the room that the shown screen keeps clear (the bottom navigation, a step form's
// buttons), and tells the messenger how high it reaches, for the floating buttons to move up.
Item {
    id: host
    objectName: "snackBarHost"
    // Room kept free at the bottom for snack bars, besides what the screens ask for.
    property real bottomInset: 0
    readonly property real clearance: Math.max(host.bottomInset, SnackBarMessenger.floatingInset)

    Binding {
        target: SnackBarMessenger
        property: "coverHeight"
        value: bar.visible ? bar.height + bar.anchors.bottomMargin - host.clearance : 0
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        visible: SnackBarMessenger.visible
        // A screen reader says the message as it appears, without taking the focus from where it is.
        Accessible.role: Accessible.Notification
        Accessible.name: SnackBarMessenger.text
        readonly property bool floating: SnackBarMessenger.floating
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: floating ? 15 : 0
        anchors.rightMargin: floating ? 15 : 0
        anchors.bottomMargin: floating ? host.clearance + 10 : host.clearance
        height: Math.max(48, row.implicitHeight + 28)
        radius: floating ? 4 : 0
        color: SnackBarMessenger.background

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 12

            BusyIndicator {
                objectName: "snackBarProgress"
                visible: SnackBarMessenger.showProgress
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Text {
                objectName: "snackBarText"
                Layout.fillWidth: true
                text: SnackBarMessenger.text
                textFormat: Text.PlainText
                color: SnackBarMessenger.textColor
                font.family: AppTheme.defaultFamily
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            AppTextButton {
                objectName: "snackBarAction"
                visible: SnackBarMessenger.actionLabel !== ""
                text: SnackBarMessenger.actionLabel
                textColor: SnackBarMessenger.actionColor
                onClicked: SnackBarMessenger.triggerAction()
            }
        }
    }
}
