import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The landlord's rent: recorded payments and this month's unpaid rents, by filter chip.
AppScaffold {
    id: page
    objectName: "paymentsPage"

    PaymentsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return screenState.language !== "" ? screenState.t(key) : "" }

    appBar.visible: screenState.signedIn
    title: page.tr("title")
    showBack: true
    actions: [
        ToolButton {
            objectName: "monthlyViewButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "monthlyView")
            ToolTip.visible: hovered
            ToolTip.text: page.tr("whoPaid")
            contentItem: AppIcon { name: "calendar_month"; color: Theme.current.appBar.foreground; size: 24 }
            onClicked: screenState.openMonthlyView()
        },
        ToolButton {
            objectName: "addPaymentButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "add")
            contentItem: AppIcon { name: "add"; color: Theme.current.appBar.foreground; size: 24 }
            onClicked: screenState.addPayment()
        }
    ]

    AppText {
        objectName: "noPaymentsSignedOut"
        anchors.centerIn: parent
        visible: !screenState.signedIn
        text: page.tr("noPayments")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: screenState.signedIn

        FilterChips {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            sideMargin: 0
            objectNamePrefix: "paymentChip_"
            tabStops: true
            chips: screenState.chips
            selectedKey: screenState.filter
            onChosen: key => screenState.setFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "paymentsLoading"
                anchors.centerIn: parent
                visible: screenState.loading
                running: visible
            }
            Column {
                objectName: "paymentsEmpty"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: !screenState.loading && screenState.count === 0
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "payments"
                    color: Theme.current.emptyIcon
                    size: 72
                }
                AppText {
                    objectName: "paymentsEmptyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: screenState.emptyText
                    color: Theme.current.secondaryText
                }
            }
            ListView {
                id: list
                objectName: "paymentList"
                anchors.fill: parent
                anchors.margins: 16
                visible: !screenState.loading && screenState.count > 0
                clip: true
                spacing: 12
                model: screenState.model
                // qmllint disable unqualified
                delegate: Column {
                    id: cardItem
                    required property int index
                    required property string kind
                    required property string contractId
                    required property string paymentId
                    required property string period
                    required property bool late
                    required property bool detailsLoaded
                    required property string statusText
                    required property string lateText
                    required property string tenantName
                    required property string propertyTitle
                    required property string address
                    required property string amountText
                    required property string badge
                    required property string periodText
                    required property string dateText
                    required property string daysRemainingText
                    required property bool urgent
                    required property string methodText
                    required property string propertyLabel
                    required property string tenantLabel
                    width: ListView.view.width
                    objectName: kind === "paid" ? "paidCard_" + paymentId : "unpaidCard_" + contractId
                    PaymentPaidCard {
                        width: parent.width
                        visible: cardItem.kind === "paid"
                        card: cardItem
                        language: screenState.language
                        onActivated: screenState.openCard(cardItem.index)
                    }
                    PaymentUnpaidCard {
                        width: parent.width
                        visible: cardItem.kind !== "paid"
                        card: cardItem
                        language: screenState.language
                        activatable: true
                        onActivated: screenState.openCard(cardItem.index)
                    }
                    TapHandler { onTapped: screenState.openCard(cardItem.index) }
                }
            }
            PullRefresh {
                target: list
                onRefresh: screenState.refresh()
            }
        }
    }
}
