import QtQuick
import QtQuick.Controls
import Zelvo512

// Every landlord's properties; a card's menu also deletes, after a confirmation.
Item {
    id: page
    objectName: "adminPropertiesPage"

    AdminPropertiesPageState { id: screenState }
    readonly property alias screenState: screenState

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    AdminRecordPage {
        id: records
        anchors.fill: parent
        screenState: screenState
        namePrefix: "adminProperties"
    }

    Connections {
        target: screenState
        function onDeleteRequested(propertyId) {
            deleteDialog.propertyId = propertyId
            deleteDialog.open()
        }
    }

    // Confirms one property, by its id.
    AppDialog {
        id: deleteDialog
        objectName: "adminPropertiesDeleteDialog"
        property string propertyId: ""
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 420)
        title: page.tx("deleteTitle")
        contentItem: AppText {
            width: deleteDialog.availableWidth
            text: page.tx("deletePropertyText")
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "adminPropertiesDeleteCancel"
                text: page.tx("cancel")
                onClicked: deleteDialog.close()
            }
            AppTextButton {
                objectName: "adminPropertiesDeleteOk"
                text: page.tx("recordsDelete")
                textColor: Theme.current.status.red
                onClicked: {
                    const id = deleteDialog.propertyId
                    deleteDialog.close()
                    screenState.deleteProperty(id)
                }
            }
        }
    }
}
