import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The dialog names its contents.
// qmllint disable deferred-property-id

// A console record's read-only details: one "label: value" row per field, a close button and a
// second action.
AppDialog {
    id: dialog
    property InPlaceListModel rows: null
    property string actionText: ""
    property string closeText: ""
    // Names the buttons: <prefix>Close and <prefix>Action.
    property string buttonPrefix: "details"
    signal action()

    anchors.centerIn: Overlay.overlay
    modal: true
    width: Math.min((parent ? parent.width : 480) - 48, 520)
    height: Math.min((parent ? parent.height : 640) - 48, implicitHeight)

    contentItem: ScrollView {
        id: scroll
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            width: scroll.availableWidth
            spacing: 10
            Repeater {
                model: dialog.rows
                delegate: AppText {
                    required property string label
                    required property string value
                    objectName: "detailRow_" + label
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: label + ": " + value
                    color: Theme.current.text
                }
            }
        }
    }
    footer: DialogButtonBox {
        AppTextButton {
            objectName: dialog.buttonPrefix + "Close"
            text: dialog.closeText
            onClicked: dialog.close()
        }
        AppTextButton {
            objectName: dialog.buttonPrefix + "Action"
            text: dialog.actionText
            onClicked: {
                dialog.close()
                dialog.action()
            }
        }
    }
}
