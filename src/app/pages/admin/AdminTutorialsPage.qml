import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; dialogs name their contents.
// qmllint disable unqualified deferred-property-id

// The console's tutorials: live list, search, publish and language filters, cards, details, the
// create and edit dialog, publishing and deletion.
Item {
    id: page
    objectName: "adminTutorialsPage"

    AdminTutorialsPageState { id: screenState }
    readonly property alias screenState: screenState
    readonly property bool dark: Theme.current.dark
    readonly property color redInk: Theme.current.status.red
    readonly property color greenInk: Theme.current.status.green
    readonly property color orangeInk: Theme.current.status.orange
    readonly property color accentInk: Theme.current.status.amber

    function same(key) { return Texts.t("AdminContentTranslations", "fr", key) }

    Connections {
        target: screenState
        function onTutorialSaved() { tutorialDialog.close() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        AppText {
            objectName: "adminTutorialsTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            text: page.same("tutorialsTitle")
            family: AppTheme.headingFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        AppTextField {
            objectName: "adminTutorialsSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            leftPadding: 48
            placeholderText: page.same("tutorialsSearchHint")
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
            objectNamePrefix: "adminTutorialFilter_"
            chips: screenState.statusFilters
            selectedKey: screenState.selectedStatus
            onChosen: key => screenState.selectStatus(key)
        }
        FilterChips {
            Layout.fillWidth: true
            objectNamePrefix: "adminTutorialLanguage_"
            chips: screenState.languageFilters
            selectedKey: screenState.selectedLanguage
            onChosen: key => screenState.selectLanguage(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: "adminTutorialsError"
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
                visible: screenState.errorText === "" && screenState.tutorials.count === 0
                spacing: 12
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "video_library"
                    size: 80
                    color: Theme.current.emptyIcon
                }
                AppText {
                    objectName: "adminTutorialsEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: screenState.emptyText
                    color: Theme.current.secondaryText
                }
            }

            // The list is live: a pull changes nothing.
            ListView {
                objectName: "adminTutorialsList"
                anchors.fill: parent
                visible: screenState.errorText === "" && screenState.tutorials.count > 0
                clip: true
                model: screenState.tutorials
                spacing: 12
                bottomMargin: 88
                ScrollBar.vertical: ScrollBar {}

                delegate: Rectangle {
                    id: card
                    required property string rowKey
                    required property string title
                    required property bool isPublished
                    required property string publishedLabel
                    required property string languageLabel
                    required property string description
                    required property string createdLine
                    required property bool hasVideo
                    required property string toggleLabel
                    required property string toggleIcon
                    objectName: "adminTutorialCard_" + card.rowKey
                    x: 16
                    width: ListView.view.width - 32
                    implicitHeight: cardColumn.implicitHeight + 32
                    radius: 16
                    color: Theme.current.colorScheme.surface
                    border.width: card.isPublished ? 2 : 1
                    border.color: card.isPublished ? AppTheme.withOpacity(page.greenInk, 0.6) : Theme.current.border

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            screenState.openDetails(card.rowKey)
                            detailsDialog.open()
                        }
                    }
                    TapTarget {
                        name: card.title
                        description: card.publishedLabel + ", " + card.languageLabel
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
                            AppIcon { name: "video_library"; color: page.accentInk; size: 32 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                AppText {
                                    objectName: "adminTutorialTitle"
                                    Layout.fillWidth: true
                                    text: card.title
                                    font.pixelSize: 16
                                    font.weight: Font.Bold
                                    color: Theme.current.text
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                }
                                Row {
                                    spacing: 6
                                    AdminBadge {
                                        objectName: "adminTutorialPublished"
                                        text: card.publishedLabel
                                        ink: card.isPublished ? page.greenInk : page.orangeInk
                                    }
                                    AdminBadge {
                                        objectName: "adminTutorialLanguage"
                                        text: card.languageLabel
                                        ink: page.accentInk
                                    }
                                }
                            }
                            ToolButton {
                                objectName: "adminTutorialMenu_" + card.rowKey
                                Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "moreActions")
                                Layout.alignment: Qt.AlignTop
                                contentItem: AppIcon { name: "more_vert"; color: Theme.current.text; size: 24 }
                                onClicked: cardMenu.open()
                                AppMenu {
                                    id: cardMenu
                                    MenuItem {
                                        objectName: "adminTutorialDetails_" + card.rowKey
                                        text: page.same("details")
                                        onTriggered: {
                                            screenState.openDetails(card.rowKey)
                                            detailsDialog.open()
                                        }
                                    }
                                    MenuItem {
                                        objectName: "adminTutorialEdit_" + card.rowKey
                                        text: page.same("edit")
                                        onTriggered: tutorialDialog.openFor(card.rowKey)
                                    }
                                    MenuItem {
                                        id: toggleItem
                                        objectName: "adminTutorialToggle_" + card.rowKey
                                        text: card.toggleLabel
                                        onTriggered: screenState.togglePublish(card.rowKey)
                                        contentItem: Row {
                                            spacing: 12
                                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: card.toggleIcon; color: Theme.current.text; size: 20 }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: toggleItem.text
                                                font: toggleItem.font
                                                color: Theme.current.text
                                            }
                                        }
                                    }
                                    MenuItem {
                                        id: deleteItem
                                        objectName: "adminTutorialDelete_" + card.rowKey
                                        text: page.same("delete")
                                        onTriggered: deleteDialog.ask(card.rowKey)
                                        contentItem: Text {
                                            text: deleteItem.text
                                            font: deleteItem.font
                                            color: page.redInk
                                            verticalAlignment: Text.AlignVCenter
                                        }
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
                            AppIcon { name: "calendar_today"; size: 16; color: Theme.current.secondaryText }
                            AppText {
                                objectName: "adminTutorialCreated"
                                Layout.fillWidth: true
                                text: card.createdLine
                                font.pixelSize: 12
                                color: Theme.current.secondaryText
                                wrapMode: Text.NoWrap
                            }
                            AppIcon {
                                visible: card.hasVideo
                                name: "play_circle_outline"
                                size: 16
                                color: page.accentInk
                            }
                            AppText {
                                objectName: "adminTutorialVideo"
                                visible: card.hasVideo
                                text: page.same("videoAvailable")
                                font.pixelSize: 12
                                color: page.accentInk
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }
            }
        }
    }

    AdminAddButton {
        objectName: "adminAddTutorial"
        onClicked: tutorialDialog.openFor("")
    }

    AdminDetailsDialog {
        id: detailsDialog
        objectName: "adminTutorialDetailsDialog"
        parent: Overlay.overlay
        title: page.same("tutorialDetails")
        rows: screenState.detailsRows
        closeText: page.same("close")
        actionText: page.same("edit")
        buttonPrefix: "adminTutorialDetails"
        onAction: tutorialDialog.openFor(screenState.detailsId)
    }

    AppDialog {
        id: tutorialDialog
        objectName: "adminTutorialDialog"
        property string tutorialId: ""
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 560)
        height: Math.min(page.height - 48, implicitHeight)

        function openFor(id) {
            const v = screenState.dialogValues(id)
            tutorialId = v.recordId
            title = v.dialogTitle
            titleField.text = v.title
            descriptionField.text = v.description
            languageChoice.currentIndex = languageChoice.indexOfValue(v.language)
            videoField.text = v.videoUrl
            publishBox.checked = v.isPublished
            open()
        }
        // Open for the save from the moment it shows, closed as soon as it starts to close.
        onAboutToShow: screenState.setDialogOpen(true)
        onAboutToHide: screenState.setDialogOpen(false)
        onOpened: {
            titleField.forceActiveFocus()
        }

        contentItem: ScrollView {
            id: dialogScroll
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                width: dialogScroll.availableWidth
                spacing: 6
                AppText { text: page.same("fieldTitle"); color: Theme.current.secondaryText }
                AppTextField { id: titleField; objectName: "adminTutorialTitleField"; Layout.fillWidth: true; accessibleName: page.same("fieldTitle") }
                AppText { text: page.same("fieldDescription"); color: Theme.current.secondaryText }
                AdminTextArea { id: descriptionField; objectName: "adminTutorialDescriptionField"; Layout.fillWidth: true; accessibleName: page.same("fieldDescription") }
                AppText { text: page.same("fieldLanguage"); color: Theme.current.secondaryText }
                AppComboBox {
                    id: languageChoice
                    objectName: "adminTutorialLanguageField"
                    Layout.fillWidth: true
                    model: screenState.languageOptions
                    textRole: "label"
                    valueRole: "key"
                }
                AppText { text: page.same("videoUrl"); color: Theme.current.secondaryText }
                AppTextField {
                    id: videoField
                    objectName: "adminTutorialVideoField"
                    Layout.fillWidth: true
                    accessibleName: page.same("videoUrl")
                    placeholderText: "https://"
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                }
                AppText {
                    objectName: "adminTutorialVideoRule"
                    Layout.fillWidth: true
                    text: screenState.videoUrlError !== "" ? screenState.videoUrlError : page.same("videoUrlRule")
                    font.pixelSize: 12
                    color: screenState.videoUrlError !== "" ? page.redInk : Theme.current.secondaryText
                }
                AppCheckBox {
                    id: publishBox
                    objectName: "adminTutorialPublishField"
                    text: page.same("publish")
                }
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "adminTutorialCancel"
                text: page.same("cancel")
                onClicked: tutorialDialog.close()
            }
            AppTextButton {
                objectName: "adminTutorialSave"
                text: page.same("save")
                onClicked: screenState.saveTutorial(tutorialDialog.tutorialId, {
                    title: titleField.text,
                    description: descriptionField.text,
                    language: languageChoice.currentValue === undefined ? "fr" : languageChoice.currentValue,
                    videoUrl: videoField.text,
                    isPublished: publishBox.checked
                })
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "adminTutorialDeleteDialog"
        property string tutorialId: ""
        anchors.centerIn: Overlay.overlay
        modal: true
        title: page.same("confirmDelete")
        width: Math.min(page.width - 48, 420)
        function ask(id) {
            tutorialId = id
            open()
        }
        contentItem: AppText {
            text: page.same("confirmDeleteTutorial")
            color: Theme.current.text
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "adminTutorialDeleteCancel"
                text: page.same("cancel")
                onClicked: deleteDialog.close()
            }
            AppTextButton {
                objectName: "adminTutorialDeleteOk"
                text: page.same("delete")
                textColor: page.redInk
                onClicked: {
                    deleteDialog.close()
                    screenState.deleteTutorial(deleteDialog.tutorialId)
                }
            }
        }
    }
}
