import QtQuick
import QtQuick.Layouts
import Zelvo512

// The header reaches the page by id.
// qmllint disable unqualified

// Every landlord's payments, read only, with the total and the late count of all of them above the
// cards.
Item {
    id: page
    objectName: "adminPaymentsPage"

    AdminPaymentsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    AdminRecordPage {
        id: records
        anchors.fill: parent
        screenState: screenState
        namePrefix: "adminPayments"
        listHeader: Component {
            Item {
                width: records.width
                implicitHeight: totals.implicitHeight + 12
                RowLayout {
                    id: totals
                    x: 16
                    width: parent.width - 32
                    spacing: 12
                    AdminStatCard {
                        objectName: "adminPaymentsTotal"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: page.tx("total")
                        value: screenState.totalText
                        icon: "euro"
                        accent: Theme.current.status.amber
                    }
                    AdminStatCard {
                        objectName: "adminPaymentsLateCount"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: page.tx("paymentLate")
                        value: screenState.lateCountText
                        icon: "warning"
                        accent: Theme.current.status.red
                    }
                }
            }
        }
    }
}
