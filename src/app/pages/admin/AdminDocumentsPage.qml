import QtQuick
import Zelvo512

// Every landlord's vault documents, read only; a document's file opens outside the application.
Item {
    id: page
    objectName: "adminDocumentsPage"

    AdminDocumentsPageState { id: screenState }
    readonly property alias screenState: screenState

    AdminRecordPage {
        anchors.fill: parent
        screenState: screenState
        namePrefix: "adminDocuments"
    }
}
