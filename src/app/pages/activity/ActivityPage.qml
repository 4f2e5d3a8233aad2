pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The activity feed: chips by kind, then payments, leases, properties and tenants, newest first.
AppScaffold {
    id: page
    objectName: "activityPage"

    ActivityPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("ActivityTranslations", screenState.language, key) }

    title: page.tr("title")
    showBack: true
    popOnBack: false
    onBackClicked: screenState.close()
    // Signed out, the page holds its one message and nothing else.
    appBar.visible: screenState.signedIn

    // A change of theme builds the page again, which restarts the reads.
    Connections {
        target: Theme
        function onChanged() { screenState.rebuild() }
    }

    AppText {
        objectName: "activitySignedOut"
        visible: !screenState.signedIn
        anchors.centerIn: parent
        text: page.tr("noData")
    }

    ColumnLayout {
        anchors.fill: parent
        visible: screenState.signedIn
        spacing: 0

        FilterChips {
            Layout.fillWidth: true
            objectNamePrefix: "activityFilter_"
            chips: screenState.filters
            selectedKey: screenState.selectedFilter
            onChosen: key => screenState.selectFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "activityLoading"
                anchors.centerIn: parent
                visible: screenState.loading
                running: visible
            }

            Column {
                objectName: "activityEmpty"
                anchors.centerIn: parent
                visible: screenState.empty
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "history"
                    size: 64
                    color: AppTheme.withOpacity(AppTheme.primaryBlue, 0.3)
                }
                AppText {
                    objectName: "activityEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: page.tr("noActivities")
                    color: Theme.current.secondaryText
                }
            }

            ListView {
                objectName: "activityList"
                anchors.fill: parent
                visible: !screenState.loading && !screenState.empty
                clip: true
                model: screenState.cards
                spacing: 0
                bottomMargin: 16

                delegate: AppCard {
                    id: card
                    required property string rowKey
                    required property string icon
                    required property string markColor
                    required property string title
                    required property string subtitle
                    required property string amount
                    required property string time
                    objectName: "activityCard_" + card.rowKey
                    width: ListView.view.width
                    contentPadding: 4

                    // The whole card opens its record's screen.
                    MouseArea {
                        objectName: "activityCardTap"
                        parent: card
                        anchors.fill: parent
                        z: 1
                        onClicked: page.screenState.openCard(card.rowKey)
                    }
                    TapTarget {
                        parent: card.background
                        focusRadius: card.look.radius
                        name: card.title
                        description: (card.subtitle !== "" ? card.subtitle + ", " : "") + (card.amount !== "" ? card.amount + ", " : "") + card.time
                        onActivated: page.screenState.openCard(card.rowKey)
                    }


                    RowLayout {
                        anchors.fill: parent
                        spacing: 12

                        Rectangle {
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                            radius: 12
                            color: AppTheme.withOpacity(card.markColor, 0.1)
                            AppIcon {
                                objectName: "activityCardIcon"
                                anchors.centerIn: parent
                                name: card.icon
                                color: AppTheme.iconOnTint(card.markColor, Theme.current.dark)
                                size: 24
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                objectName: "activityCardTitle"
                                Layout.fillWidth: true
                                text: card.title
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                                color: Theme.current.text
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                            }
                            AppText {
                                objectName: "activityCardSubtitle"
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: card.subtitle
                                font.pixelSize: 12
                                color: Theme.current.secondaryText
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            AccentText {
                                objectName: "activityCardAmount"
                                Layout.alignment: Qt.AlignRight
                                visible: text !== ""
                                text: card.amount
                                font.weight: Font.Bold
                                wrapMode: Text.NoWrap
                            }
                            AppText {
                                objectName: "activityCardTime"
                                Layout.alignment: Qt.AlignRight
                                text: card.time
                                font.pixelSize: 11
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }
            }
        }
    }
}
