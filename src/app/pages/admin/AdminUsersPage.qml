import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; sheets name their contents.
// qmllint disable unqualified deferred-property-id

// The console's users: live list, search, filters, cards, details sheet and moderation.
Item {
    id: page
    objectName: "adminUsersPage"

    AdminUsersPageState { id: screenState }
    readonly property alias screenState: screenState
    readonly property bool dark: Theme.current.dark
    readonly property color redInk: Theme.current.status.red
    readonly property color greenInk: Theme.current.status.green

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    Connections {
        target: screenState
        function onConfirmRequested(title, text, danger) {
            confirmDialog.title = title
            confirmDialog.question = text
            confirmDialog.danger = danger
            confirmDialog.open()
        }
        function onReasonRequested(title) {
            reasonDialog.title = title
            reasonField.text = ""
            reasonDialog.open()
        }
        function onDetailsRequested() { detailsSheet.open() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        AppText {
            objectName: "adminUsersTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            text: page.tx("usersTitle")
            family: AppTheme.headingFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        AppTextField {
            id: search
            objectName: "adminUsersSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            leftPadding: 48
            placeholderText: page.tx("searchHint")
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
            objectNamePrefix: "adminUsersFilter_"
            chips: screenState.filters
            selectedKey: screenState.selectedFilter
            onChosen: key => screenState.selectFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: "adminUsersError"
                alert: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                visible: screenState.errorText !== ""
                horizontalAlignment: Text.AlignHCenter
                text: screenState.errorText
                color: page.redInk
            }

            Column {
                objectName: "adminUsersEmpty"
                anchors.centerIn: parent
                visible: screenState.errorText === "" && screenState.users.count === 0
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "people_outline"
                    size: 80
                    color: Theme.current.emptyIcon
                }
                AppText {
                    objectName: "adminUsersEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: screenState.emptyText
                    color: Theme.current.secondaryText
                }
            }

            // The list is live: a pull changes nothing.
            ListView {
                id: list
                objectName: "adminUsersList"
                anchors.fill: parent
                visible: screenState.errorText === "" && screenState.users.count > 0
                clip: true
                model: screenState.users
                spacing: 12
                bottomMargin: 16
                reuseItems: true
                ScrollBar.vertical: ScrollBar {}

                delegate: Rectangle {
                    id: card
                    required property string userId
                    required property string name
                    required property string initial
                    required property string email
                    required property string photoUrl
                    required property bool isAdmin
                    required property string created
                    required property string lastLogin
                    required property string status
                    readonly property bool banned: status === "banned"
                    objectName: "adminUserCard_" + userId
                    x: 16
                    width: ListView.view.width - 32
                    implicitHeight: Math.max(cardRow.implicitHeight, 60) + 32
                    radius: 16
                    color: Theme.current.colorScheme.surface
                    border.width: 1
                    border.color: status === "banned" ? AppTheme.withOpacity(AppTheme.alertRed, 0.5) : Theme.current.border

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            screenState.openDetails(card.userId)
                            detailsSheet.open()
                        }
                    }
                    TapTarget {
                        name: card.name
                        description: card.email
                        onActivated: {
                            screenState.openDetails(card.userId)
                            detailsSheet.open()
                        }
                    }

                    RowLayout {
                        id: cardRow
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 16

                        Item {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 60
                            implicitHeight: 60
                            Rectangle {
                                anchors.fill: parent
                                radius: 30
                                color: AppTheme.accentHighlight
                                clip: true
                                AppText {
                                    objectName: "adminUserInitial"
                                    anchors.centerIn: parent
                                    visible: avatar.status !== Image.Ready
                                    text: card.initial
                                    family: AppTheme.headingFamily
                                    font.pixelSize: 24
                                    font.weight: Font.Bold
                                    color: Theme.current.text
                                }
                                AppImage {
                                    id: avatar
                                    objectName: "adminUserPhoto"
                                    description: card.name !== "" ? describe("photoOf", card.name) : describe("userPhoto")
                                    anchors.fill: parent
                                    visible: card.photoUrl !== "" && status === Image.Ready
                                    source: card.photoUrl !== "" ? StoredImages.source(card.photoUrl) : ""
                                    sourceSize.width: 120
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
                                RoundCorners {
                                    anchors.fill: avatar
                                    visible: avatar.visible
                                    color: Theme.current.colorScheme.surface
                                }
                            }
                            Rectangle {
                                objectName: "adminUserBadge"
                                visible: card.isAdmin
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                width: 22
                                height: 22
                                radius: 11
                                color: AppTheme.deepBlue
                                border.color: Theme.current.colorScheme.surface
                                border.width: 2
                                AppIcon { anchors.centerIn: parent; name: "admin_panel_settings"; color: AppTheme.inkOnFill; size: 12 }
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            AppText {
                                objectName: "adminUserName"
                                Layout.fillWidth: true
                                text: card.name
                                font.weight: Font.Bold
                                font.pixelSize: 16
                                color: Theme.current.text
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: card.email
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                            RowLayout {
                                spacing: 6
                                AppIcon { name: "calendar_today"; size: 14; color: Theme.current.secondaryText }
                                AppText {
                                    objectName: "adminUserCreated"
                                    text: card.created
                                    font.pixelSize: 12
                                    color: Theme.current.secondaryText
                                }
                            }
                            RowLayout {
                                spacing: 6
                                AppIcon { name: "login"; size: 14; color: Theme.current.secondaryText }
                                AppText {
                                    objectName: "adminUserLastLogin"
                                    text: card.lastLogin
                                    font.pixelSize: 12
                                    color: Theme.current.secondaryText
                                }
                            }
                            RowLayout {
                                visible: card.status !== ""
                                spacing: 6
                                AppIcon {
                                    name: card.banned ? "block" : "pause_circle_outline"
                                    size: 14
                                    color: page.redInk
                                }
                                AppText {
                                    objectName: "adminUserStatus"
                                    text: card.status === "banned" ? page.tx("banned") : page.tx("suspended")
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: page.redInk
                                }
                            }
                        }

                        ToolButton {
                            objectName: "adminUserActions_" + card.userId
                            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "moreActions")
                            Layout.alignment: Qt.AlignTop
                            contentItem: AppIcon { name: "more_vert"; color: Theme.current.text; size: 24 }
                            onClicked: {
                                screenState.openActions(card.userId)
                                actionsSheet.open()
                            }
                        }
                    }
                }
            }
        }
    }

    // The actions of one user, as their map stood when the sheet opened.
    AppDialog {
        id: actionsSheet
        objectName: "adminUserActionsSheet"
        modal: true
        padding: 0
        topPadding: 12
        bottomPadding: 12
        parent: Overlay.overlay
        width: parent ? parent.width : 400
        height: parent ? Math.min(parent.height * 0.8, actionsColumn.implicitHeight + topPadding + bottomPadding) : 300
        x: 0
        y: parent ? parent.height - height : 0
        background: Rectangle {
            color: Theme.current.colorScheme.surface
            radius: 20
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 20
                color: parent.color
            }
        }
        contentItem: Column {
            id: actionsColumn
            Repeater {
                model: screenState.actionEntries
                delegate: ItemDelegate {
                    id: action
                    focusPolicy: Qt.StrongFocus
                    required property string key
                    required property string label
                    required property string iconName
                    required property string color
                    objectName: "adminUserAction_" + action.key
                    text: action.label
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Accessible.onPressAction: clicked()
                    width: actionsSheet.availableWidth
                    height: 56
                    contentItem: RowLayout {
                        spacing: 16
                        AppIcon {
                            name: action.iconName
                            filled: false
                            color: AppTheme.inkOf(action.color, page.dark)
                            size: 24
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: action.label
                            font.pixelSize: 16
                            color: AppTheme.inkOf(action.color, page.dark)
                            wrapMode: Text.NoWrap
                        }
                    }
                    onClicked: {
                        actionsSheet.close()
                        screenState.chooseAction(action.key)
                    }
                }
            }
        }
    }

    AppDialog {
        id: confirmDialog
        objectName: "adminConfirmDialog"
        property string question: ""
        property bool danger: true
        property bool answered: false
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 420)
        onOpened: answered = false
        onClosed: if (!answered) screenState.cancelAction()
        contentItem: AppText {
            width: confirmDialog.availableWidth
            text: confirmDialog.question
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "adminConfirmCancel"
                text: page.tx("cancel")
                onClicked: confirmDialog.close()
            }
            AppTextButton {
                objectName: "adminConfirmOk"
                text: page.tx("confirm")
                textColor: confirmDialog.danger ? page.redInk : page.greenInk
                onClicked: {
                    confirmDialog.answered = true
                    confirmDialog.close()
                    screenState.confirmAction()
                }
            }
        }
    }

    AppDialog {
        id: reasonDialog
        objectName: "adminReasonDialog"
        property bool answered: false
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 420)
        onOpened: {
            answered = false
            reasonField.forceActiveFocus()
        }
        onClosed: if (!answered) screenState.cancelAction()
        contentItem: ScrollView {
            implicitHeight: 3 * 24 + 28
            AppTextArea {
                id: reasonField
                objectName: "adminReasonField"
                placeholderText: page.tx("reasonHint")
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "adminReasonCancel"
                text: page.tx("cancel")
                onClicked: reasonDialog.close()
            }
            AppTextButton {
                objectName: "adminReasonOk"
                text: page.tx("confirm")
                textColor: page.redInk
                onClicked: {
                    reasonDialog.answered = true
                    reasonDialog.close()
                    screenState.confirmReason(reasonField.text)
                }
            }
        }
    }

    AdminUserDetailsSheet {
        id: detailsSheet
        screenState: page.screenState
    }
}
