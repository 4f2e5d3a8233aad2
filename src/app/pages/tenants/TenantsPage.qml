import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The landlord's tenants: search, filter chips, a count, and one card per tenant with this
// month's payment state.
Item {
    id: page
    objectName: "tenantsPage"

    TenantsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("TenantsTranslations", screenState.language, key) }

    readonly property color lateRed: AppTheme.lateRed
    readonly property color dueSoonOrange: AppTheme.pendingOrange

    Rectangle {
        anchors.fill: parent
        color: Theme.current.scaffoldBackground
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        AppTextField {
            id: searchField
            objectName: "tenantSearch"
            Layout.fillWidth: true
            leftPadding: 40
            rightPadding: 40
            placeholderText: page.tr("searchHint")
            text: screenState.searchText
            onTextEdited: screenState.searchText = text
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                color: Theme.current.secondaryText
            }
            ToolButton {
                objectName: "clearSearch"
                Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "clearSearch")
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.text !== ""
                contentItem: AppIcon { name: "clear"; color: Theme.current.secondaryText }
                onClicked: screenState.searchText = ""
            }
        }

        FilterChips {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            sideMargin: 0
            chips: screenState.chips
            selectedKey: screenState.filter
            onChosen: key => screenState.filter = key
        }

        AppText {
            objectName: "tenantCount"
            visible: !screenState.recordsUnreadable
            text: screenState.countText
            color: Theme.current.secondaryText
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "tenantsLoading"
                anchors.centerIn: parent
                visible: screenState.loading
                running: visible
            }
            RecordsUnreadable {
                visible: screenState.recordsUnreadable
                anchors.centerIn: parent
                width: parent.width - 64
                language: screenState.language
            }
            Column {
                objectName: "tenantsEmpty"
                anchors.centerIn: parent
                visible: !screenState.loading && !screenState.recordsUnreadable && screenState.cards.count === 0
                spacing: 8
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "people_outline"; size: 64; color: Theme.current.secondaryText }
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: page.tr("noTenantsFound"); textStyle: "titleMedium" }
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: page.tr("noTenantsMessage"); color: Theme.current.secondaryText }
            }
            ListView {
                id: list
                objectName: "tenantList"
                anchors.fill: parent
                visible: !screenState.loading && screenState.cards.count > 0
                clip: true
                spacing: 4
                model: screenState.cards
                footer: Item { width: 1; height: 80 }
                property bool refreshing: false
                Connections {
                    target: screenState
                    function onRefreshed() { list.refreshing = false }
                }
                // qmllint disable unqualified
                delegate: Rectangle {
                    id: card
                    required property string rowKey
                    required property string fullName
                    required property string phone
                    required property string email
                    required property string photoUrl
                    required property bool isLate
                    required property bool hasPaymentState
                    required property bool hasLeaseSummary
                    required property bool isUnlimited
                    required property string endDateText
                    required property string badgeText
                    required property bool dueSoon
                    required property bool showCurrentProperty
                    objectName: "tenantCard_" + card.rowKey
                    width: ListView.view.width
                    implicitHeight: cardRow.implicitHeight + 24
                    radius: 16
                    // Opaque, so that the photo's round mask, painted in this colour, hides its corners.
                    color: card.isLate ? Theme.current.cardRedTint : Theme.current.card.color
                    border.color: card.isLate ? page.lateRed : "transparent"
                    border.width: card.isLate ? 1 : 0
                    CardShadow {}
                    TapHandler { onTapped: screenState.openTenant(card.rowKey) }
                    TapTarget {
                        name: card.fullName
                        onActivated: screenState.openTenant(card.rowKey)
                    }
                    RowLayout {
                        id: cardRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 12
                        TenantPhotoCircle {
                            width: 48
                            surround: card.color
                            address: card.photoUrl
                            description: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "photoOf").arg(card.fullName)
                            glyphColor: card.isLate ? AppTheme.iconOnTint(page.lateRed, Theme.current.dark) : AppTheme.accentAmber
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                Layout.fillWidth: true
                                text: card.fullName
                                elide: Text.ElideRight
                                font.weight: Font.Bold
                                color: card.isLate ? Theme.current.errorText : Theme.current.text
                            }
                            Row {
                                visible: card.phone !== ""
                                spacing: 6
                                AppIcon { name: "phone"; size: 16; color: Theme.current.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                                AppText { text: card.phone; color: Theme.current.secondaryText }
                            }
                            Row {
                                visible: card.email !== ""
                                spacing: 6
                                AppIcon { name: "email"; size: 16; color: Theme.current.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                                AppText { text: card.email; color: Theme.current.secondaryText }
                            }
                        }
                        ColumnLayout {
                            spacing: 4
                            Row {
                                objectName: "leaseBlock"
                                visible: card.hasLeaseSummary && (card.isUnlimited || card.endDateText !== "")
                                spacing: 6
                                AppIcon {
                                    name: card.isUnlimited ? "all_inclusive" : "calendar_today"
                                    size: 16
                                    color: AppTheme.accentAmber
                                }
                                AppText {
                                    objectName: "leaseText"
                                    text: card.isUnlimited ? page.tr("contractUnlimited")
                                                                     : page.tr("contractEndDate") + "\n" + card.endDateText
                                    color: Theme.current.accentText
                                }
                            }
                            Rectangle {
                                objectName: "lateBadge"
                                visible: card.hasPaymentState && card.isLate
                                implicitWidth: lateRow.implicitWidth + 16
                                implicitHeight: lateRow.implicitHeight + 8
                                radius: 8
                                color: page.lateRed
                                Row {
                                    id: lateRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    AppIcon { name: "warning"; size: 16; color: AppTheme.inkOnFill; anchors.verticalCenter: parent.verticalCenter }
                                    AppText {
                                        objectName: "lateText"
                                        text: card.badgeText
                                        color: AppTheme.inkOnFill
                                    }
                                }
                            }
                            AppText {
                                objectName: "paymentBadge"
                                visible: card.hasPaymentState && !card.isLate
                                text: card.badgeText
                                color: AppTheme.ink(card.dueSoon ? page.dueSoonOrange : AppTheme.accentAmber, Theme.current.dark)
                            }
                            AppText {
                                visible: card.showCurrentProperty
                                text: page.tr("currentProperty")
                                color: Theme.current.accentText
                            }
                        }
                    }
                }
            }
            // Pulled past the top (drag, wheel) or F5, once at a time.
            PullRefresh {
                target: list
                onRefresh: if (!list.refreshing) { list.refreshing = true; screenState.refresh() }
            }
        }
    }

    AppButton {
        objectName: "addTenantButton"
        visible: screenState.signedIn
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        // Up out of the way of a snack bar, as it shows.
        anchors.bottomMargin: 16 + SnackBarMessenger.coverHeight
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 150 } }
        iconName: "person_add"
        text: page.tr("addTenant")
        onClicked: screenState.addTenant()
    }
}
