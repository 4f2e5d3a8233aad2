pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The signed-in user's notifications, live: type chips, unread marks, tap to read, mark all read.
AppScaffold {
    id: page
    objectName: "notificationsPage"

    NotificationsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("NotificationsTranslations", screenState.language, key) }

    title: page.tr("title")
    showBack: true
    popOnBack: false
    onBackClicked: screenState.close()
    // Signed out, the page holds its one message and nothing else.
    appBar.visible: screenState.signedIn
    actions: [
        AppTextButton {
            id: markAll
            objectName: "markAllReadButton"
            Layout.rightMargin: 8
            text: page.tr("markAllRead")
            font.capitalization: Font.MixedCase
            // In the bar's colour, as the bar's other controls.
            textColor: page.appBar.foreground
            onClicked: screenState.markAllRead()
        }
    ]

    Connections {
        target: Theme
        function onChanged() { screenState.rebuild() }
    }

    AppText {
        objectName: "notificationsSignedOut"
        visible: !screenState.signedIn
        anchors.centerIn: parent
        text: page.tr("noNotifications")
    }

    ColumnLayout {
        anchors.fill: parent
        visible: screenState.signedIn
        spacing: 0

        FilterChips {
            Layout.fillWidth: true
            objectNamePrefix: "notificationsFilter_"
            chips: screenState.filters
            selectedKey: screenState.selectedFilter
            onChosen: key => screenState.selectFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: "notificationsError"
                alert: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                visible: screenState.status === "error"
                horizontalAlignment: Text.AlignHCenter
                text: screenState.errorText
                color: Theme.current.status.error
            }

            BusyIndicator {
                objectName: "notificationsLoading"
                anchors.centerIn: parent
                visible: screenState.status === "loading"
                running: visible
            }

            Column {
                objectName: "notificationsEmpty"
                anchors.centerIn: parent
                visible: screenState.status === "list" && screenState.cards.count === 0
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "notifications_none"
                    size: 64
                    color: Theme.current.emptyIcon
                }
                AppText {
                    objectName: "notificationsEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: page.tr("noNotifications")
                    color: Theme.current.secondaryText
                }
            }

            // Pulling the list down refreshes nothing: the list is live.
            ListView {
                objectName: "notificationsList"
                anchors.fill: parent
                visible: screenState.status === "list" && screenState.cards.count > 0
                clip: true
                model: screenState.cards
                spacing: 8
                topMargin: 8
                bottomMargin: 16

                delegate: Rectangle {
                    id: card
                    required property string rowKey
                    required property bool isRead
                    required property string icon
                    required property bool iconFilled
                    required property string markColor
                    required property string title
                    required property string message
                    required property string imageUrl
                    required property string time
                    readonly property bool unread: !card.isRead
                    objectName: "notificationCard_" + card.rowKey
                    x: 16
                    width: ListView.view.width - 32
                    implicitHeight: content.implicitHeight + 32
                    radius: 16
                    color: unread ? AppTheme.withOpacity(AppTheme.primaryBlue, Theme.current.dark ? 0.1 : 0.05)
                                  : Theme.current.colorScheme.surface
                    border.width: unread ? 2 : 1
                    border.color: unread ? AppTheme.accentBorder : Theme.current.border

                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.screenState.tapNotification(card.rowKey, card.unread)
                    }
                    TapTarget {
                        name: card.title
                        description: card.message + (card.time !== "" ? ", " + card.time : "")
                        onActivated: page.screenState.tapNotification(card.rowKey, card.unread)
                    }

                    RowLayout {
                        id: content
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12

                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                            radius: 12
                            color: AppTheme.withOpacity(card.markColor, 0.1)
                            AppIcon {
                                objectName: "notificationIcon"
                                anchors.centerIn: parent
                                name: card.icon
                                filled: card.iconFilled
                                color: card.markColor
                                size: 24
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                AppText {
                                    objectName: "notificationTitle"
                                    Layout.fillWidth: true
                                    text: card.title
                                    font.pixelSize: 16
                                    font.weight: card.unread ? Font.Bold : Font.Medium
                                    color: Theme.current.text
                                }
                                Rectangle {
                                    objectName: "notificationUnreadDot"
                                    visible: card.unread
                                    Layout.preferredWidth: 8
                                    Layout.preferredHeight: 8
                                    radius: 4
                                    color: AppTheme.accentAmber
                                }
                            }
                            AppText {
                                objectName: "notificationMessage"
                                Layout.fillWidth: true
                                text: card.message
                                font.pixelSize: 13
                                color: Theme.current.secondaryText
                            }
                            Item {
                                objectName: "notificationImage"
                                visible: card.imageUrl !== ""
                                Layout.fillWidth: true
                                Layout.preferredHeight: 150
                                clip: true
                                // An image that cannot be loaded leaves its place empty.
                                RoundedImage {
                                    anchors.fill: parent
                                    radius: 8
                                    source: card.imageUrl
                                    description: describe("notificationImage")
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    visible: status === Image.Ready
                                }
                            }
                            AppText {
                                objectName: "notificationTime"
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: card.time
                                font.pixelSize: 11
                                color: Theme.current.secondaryText
                            }
                        }
                    }
                }
            }
        }
    }
}
