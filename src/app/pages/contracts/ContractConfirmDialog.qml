import QtQuick
import QtQuick.Controls
import Zelvo512

// A yes / no question about the lease; only "yes" answers true, anything else leaves it alone.
AppDialog {
    id: dialog
    property string question: ""
    property string noText: ""
    property string yesText: ""
    property string buttonPrefix: ""
    signal confirmed()

    anchors.centerIn: Overlay.overlay
    modal: true
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    contentItem: AppText {
        width: dialog.availableWidth
        text: dialog.question
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        AppTextButton {
            objectName: dialog.buttonPrefix + "No"
            text: dialog.noText
            onClicked: dialog.close()
        }
        AppTextButton {
            objectName: dialog.buttonPrefix + "Yes"
            text: dialog.yesText
            textColor: Theme.current.errorText
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    }
}
