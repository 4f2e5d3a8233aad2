import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates and popups reach the page by id.
// qmllint disable unqualified deferred-property-id

// The console's record pages: heading, search field, chips, the live list of cards with its empty
// and error states, a card's menu and the read-only details dialog.
Item {
    id: recordPage
    required property AdminRecordPageState screenState
    // Object names start with it: <prefix>Search, <prefix>Card_<id>, <prefix>Details…
    property string namePrefix: "adminRecords"
    // Shown above the cards while there are any (the payments' totals).
    property Component listHeader: null
    // A menu entry other than "details"; the page answers it (a deletion asks first).
    signal menuChosen(string recordId, string key)

    readonly property bool dark: Theme.current.dark

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        AppText {
            objectName: recordPage.namePrefix + "Title"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            text: recordPage.screenState.heading
            family: AppTheme.headingFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        AppTextField {
            objectName: recordPage.namePrefix + "Search"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            leftPadding: 48
            placeholderText: recordPage.screenState.searchHint
            text: recordPage.screenState.searchQuery
            onTextChanged: recordPage.screenState.searchQuery = text
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                color: Theme.current.secondaryText
                size: 22
            }
        }

        FilterChips {
            Layout.fillWidth: true
            objectNamePrefix: recordPage.namePrefix + "Filter_"
            chips: recordPage.screenState.filters
            selectedKey: recordPage.screenState.selectedFilter
            onChosen: key => recordPage.screenState.selectFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: recordPage.namePrefix + "Error"
                alert: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                visible: recordPage.screenState.errorText !== ""
                horizontalAlignment: Text.AlignHCenter
                text: recordPage.screenState.errorText
                color: Theme.current.status.red
            }

            Column {
                anchors.centerIn: parent
                visible: recordPage.screenState.errorText === "" && recordPage.screenState.records.count === 0
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: recordPage.screenState.emptyIcon
                    size: 80
                    color: Theme.current.emptyIcon
                }
                AppText {
                    objectName: recordPage.namePrefix + "EmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: recordPage.screenState.emptyText
                    color: Theme.current.secondaryText
                }
            }

            // The list is live: a pull changes nothing.
            ListView {
                objectName: recordPage.namePrefix + "List"
                anchors.fill: parent
                visible: recordPage.screenState.errorText === "" && recordPage.screenState.records.count > 0
                clip: true
                model: recordPage.screenState.records
                spacing: 12
                bottomMargin: 16
                reuseItems: true
                header: recordPage.listHeader
                ScrollBar.vertical: ScrollBar {}

                delegate: Rectangle {
                    id: frame
                    required property string recordId
                    required property string picture
                    required property int pictureSize
                    required property string icon
                    required property string iconColor
                    required property string title
                    required property string badge
                    required property string badgeColor
                    required property bool badgeBelow
                    required property string badgeExtra
                    required property bool alert
                    required property var lines
                    required property string sideLabel
                    required property string sideValue
                    objectName: recordPage.namePrefix + "Card_" + recordId
                    x: 16
                    width: ListView.view.width - 32
                    implicitHeight: Math.max(cardRow.implicitHeight, 48) + 32
                    radius: 16
                    color: Theme.current.colorScheme.surface
                    border.width: alert ? 2 : 1
                    border.color: alert ? Theme.current.status.red : Theme.current.border

                    MouseArea {
                        anchors.fill: parent
                        onClicked: recordPage.screenState.chooseMenu(frame.recordId, "details")
                    }
                    TapTarget {
                        name: frame.title
                        description: frame.badge
                        onActivated: recordPage.screenState.chooseMenu(frame.recordId, "details")
                    }

                    RowLayout {
                        id: cardRow
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 16

                        // A picture with its icon while it loads or when it cannot be loaded.
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            visible: frame.pictureSize > 0
                            implicitWidth: frame.pictureSize
                            implicitHeight: frame.pictureSize
                            radius: 12
                            clip: true
                            color: AppTheme.withOpacity(Theme.current.status.grey, 0.15)
                            AppIcon {
                                anchors.centerIn: parent
                                visible: pictureView.status !== Image.Ready && pictureView.status !== Image.Loading
                                name: frame.icon
                                color: Theme.current.status.grey
                                size: 32
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                width: 28
                                height: 28
                                running: pictureView.status === Image.Loading
                                visible: running
                            }
                            AppImage {
                                id: pictureView
                                anchors.fill: parent
                                visible: status === Image.Ready
                                source: frame.picture !== "" ? StoredImages.source(frame.picture) : ""
                                sourceSize.width: 160
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                            }
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            visible: frame.pictureSize === 0
                            implicitWidth: 48
                            implicitHeight: 48
                            radius: 12
                            color: AppTheme.withOpacity(AppTheme.inkOf(frame.iconColor, recordPage.dark), 0.15)
                            AppIcon {
                                anchors.centerIn: parent
                                name: frame.icon
                                color: AppTheme.inkOf(frame.iconColor, recordPage.dark)
                                size: 26
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                AppText {
                                    objectName: "recordCardTitle"
                                    Layout.fillWidth: true
                                    text: frame.title
                                    font.weight: Font.Bold
                                    font.pixelSize: 16
                                    color: Theme.current.text
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                }
                                Rectangle {
                                    visible: frame.badge !== "" && !frame.badgeBelow
                                    implicitWidth: sideBadge.implicitWidth + 16
                                    implicitHeight: sideBadge.implicitHeight + 6
                                    radius: 8
                                    color: AppTheme.withOpacity(AppTheme.inkOf(frame.badgeColor, recordPage.dark), 0.15)
                                    AppText {
                                        id: sideBadge
                                        objectName: "recordCardBadge"
                                        anchors.centerIn: parent
                                        text: frame.badge
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                        color: AppTheme.inkOf(frame.badgeColor, recordPage.dark)
                                        wrapMode: Text.NoWrap
                                    }
                                }
                            }
                            RowLayout {
                                visible: frame.badgeBelow
                                spacing: 8
                                Rectangle {
                                    implicitWidth: belowBadge.implicitWidth + 16
                                    implicitHeight: belowBadge.implicitHeight + 6
                                    radius: 8
                                    color: AppTheme.withOpacity(AppTheme.inkOf(frame.badgeColor, recordPage.dark), 0.15)
                                    AppText {
                                        id: belowBadge
                                        objectName: "recordCardBadgeBelow"
                                        anchors.centerIn: parent
                                        text: frame.badge
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                        color: AppTheme.inkOf(frame.badgeColor, recordPage.dark)
                                        wrapMode: Text.NoWrap
                                    }
                                }
                                AppText {
                                    objectName: "recordCardBadgeExtra"
                                    visible: text !== ""
                                    text: frame.badgeExtra
                                    font.pixelSize: 12
                                    color: Theme.current.secondaryText
                                }
                            }
                            Repeater {
                                model: RecordCardLines { lines: frame.lines }
                                delegate: RowLayout {
                                    id: cardLine
                                    required property var parts
                                    Layout.fillWidth: true
                                    spacing: 12
                                    Repeater {
                                        id: lineParts
                                        model: RecordLineParts { parts: cardLine.parts }
                                        delegate: RowLayout {
                                            id: linePart
                                            required property string icon
                                            required property string text
                                            required property int index
                                            // The parts sit side by side; the last one takes the rest.
                                            Layout.fillWidth: index === lineParts.count - 1
                                            spacing: 4
                                            AppIcon {
                                                visible: linePart.icon !== ""
                                                name: linePart.icon
                                                size: 16
                                                color: Theme.current.secondaryText
                                            }
                                            AppText {
                                                objectName: "recordCardLine"
                                                Layout.fillWidth: true
                                                text: linePart.text
                                                font.pixelSize: 13
                                                color: Theme.current.secondaryText
                                                wrapMode: Text.NoWrap
                                                elide: Text.ElideRight
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        ColumnLayout {
                            Layout.alignment: Qt.AlignBottom
                            visible: frame.sideLabel !== ""
                            spacing: 2
                            AppText {
                                text: frame.sideLabel
                                font.pixelSize: 12
                                color: Theme.current.secondaryText
                            }
                            AppText {
                                objectName: "recordCardSide"
                                text: frame.sideValue
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: Theme.current.text
                            }
                        }

                        ToolButton {
                            objectName: recordPage.namePrefix + "Menu_" + frame.recordId
                            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "moreActions")
                            Layout.alignment: Qt.AlignTop
                            contentItem: AppIcon { name: "more_vert"; color: Theme.current.text; size: 24 }
                            onClicked: {
                                cardMenu.recordId = frame.recordId
                                recordPage.screenState.openMenu(frame.recordId)
                                const at = mapToItem(Overlay.overlay, 0, height)
                                cardMenu.x = Math.max(8, at.x + width - cardMenu.width)
                                cardMenu.y = at.y
                                cardMenu.open()
                            }
                        }
                    }
                }
            }
        }
    }

    // A card's menu, for the record it was opened on.
    Popup {
        id: cardMenu
        property string recordId: ""
        parent: Overlay.overlay
        padding: 0
        topPadding: 8
        bottomPadding: 8
        width: 220
        // Kept inside the window, above its card when there is no room below.
        margins: 8
        modal: false
        background: Rectangle {
            radius: 8
            color: Theme.current.colorScheme.surface
            border.color: Theme.current.border
        }
        contentItem: Column {
            Repeater {
                model: recordPage.screenState.menu
                delegate: ItemDelegate {
                    id: menuEntry
                    focusPolicy: Qt.StrongFocus
                    required property string key
                    required property string label
                    required property string iconName
                    required property bool danger
                    objectName: recordPage.namePrefix + "MenuEntry_" + menuEntry.key
                    width: cardMenu.availableWidth
                    height: 48
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon {
                            name: menuEntry.iconName
                            size: 20
                            color: menuEntry.danger ? Theme.current.status.red : Theme.current.text
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: menuEntry.label
                            color: menuEntry.danger ? Theme.current.status.red : Theme.current.text
                            wrapMode: Text.NoWrap
                        }
                    }
                    onClicked: {
                        const id = cardMenu.recordId
                        const key = menuEntry.key
                        cardMenu.close()
                        recordPage.screenState.chooseMenu(id, key)
                        if (key !== "details")
                            recordPage.menuChosen(id, key)
                    }
                }
            }
        }
    }

    Connections {
        target: recordPage.screenState
        function onDetailsRequested() { detailsDialog.open() }
    }

    AppDialog {
        id: detailsDialog
        objectName: recordPage.namePrefix + "Details"
        anchors.centerIn: Overlay.overlay
        modal: true
        title: recordPage.screenState.detailsTitle
        width: Math.min(recordPage.width - 32, 520)
        height: Math.min(recordPage.height - 32, implicitHeight)
        contentItem: Flickable {
            clip: true
            implicitHeight: rowsColumn.implicitHeight
            contentHeight: rowsColumn.implicitHeight
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: rowsColumn
                width: parent.width
                spacing: 10
                Repeater {
                    model: recordPage.screenState.detailsRows
                    delegate: RowLayout {
                        id: detailRow
                        required property string label
                        required property string value
                        required property int index
                        width: rowsColumn.width
                        spacing: 8
                        AppText {
                            Layout.preferredWidth: 140
                            Layout.alignment: Qt.AlignTop
                            text: detailRow.label + ":"
                            font.weight: Font.DemiBold
                            color: Theme.current.secondaryText
                        }
                        AppText {
                            objectName: recordPage.namePrefix + "DetailValue_" + detailRow.index
                            Layout.fillWidth: true
                            text: detailRow.value
                            color: Theme.current.text
                            wrapMode: Text.WrapAnywhere
                        }
                    }
                }
            }
        }
        footer: Item {
            implicitHeight: detailsButtons.implicitHeight + 16
            RowLayout {
                id: detailsButtons
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: recordPage.screenState.detailsActions
                    delegate: AppTextButton {
                        id: detailsAction
                        required property string key
                        required property string label
                        objectName: recordPage.namePrefix + "DetailsAction_" + detailsAction.key
                        text: detailsAction.label
                        onClicked: {
                            detailsDialog.close()
                            recordPage.screenState.chooseDetailsAction(detailsAction.key)
                        }
                    }
                }
                AppTextButton {
                    objectName: recordPage.namePrefix + "DetailsClose"
                    text: Texts.t("AdminConsoleTranslations", recordPage.screenState.language, "recordsClose")
                    onClicked: detailsDialog.close()
                }
            }
        }
    }
}
