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

    function tr(key) { return screenState.t(key) }

    readonly property color lateRed: "#D32F2F"
    readonly property color dueSoonOrange: "#F57C00"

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
            AppText {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: "🔍"
            }
            ToolButton {
                objectName: "clearSearch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.text !== ""
                text: "✕"
                onClicked: screenState.searchText = ""
            }
        }

        ListView {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            orientation: ListView.Horizontal
            spacing: 8
            model: [ { key: "all", label: "filterAll" }, { key: "upToDate", label: "filterUpToDate" },
                     { key: "late", label: "filterLate" } ]
            // qmllint disable unqualified
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property bool selected: screenState.filter === modelData.key
                objectName: "filterChip_" + modelData.key
                height: 36
                width: chipText.implicitWidth + 32
                radius: 18
                color: selected ? AppTheme.accentAmber : "transparent"
                border.color: selected ? AppTheme.accentAmber : Theme.current.border
                AppText {
                    id: chipText
                    anchors.centerIn: parent
                    text: (chip.selected ? "✓ " : "") + page.tr(chip.modelData.label)
                    color: chip.selected ? "white" : Theme.current.text
                    font.weight: chip.selected ? Font.Bold : Font.Normal
                }
                TapHandler { onTapped: screenState.filter = chip.modelData.key }
            }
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
                visible: !screenState.loading && screenState.cards.length === 0
                spacing: 8
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "👥"; font.pixelSize: 48 }
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: page.tr("noTenantsFound"); textStyle: "titleMedium" }
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: page.tr("noTenantsMessage"); color: Theme.current.secondaryText }
            }
            ListView {
                id: list
                objectName: "tenantList"
                anchors.fill: parent
                visible: !screenState.loading && screenState.cards.length > 0
                clip: true
                spacing: 4
                model: screenState.cards
                footer: Item { width: 1; height: 80 }
                property bool refreshing: false
                onDragEnded: if (contentY < -80 && !refreshing) { refreshing = true; screenState.refresh() }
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
                                color: card.modelData.isLate ? page.lateRed : Theme.current.text
                            }
                            AppText { visible: card.modelData.phone !== ""; text: "📞 " + card.modelData.phone }
                            AppText { visible: card.modelData.email !== ""; text: "✉ " + card.modelData.email }
                        }
                        ColumnLayout {
                            spacing: 4
                            AppText {
                                objectName: "leaseBlock"
                                visible: card.modelData.hasLeaseSummary && (card.modelData.isUnlimited || card.modelData.endDateText !== "")
                                text: card.modelData.isUnlimited ? "∞ " + page.tr("contractUnlimited")
                                                                 : "📅 " + page.tr("contractEndDate") + "\n" + card.modelData.endDateText
                                color: AppTheme.accentAmber
                            }
                            Rectangle {
                                objectName: "lateBadge"
                                visible: card.modelData.hasPaymentState && card.modelData.isLate
                                implicitWidth: lateText.implicitWidth + 16
                                implicitHeight: lateText.implicitHeight + 8
                                radius: 8
                                color: page.lateRed
                                AppText {
                                    id: lateText
                                    anchors.centerIn: parent
                                    text: "⚠ " + card.modelData.badgeText
                                    color: "white"
                                }
                            }
                            AppText {
                                objectName: "paymentBadge"
                                visible: card.modelData.hasPaymentState && !card.modelData.isLate
                                text: card.modelData.badgeText
                                color: card.modelData.dueSoon ? page.dueSoonOrange : AppTheme.accentAmber
                            }
                            AppText {
                                visible: card.modelData.showCurrentProperty
                                text: page.tr("currentProperty")
                                color: AppTheme.accentAmber
                            }
                        }
                    }
                }
            }
        }
    }

    AppButton {
        objectName: "addTenantButton"
        visible: screenState.signedIn
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: "👤+ " + page.tr("addTenant")
        onClicked: screenState.addTenant()
    }
}
