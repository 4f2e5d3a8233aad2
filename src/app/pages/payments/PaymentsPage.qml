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
            chips: [ { key: "all", label: page.tr("filterAll") }, { key: "paid", label: page.tr("filterPaid") },
                     { key: "pending", label: page.tr("filterPending") }, { key: "late", label: page.tr("filterLate") } ]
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
                    required property var card
                    required property int index
                    width: ListView.view.width
                    objectName: card.kind === "paid" ? "paidCard_" + card.paymentId : "unpaidCard_" + card.contractId
                    PaymentPaidCard {
                        width: parent.width
                        visible: cardItem.card.kind === "paid"
                        card: cardItem.card
                        language: screenState.language
                        onActivated: screenState.openCard(cardItem.index)
                    }
                    PaymentUnpaidCard {
                        width: parent.width
                        visible: cardItem.card.kind !== "paid"
                        card: cardItem.card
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
