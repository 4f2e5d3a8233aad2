import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; dialogs name their contents.
// qmllint disable unqualified deferred-property-id

// The console's bug reports: live list, search, status filter, cards, details and status change.
Item {
    id: page
    objectName: "adminBugReportsPage"

    AdminBugReportsPageState { id: screenState }
    readonly property alias screenState: screenState
    readonly property bool dark: Theme.current.dark
    readonly property color redInk: Theme.current.status.red
    readonly property color accentInk: Theme.current.status.amber

    function same(key) { return Texts.t("AdminContentTranslations", "fr", key) }

    Connections {
        target: screenState
        function onStatusChangeStarted() { statusDialog.open() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        AppText {
            objectName: "adminBugReportsTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            text: page.same("bugReportsTitle")
            family: AppTheme.headingFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        AppTextField {
            objectName: "adminBugReportsSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            leftPadding: 48
            placeholderText: page.same("bugReportsSearchHint")
            text: screenState.searchQuery
            onTextChanged: screenState.searchQuery = text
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
            objectNamePrefix: "adminBugFilter_"
            chips: screenState.statusFilters
            selectedKey: screenState.selectedStatus
            onChosen: key => screenState.selectStatus(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: "adminBugReportsError"
                alert: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                visible: screenState.errorText !== ""
                horizontalAlignment: Text.AlignHCenter
                text: screenState.errorText
                color: page.redInk
            }

            Column {
                anchors.centerIn: parent
                visible: screenState.errorText === "" && screenState.reports.count === 0
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "bug_report"
                    size: 80
                    color: Theme.current.emptyIcon
                }
                AppText {
                    objectName: "adminBugReportsEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: screenState.emptyText
                    color: Theme.current.secondaryText
                }
            }

            // The list is live: a pull changes nothing.
            ListView {
                objectName: "adminBugReportsList"
                anchors.fill: parent
                visible: screenState.errorText === "" && screenState.reports.count > 0
                clip: true
                model: screenState.reports
                spacing: 12
                bottomMargin: 16
                ScrollBar.vertical: ScrollBar {}

                delegate: Rectangle {
                    id: card
                    required property string rowKey
                    required property string subject
                    required property string statusLabel
                    required property string statusColor
                    required property string statusIcon
                    required property string category
                    required property string description
                    required property string userName
                    required property string userEmail
                    required property string createdLine
                    required property string updatedLine
                    readonly property color statusInk: AppTheme.inkOf(card.statusColor, page.dark)
                    objectName: "adminBugCard_" + card.rowKey
                    x: 16
                    width: ListView.view.width - 32
                    implicitHeight: cardColumn.implicitHeight + 32
                    radius: 16
                    color: Theme.current.colorScheme.surface
                    border.width: 1
                    border.color: AppTheme.withOpacity(statusInk, 0.5)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            screenState.openDetails(card.rowKey)
                            detailsDialog.open()
                        }
                    }
                    TapTarget {
                        name: card.subject
                        description: card.statusLabel + ", " + card.userName
                        onActivated: {
                            screenState.openDetails(card.rowKey)
                            detailsDialog.open()
                        }
                    }

                    ColumnLayout {
                        id: cardColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            Rectangle {
                                implicitWidth: 44
                                implicitHeight: 44
                                radius: 12
                                color: AppTheme.withOpacity(card.statusInk, 0.12)
                                AppIcon { anchors.centerIn: parent; name: card.statusIcon; color: card.statusInk; size: 24 }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                AppText {
                                    objectName: "adminBugSubject"
                                    Layout.fillWidth: true
                                    text: card.subject
                                    font.pixelSize: 16
                                    font.weight: Font.Bold
                                    color: Theme.current.text
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                }
                                Row {
                                    spacing: 6
                                    AdminBadge {
                                        objectName: "adminBugStatus"
                                        text: card.statusLabel
                                        ink: card.statusInk
                                    }
                                    AdminBadge {
                                        objectName: "adminBugCategory"
                                        text: card.category
                                        ink: page.accentInk
                                    }
                                }
                            }
                            ToolButton {
                                objectName: "adminBugMenu_" + card.rowKey
                                Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "moreActions")
                                Layout.alignment: Qt.AlignTop
                                contentItem: AppIcon { name: "more_vert"; color: Theme.current.text; size: 24 }
                                onClicked: cardMenu.open()
                                AppMenu {
                                    id: cardMenu
                                    MenuItem {
                                        objectName: "adminBugDetails_" + card.rowKey
                                        text: page.same("details")
                                        onTriggered: {
                                            screenState.openDetails(card.rowKey)
                                            detailsDialog.open()
                                        }
                                    }
                                    MenuItem {
                                        objectName: "adminBugChangeStatus_" + card.rowKey
                                        text: page.same("changeStatus")
                                        onTriggered: screenState.startStatusChange(card.rowKey)
                                    }
                                }
                            }
                        }
                        AppText {
                            Layout.fillWidth: true
                            visible: card.description !== ""
                            text: card.description
                            color: Theme.current.secondaryText
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            AppIcon { name: "person"; size: 16; color: Theme.current.secondaryText }
                            AppText {
                                objectName: "adminBugUser"
                                text: card.userName
                                font.pixelSize: 13
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                            AppIcon {
                                Layout.leftMargin: 12
                                visible: card.userEmail !== ""
                                name: "email"
                                size: 16
                                color: Theme.current.secondaryText
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: card.userEmail
                                font.pixelSize: 13
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            AppIcon { name: "access_time"; size: 16; color: Theme.current.secondaryText }
                            AppText {
                                objectName: "adminBugCreated"
                                text: card.createdLine
                                font.pixelSize: 12
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                            AppText {
                                objectName: "adminBugUpdated"
                                Layout.leftMargin: 12
                                visible: card.updatedLine !== ""
                                text: card.updatedLine
                                font.pixelSize: 12
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }
            }
        }
    }

    AdminDetailsDialog {
        id: detailsDialog
        objectName: "adminBugDetailsDialog"
        parent: Overlay.overlay
        title: page.same("reportDetails")
        rows: screenState.detailsRows
        closeText: page.same("close")
        actionText: page.same("changeStatus")
        buttonPrefix: "adminBugDetails"
        onAction: screenState.startStatusChange(screenState.detailsId)
    }

    AppDialog {
        id: statusDialog
        objectName: "adminBugStatusDialog"
        property bool answered: false
        anchors.centerIn: Overlay.overlay
        modal: true
        title: page.same("changeStatus")
        width: Math.min(page.width - 48, 360)
        onOpened: answered = false
        onClosed: if (!answered) screenState.cancelStatusChange()
        contentItem: Column {
            Repeater {
                model: screenState.statusOptions
                delegate: RadioButton {
                    id: option
                    required property string value
                    required property string label
                    required property bool selected
                    objectName: "adminBugStatusOption_" + option.value
                    width: statusDialog.availableWidth
                    checked: option.selected
                    font.family: AppTheme.bodyFamily
                    font.weight: option.selected ? Font.Bold : Font.Normal
                    text: option.label
                    onClicked: {
                        statusDialog.answered = true
                        statusDialog.close()
                        screenState.chooseStatus(option.value)
                    }
                }
            }
        }
    }
}
