import QtQuick
import Zelvo512

// Every landlord's tenants, read only.
Item {
    id: page
    objectName: "adminTenantsPage"

    AdminTenantsPageState { id: screenState }
    readonly property alias screenState: screenState

    AdminRecordPage {
        anchors.fill: parent
        screenState: screenState
        namePrefix: "adminTenants"
    }
}
