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
            chips: [ { key: "all", label: page.tr("filterAll") }, { key: "upToDate", label: page.tr("filterUpToDate") },
                     { key: "late", label: page.tr("filterLate") } ]
            selectedKey: screenState.filter
            onChosen: key => screenState.filter = key
        }

        AppText {
            objectName: "tenantCount"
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
            Column {
                objectName: "tenantsEmpty"
                anchors.centerIn: parent
                visible: !screenState.loading && screenState.cards.count === 0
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
                    required property var modelData
                    objectName: "tenantCard_" + modelData.id
                    width: ListView.view.width
                    implicitHeight: cardRow.implicitHeight + 24
                    radius: 16
                    color: modelData.isLate ? AppTheme.withOpacity(page.lateRed, 0.08) : Theme.current.card.color
                    border.color: modelData.isLate ? page.lateRed : "transparent"
                    border.width: modelData.isLate ? 1 : 0
                    TapHandler { onTapped: screenState.openTenant(card.modelData.id) }
                    RowLayout {
                        id: cardRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 12
                        TenantPhotoCircle {
                            width: 48
                            surround: card.color
                            address: card.modelData.photoUrl
                            glyphColor: card.modelData.isLate ? page.lateRed : AppTheme.accentAmber
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                Layout.fillWidth: true
                                text: card.modelData.fullName
                                elide: Text.ElideRight
                                font.weight: Font.Bold
                                color: card.modelData.isLate ? Theme.current.errorText : Theme.current.text
                            }
                            Row {
                                visible: card.modelData.phone !== ""
                                spacing: 6
                                AppIcon { name: "phone"; size: 16; color: Theme.current.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                                AppText { text: card.modelData.phone; color: Theme.current.secondaryText }
                            }
                            Row {
                                visible: card.modelData.email !== ""
                                spacing: 6
                                AppIcon { name: "email"; size: 16; color: Theme.current.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                                AppText { text: card.modelData.email; color: Theme.current.secondaryText }
                            }
                        }
                        ColumnLayout {
                            spacing: 4
                            Row {
                                objectName: "leaseBlock"
                                visible: card.modelData.hasLeaseSummary && (card.modelData.isUnlimited || card.modelData.endDateText !== "")
                                spacing: 6
                                AppIcon {
                                    name: card.modelData.isUnlimited ? "all_inclusive" : "calendar_today"
                                    size: 16
                                    color: AppTheme.accentAmber
                                }
                                AppText {
                                    objectName: "leaseText"
                                    text: card.modelData.isUnlimited ? page.tr("contractUnlimited")
                                                                     : page.tr("contractEndDate") + "\n" + card.modelData.endDateText
                                    color: Theme.current.accentText
                                }
                            }
                            Rectangle {
                                objectName: "lateBadge"
                                visible: card.modelData.hasPaymentState && card.modelData.isLate
                                implicitWidth: lateRow.implicitWidth + 16
                                implicitHeight: lateRow.implicitHeight + 8
                                radius: 8
                                color: page.lateRed
                                Row {
                                    id: lateRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    AppIcon { name: "warning"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                                    AppText {
                                        objectName: "lateText"
                                        text: card.modelData.badgeText
                                        color: "white"
                                    }
                                }
                            }
                            AppText {
                                objectName: "paymentBadge"
                                visible: card.modelData.hasPaymentState && !card.modelData.isLate
                                text: card.modelData.badgeText
                                color: AppTheme.ink(card.modelData.dueSoon ? page.dueSoonOrange : AppTheme.accentAmber, Theme.current.dark)
                            }
                            AppText {
                                visible: card.modelData.showCurrentProperty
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
        iconName: "person_add"
        text: page.tr("addTenant")
        onClicked: screenState.addTenant()
    }
}
