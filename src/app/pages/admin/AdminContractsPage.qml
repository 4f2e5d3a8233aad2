import QtQuick
import Zelvo512

// Every landlord's leases, read only.
Item {
    id: page
    objectName: "adminContractsPage"

    AdminContractsPageState { id: screenState }
    readonly property alias screenState: screenState

    AdminRecordPage {
        anchors.fill: parent
        screenState: screenState
        namePrefix: "adminContracts"
    }
}
