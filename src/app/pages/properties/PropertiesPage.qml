import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The properties tab: search, status chips, type filter and the landlord's properties, live.
AppScaffold {
    id: page
    objectName: "propertiesPage"

    PropertiesPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("PropertiesTranslations", screenState.language, key) }

    AppText {
        objectName: "signedOutText"
        visible: !screenState.signedIn
        anchors.centerIn: parent
        text: page.tr("noPropertiesFound")
    }

    // Opened as a route of its own (not as a tab): a bar that leads back.
    appBar.objectName: "pushedPropertiesBar"
    appBar.visible: page.StackView.index > 0
    title: page.tr("title")
    showBack: true

    ColumnLayout {
        anchors.fill: parent
        visible: screenState.signedIn
        spacing: 0

        AppTextField {
            id: searchField
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.margins: 16
            leftPadding: 44
            rightPadding: 44
            placeholderText: page.tr("searchHint")
            onTextChanged: screenState.searchText = text

            PropertyIcon {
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
                contentItem: PropertyIcon { name: "close"; size: 18; color: Theme.current.secondaryText }
                onClicked: searchField.clear()
            }
        }

        BusyIndicator {
            objectName: "propertiesLoading"
            visible: screenState.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 32
        }

        ColumnLayout {
            objectName: "filterBlock"
            visible: screenState.showFilters
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8

            FilterChips {
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                sideMargin: 0
                objectNamePrefix: "statusChip_"
                showCheck: false
                selectedBorderWidth: 2
                chips: screenState.statusChips
                selectedKey: screenState.statusFilter
                onChosen: key => screenState.statusFilter = key

                    Rectangle {
                        id: typeButton
                        objectName: "typeButton"
                        readonly property bool selected: screenState.typeFilter !== "all"
                        implicitWidth: typeButtonContent.implicitWidth + 24
                        implicitHeight: 36
                        radius: 18
                        color: selected ? AppTheme.accentTint : Theme.current.colorScheme.surface
                        border.color: selected ? AppTheme.accentAmber : Theme.current.border
                        border.width: selected ? 2 : 1
                        Row {
                            id: typeButtonContent
                            anchors.centerIn: parent
                            spacing: 6
                            PropertyIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: typeButton.selected ? screenState.typeFilter : "category"
                                size: 16
                                color: typeButton.selected ? AppTheme.accentAmber : Theme.current.text
                            }
                            AppText {
                                objectName: "typeButtonLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: screenState.typeFilterLabel
                                color: typeButton.selected ? AppTheme.accentAmber : Theme.current.text
                                font.weight: typeButton.selected ? Font.Bold : Font.Normal
                            }
                            PropertyIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !typeButton.selected
                                name: "dropDown"
                                size: 16
                            }
                        }
                        TapHandler { onTapped: typeSheet.open() }
                        TapTarget {
                            name: page.tr("propertyType") + ": " + screenState.typeFilterLabel
                            role: Accessible.ButtonDropDown
                            onActivated: typeSheet.open()
                        }
                    }
                }

            RowLayout {
                spacing: 6
                PropertyIcon { name: "info"; size: 16; color: Theme.current.secondaryText }
                AppText {
                    objectName: "resultsLine"
                    text: screenState.resultCount + " " + Texts.counted("PropertiesTranslations", screenState.language, screenState.resultCount,
                                                                          "propertyFound", "propertiesFound")
                    color: Theme.current.secondaryText
                }
                Rectangle {
                    objectName: "resultsTypeTag"
                    visible: screenState.typeFilter !== "all"
                    implicitWidth: tagRow.implicitWidth + 12
                    implicitHeight: tagRow.implicitHeight + 6
                    radius: 8
                    color: AppTheme.accentTint
                    Row {
                        id: tagRow
                        anchors.centerIn: parent
                        spacing: 4
                        PropertyIcon { name: screenState.typeFilter; size: 12; color: AppTheme.accentAmber }
                        AppText {
                            text: screenState.typeFilterLabel
                            color: AppTheme.accentAmber
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RecordsUnreadable {
                visible: screenState.recordsUnreadable
                anchors.centerIn: parent
                width: parent.width - 64
                language: screenState.language
            }

            ColumnLayout {
                objectName: "emptyState"
                visible: screenState.showEmpty
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 12
                PropertyIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "homeOutline"
                    size: 72
                    color: Theme.current.secondaryText
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.tr("noPropertiesFound")
                    textStyle: "titleMedium"
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.tr("noPropertiesMessage")
                    color: Theme.current.secondaryText
                }
            }

            ListView {
                id: list
                objectName: "propertyList"
                anchors.fill: parent
                visible: !screenState.showEmpty && !screenState.loading
                model: screenState.cards
                bottomMargin: 88
                clip: true
                delegate: PropertyCard {
                    id: propertyCard
                    width: ListView.view.width
                    language: screenState.language // qmllint disable unqualified
                    onOpened: screenState.openProperty(propertyCard.rowKey) // qmllint disable unqualified
                }
            }
            // Pulled past the top (drag, wheel) or F5: the screen is rebuilt.
            PullRefresh {
                target: list
                onRefresh: screenState.refresh()
            }
        }
    }

    Button {
        objectName: "addPropertyButton"
        text: page.tr("addProperty")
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
        contentItem: Row {
            spacing: 8
            PropertyIcon { anchors.verticalCenter: parent.verticalCenter; name: "add"; color: AppTheme.primaryBlue }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: page.tr("addProperty")
                color: Theme.current.onAccent
                font.weight: Font.Bold
            }
        }
        background: Rectangle { radius: 16; color: AppTheme.accentAmber }
        onClicked: screenState.openAddProperty()
    }

    PropertyTypeSheet {
        id: typeSheet
        language: screenState.language
        options: screenState.typeOptions
        selectedKey: screenState.typeFilter
        onChosen: key => screenState.typeFilter = key
    }
}
