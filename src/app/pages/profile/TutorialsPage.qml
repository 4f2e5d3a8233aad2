pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The published video tutorials of the interface language, newest first.
AppScaffold {
    id: page
    objectName: "tutorialsPage"

    TutorialsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("TutorialsTranslations", screenState.language, key) }

    title: page.tr("title")
    showBack: true

    Item {
        anchors.fill: parent

        BusyIndicator {
            objectName: "tutorialsLoading"
            anchors.centerIn: parent
            visible: screenState.loading
            running: visible
        }

        ColumnLayout {
            objectName: "tutorialsEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            visible: !screenState.loading && screenState.tutorials.count === 0
            spacing: 12
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "video_library"
                color: Theme.current.secondaryText
                size: 64
            }
            AppText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.tr("noTutorials")
                textStyle: "titleMedium"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
            }
        }

        ListView {
            id: list
            objectName: "tutorialsList"
            anchors.fill: parent
            anchors.margins: 20
            visible: !screenState.loading && screenState.tutorials.count > 0
            model: screenState.tutorials
            clip: true
            spacing: 16
            ScrollBar.vertical: ScrollBar {}

            delegate: Rectangle {
                id: card
                required property string title
                required property string description
                required property string thumbnailUrl
                required property string duration
                required property string category
                required property string date
                required property int index
                objectName: "tutorialCard_" + index
                width: ListView.view.width
                implicitHeight: 200 + info.implicitHeight + 32
                radius: 16
                color: Theme.current.colorScheme.surface
                border.color: Theme.current.border
                clip: true

                TapHandler {
                    onTapped: screenState.openVideo(card.index)
                }
                TapTarget {
                    name: card.title
                    description: card.description
                    onActivated: screenState.openVideo(card.index)
                }

                Rectangle {
                    id: picture
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 1
                    height: 200
                    radius: 16
                    color: AppTheme.accentFaint
                    clip: true

                    AppIcon {
                        anchors.centerIn: parent
                        visible: thumbnail.status !== Image.Ready
                        name: "video_library"
                        color: AppTheme.accentAmber
                        size: 64
                    }
                    AppImage {
                        id: thumbnail
                        anchors.fill: parent
                        visible: status === Image.Ready
                        source: card.thumbnailUrl !== "" ? StoredImages.source(card.thumbnailUrl) : ""
                        description: describe("tutorialPreview", card.title)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: AppTheme.pictureShade
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 64
                        height: 64
                        radius: 32
                        color: AppTheme.accentAmber
                        AppIcon {
                            anchors.centerIn: parent
                            name: "play_arrow"
                            color: AppTheme.inkOnAmber
                            size: 40
                        }
                    }
                    Rectangle {
                        objectName: "tutorialDuration"
                        visible: card.duration !== ""
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 12
                        width: durationText.implicitWidth + 12
                        height: 24
                        radius: 6
                        color: AppTheme.captionShade
                        AppText {
                            id: durationText
                            anchors.centerIn: parent
                            text: card.duration
                            textStyle: "labelMedium"
                            color: AppTheme.inkOnFill
                            wrapMode: Text.NoWrap
                        }
                    }
                }

                ColumnLayout {
                    id: info
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: picture.bottom
                    anchors.margins: 16
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        Rectangle {
                            implicitWidth: categoryText.implicitWidth + 16
                            implicitHeight: 24
                            radius: 12
                            color: AppTheme.accentChip
                            AppText {
                                id: categoryText
                                objectName: "tutorialCategory"
                                anchors.centerIn: parent
                                text: card.category
                                textStyle: "labelMedium"
                                family: AppTheme.bodyFamily
                                wrapMode: Text.NoWrap
                            }
                        }
                        Item { Layout.fillWidth: true }
                        AppText {
                            objectName: "tutorialDate"
                            text: card.date
                            textStyle: "bodySmall"
                            color: Theme.current.secondaryText
                            wrapMode: Text.NoWrap
                        }
                    }
                    AppText {
                        objectName: "tutorialTitle"
                        Layout.fillWidth: true
                        text: card.title
                        textStyle: "titleMedium"
                        family: AppTheme.headingFamily
                        font.weight: Font.Bold
                    }
                    AppText {
                        objectName: "tutorialDescription"
                        Layout.fillWidth: true
                        visible: card.description !== ""
                        text: card.description
                        family: AppTheme.bodyFamily
                        color: Theme.current.secondaryText
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
