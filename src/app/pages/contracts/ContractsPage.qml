import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The contracts tab: search, five status chips and the landlord's leases, live.
AppScaffold {
    id: page
    objectName: "contractsPage"

    ContractsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return screenState.language !== "" ? screenState.t(key) : "" }

    // Opened as a route of its own (not as a tab): a bar that leads back.
    appBar.objectName: "pushedContractsBar"
    appBar.visible: page.StackView.index > 0
    title: page.tr("title")
    showBack: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppTextField {
            id: searchField
            objectName: "searchField"
            visible: screenState.signedIn
            Layout.fillWidth: true
            Layout.margins: 16
            leftPadding: 44
            rightPadding: 44
            placeholderText: page.tr("searchHint")
            onTextChanged: screenState.search = text

            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.current.secondaryText
            }
            ToolButton {
                objectName: "searchClear"
                Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "clearSearch")
                visible: searchField.text !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "clear"; size: 18; color: Theme.current.secondaryText }
                onClicked: searchField.clear()
            }
        }

        FilterChips {
            visible: screenState.signedIn
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            Layout.preferredHeight: 36
            sideMargin: 0
            objectNamePrefix: "chip_"
            showCheck: false
            chips: screenState.chips
            selectedKey: screenState.filter
            onChosen: key => screenState.setFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "contractsLoading"
                anchors.centerIn: parent
                visible: screenState.loading
                running: visible
            }

            ColumnLayout {
                objectName: "emptyState"
                visible: !screenState.loading && screenState.emptyTitle !== ""
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 12
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "description"
                    size: 80
                    color: Theme.current.secondaryText
                }
                AppText {
                    objectName: "emptyTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: screenState.emptyTitle
                    textStyle: "titleMedium"
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.tr("noContractsMessage")
                    color: Theme.current.secondaryText
                }
            }

            ListView {
                id: contractList
                objectName: "contractList"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: !screenState.loading && screenState.emptyTitle === ""
                model: screenState.cards
                spacing: 12
                bottomMargin: 88
                clip: true
                delegate: ContractCard {
                    id: contractCard
                    required property int index
                    objectName: "contractCard_" + index
                    width: ListView.view.width
                    onOpened: screenState.openContract(contractCard.rowKey) // qmllint disable unqualified
                }
            }
            // Pulled past the top (drag, wheel) or F5: the names are read again.
            PullRefresh {
                target: contractList
                onRefresh: screenState.refresh()
            }
        }
    }

    Button {
        objectName: "addContractButton"
        text: page.tr("addContract")
        visible: screenState.signedIn
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        // Up out of the way of a snack bar, as it shows.
        anchors.bottomMargin: 16 + SnackBarMessenger.coverHeight
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 150 } }
        leftPadding: 20
        rightPadding: 20
        height: 56
        font.capitalization: Font.MixedCase
        contentItem: Row {
            spacing: 8
            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "description"; color: AppTheme.primaryBlue }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: page.tr("addContract")
                color: Theme.current.onAccent
                font.weight: Font.Bold
            }
        }
        background: Rectangle { radius: 16; color: AppTheme.accentAmber }
        onClicked: screenState.addContract()
    }
}
