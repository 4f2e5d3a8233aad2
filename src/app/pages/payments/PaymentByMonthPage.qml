import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// Who paid and who did not, for one month chosen with a date picker.
AppScaffold {
    id: page
    objectName: "paymentByMonthPage"
    property int initialTab: 0

    PaymentByMonthPageState {
        id: screenState
        initialTab: page.initialTab
    }
    readonly property alias screenState: screenState

    function tr(key) { return screenState.language !== "" ? screenState.t(key) : "" }
    readonly property color amber: AppTheme.accentAmber

    title: page.tr("whoPaid")
    showBack: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AbstractButton {
            objectName: "monthSelector"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            activeFocusOnTab: true
            // Named by the month it shows; Enter opens the picker as Space does.
            Accessible.name: screenState.monthLabel
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            padding: 12
            leftPadding: 18
            rightPadding: 18
            background: Rectangle {
                radius: 14
                color: AppTheme.accentHighlight
                border.color: page.amber
            }
            contentItem: Row {
                spacing: 8
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "calendar_month"; color: Theme.current.text; size: 20 }
                AppText {
                    objectName: "monthLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: screenState.monthLabel
                    textStyle: "titleMedium"
                    wrapMode: Text.NoWrap
                }
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "arrow_drop_down"; color: Theme.current.text; size: 20 }
            }
            onClicked: monthPicker.show("2020-01-01", screenState.selectedDate, screenState.today)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "monthLoading"
                anchors.centerIn: parent
                visible: screenState.loading
                running: visible
            }
            AppText {
                objectName: "monthNoData"
                anchors.centerIn: parent
                visible: !screenState.loading && !screenState.hasData
                text: page.tr("noPaymentsFound")
            }

            ColumnLayout {
                anchors.fill: parent
                visible: !screenState.loading && screenState.hasData
                spacing: 0

                TabBar {
                    id: tabs
                    objectName: "monthTabs"
                    Layout.fillWidth: true
                    currentIndex: screenState.initialTab
                    Material.accent: page.amber
                    background: Rectangle { color: Theme.current.scaffoldBackground }
                    TabButton {
                        objectName: "paidTab"
                        text: page.tr("whoPaid") + " (" + screenState.paidCards.count + ")"
                        contentItem: Row {
                            spacing: 6
                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "check_circle"; size: 18; color: tabs.currentIndex === 0 ? page.amber : Theme.current.secondaryText }
                            AppText {
                                objectName: "paidTabText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: page.tr("whoPaid") + " (" + screenState.paidCards.count + ")"
                                color: tabs.currentIndex === 0 ? Theme.current.accentText : Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                    TabButton {
                        objectName: "unpaidTab"
                        text: page.tr("whoDidNotPay") + " (" + screenState.unpaidCards.count + ")"
                        contentItem: Row {
                            spacing: 6
                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "cancel"; size: 18; color: tabs.currentIndex === 1 ? page.amber : Theme.current.secondaryText }
                            AppText {
                                objectName: "unpaidTabText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: page.tr("whoDidNotPay") + " (" + screenState.unpaidCards.count + ")"
                                color: tabs.currentIndex === 1 ? Theme.current.accentText : Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }

                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: tabs.currentIndex

                    // Who paid.
                    Item {
                        Column {
                            objectName: "paidEmpty"
                            anchors.centerIn: parent
                            visible: screenState.paidCards.count === 0
                            spacing: 12
                            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "check_circle"; filled: false; color: Theme.current.emptyIcon; size: 64 }
                            AppText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: screenState.errorText !== "" ? screenState.errorText : page.tr("noPaymentsFound")
                                color: screenState.errorText !== "" ? Theme.current.colorScheme.error : Theme.current.secondaryText
                            }
                        }
                        ListView {
                            objectName: "paidList"
                            anchors.fill: parent
                            anchors.margins: 16
                            visible: screenState.paidCards.count > 0
                            clip: true
                            spacing: 10
                            model: screenState.paidCards
                            delegate: Rectangle {
                                id: paidItem
                                required property string rowKey
                                required property string title
                                required property string amountText
                                required property string lateText
                                required property string error
                                objectName: "monthPaidCard_" + paidItem.rowKey
                                readonly property bool failed: paidItem.error !== ""
                                width: ListView.view.width
                                implicitHeight: paidRow.implicitHeight + 24
                                radius: 14
                                color: failed ? AppTheme.lateRedWash : Theme.current.card.color
                                border.color: AppTheme.withOpacity(failed ? AppTheme.lateRed : AppTheme.successGreen, 0.3)
                                RowLayout {
                                    id: paidRow
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 12
                                    Rectangle {
                                        objectName: "monthPaidIcon"
                                        visible: !paidItem.failed
                                        Layout.preferredWidth: 40
                                        Layout.preferredHeight: 40
                                        Layout.alignment: Qt.AlignTop
                                        radius: 20
                                        color: AppTheme.withOpacity(AppTheme.successGreen, 0.15)
                                        AppIcon { anchors.centerIn: parent; name: "check_circle"; color: AppTheme.iconOnTint(AppTheme.successGreen, Theme.current.dark); size: 22 }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        AppText { Layout.fillWidth: true; visible: paidItem.failed; text: paidItem.error; color: Theme.current.status.error }
                                        AppText {
                                            objectName: "monthPaidTitle"
                                            Layout.fillWidth: true
                                            visible: !paidItem.failed
                                            text: paidItem.title
                                            font.weight: Font.Bold
                                        }
                                        AppText { Layout.fillWidth: true; visible: !paidItem.failed; text: paidItem.amountText; color: Theme.current.secondaryText }
                                        AppText {
                                            objectName: "paidLateLine"
                                            Layout.fillWidth: true
                                            visible: !paidItem.failed && paidItem.lateText !== ""
                                            text: paidItem.lateText
                                            color: Theme.current.status.error
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Who did not pay.
                    Item {
                        Column {
                            objectName: "unpaidEmpty"
                            anchors.centerIn: parent
                            visible: screenState.unpaidCards.count === 0
                            spacing: 12
                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: screenState.errorText !== "" ? "error" : "check_circle"
                                color: screenState.errorText !== "" ? Theme.current.colorScheme.error : AppTheme.successGreen
                                size: 64
                            }
                            AppText {
                                objectName: "unpaidEmptyText"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: screenState.errorText !== "" ? screenState.errorText : "Tous les locataires ont payé !"
                                color: screenState.errorText !== "" ? Theme.current.colorScheme.error : Theme.current.text
                            }
                        }
                        ListView {
                            objectName: "unpaidList"
                            anchors.fill: parent
                            anchors.margins: 16
                            visible: screenState.unpaidCards.count > 0
                            clip: true
                            spacing: 10
                            model: screenState.unpaidCards
                            // qmllint disable unqualified
                            delegate: Item {
                                id: unpaidItem
                                required property string rowKey
                                required property bool late
                                required property string tenantName
                                required property string propertyTitle
                                required property string address
                                required property string rentText
                                required property string badge
                                required property string period
                                required property string dateText
                                required property string propertyLabel
                                required property string tenantLabel
                                required property string error
                                objectName: "monthUnpaidCard_" + unpaidItem.rowKey
                                readonly property bool failed: unpaidItem.error !== ""
                                width: ListView.view.width
                                implicitHeight: failed ? failedBox.implicitHeight : unpaidCard.implicitHeight
                                Rectangle {
                                    id: failedBox
                                    visible: unpaidItem.failed
                                    width: parent.width
                                    implicitHeight: 48
                                    radius: 14
                                    color: AppTheme.lateRedWash
                                    AppText { anchors.centerIn: parent; text: unpaidItem.error; color: Theme.current.status.error }
                                }
                                PaymentCardFrame {
                                    id: unpaidCard
                                    visible: !unpaidItem.failed
                                    width: parent.width
                                    tone: unpaidItem.late ? AppTheme.lateRed : AppTheme.pendingOrange
                                    border.width: 2
                                    border.color: AppTheme.withOpacity(tone, 0.5)
                                    icon: unpaidItem.late ? "warning" : "pending_actions"
                                    tenantName: unpaidItem.tenantName
                                    propertyTitle: unpaidItem.propertyTitle
                                    address: unpaidItem.address
                                    amountText: unpaidItem.rentText
                                    badgeText: unpaidItem.badge
                                    badgeName: "monthBadge"
                                    PaymentDetailRow { Layout.fillWidth: true; icon: "calendar_today"; label: page.tr("periodLabel"); value: unpaidItem.period }
                                    PaymentDetailRow { objectName: "monthDueDate"; Layout.fillWidth: true; icon: "event"; label: page.tr("paymentDate"); value: unpaidItem.dateText }
                                    PaymentDetailRow { Layout.fillWidth: true; icon: "home"; label: unpaidItem.propertyLabel; value: unpaidItem.propertyTitle }
                                    PaymentDetailRow { Layout.fillWidth: true; icon: "person"; label: unpaidItem.tenantLabel; value: unpaidItem.tenantName }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    AppDatePicker {
        id: monthPicker
        objectName: "paymentDatePicker"
        language: screenState.language
        cancelText: page.tr("cancel")
        startWithYear: true
        onPicked: (isoDate, year, month, day) => screenState.chooseMonth(year, month, day)
    }
}
