import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; dialogs name their contents.
// qmllint disable unqualified deferred-property-id

// The console's notifications: the templates tab and the send tab.
Item {
    id: page
    objectName: "adminNotificationsPage"

    AdminNotificationsPageState { id: screenState }
    readonly property alias screenState: screenState
    readonly property bool dark: Theme.current.dark
    readonly property color redInk: Theme.current.status.red
    readonly property color greenInk: Theme.current.status.green
    readonly property color accentInk: Theme.current.status.amber

    function tx(key) { return Texts.t("AdminNotificationsTranslations", screenState.language, key) }
    function same(key) { return Texts.t("AdminContentTranslations", "fr", key) }

    Connections {
        target: screenState
        function onTemplateDialogRequested(templateId) { templateDialog.openFor(templateId) }
        function onTemplateSaved() { templateDialog.close() }
        function onSendChanged() { syncChoice.restart() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        AppText {
            objectName: "adminNotificationsTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            text: page.tx("title")
            family: AppTheme.headingFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.current.text
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8
            Repeater {
                model: [page.tx("templates"), page.tx("sendNotification")]
                delegate: Rectangle {
                    id: tab
                    required property string modelData
                    required property int index
                    readonly property bool selected: screenState.selectedTab === index
                    objectName: "adminNotificationsTab_" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 44
                    radius: 12
                    color: selected ? AppTheme.accentAmber : Theme.current.colorScheme.surface
                    border.color: selected ? AppTheme.accentAmber : Theme.current.border
                    AppText {
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 16)
                        text: tab.modelData
                        font.weight: tab.selected ? Font.Bold : Font.Medium
                        color: tab.selected ? Theme.current.onAccent : Theme.current.text
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: screenState.selectTab(tab.index)
                    }
                    TapTarget {
                        name: tab.modelData
                        role: Accessible.PageTab
                        checkable: true
                        checked: tab.selected
                        onActivated: screenState.selectTab(tab.index)
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // --- templates ---------------------------------------------------------------------
            Item {
                objectName: "adminTemplatesTab"
                anchors.fill: parent
                visible: screenState.selectedTab === 0

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: screenState.templatesStatus === "loading"
                    running: visible
                }

                AppText {
                    objectName: "adminTemplatesError"
                    alert: true
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, implicitWidth)
                    visible: screenState.templatesStatus === "error"
                    horizontalAlignment: Text.AlignHCenter
                    text: screenState.errorText
                    color: page.redInk
                }

                Column {
                    objectName: "adminTemplatesEmpty"
                    anchors.centerIn: parent
                    visible: screenState.templatesStatus === "empty"
                    spacing: 16
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "notifications_none"
                        size: 80
                        color: Theme.current.emptyIcon
                    }
                    AppText {
                        objectName: "adminTemplatesEmptyText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: page.tx("noTemplates")
                        color: Theme.current.secondaryText
                    }
                    AppButton {
                        id: seedButton
                        objectName: "adminSeedTemplates"
                        anchors.horizontalCenter: parent.horizontalCenter
                        enabled: !screenState.isSeeding
                        text: screenState.isSeeding ? page.same("seeding") : page.same("seedTemplates")
                        contentItem: Row {
                            spacing: 8
                            BusyIndicator {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: screenState.isSeeding
                                running: visible
                                width: 20
                                height: 20
                            }
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !screenState.isSeeding
                                name: "download"
                                color: seedButton.ink
                                size: 20
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: seedButton.text
                                color: seedButton.ink
                                font.weight: Font.DemiBold
                                wrapMode: Text.NoWrap
                            }
                        }
                        onClicked: screenState.seedTemplates()
                    }
                }

                ColumnLayout {
                    anchors.fill: parent
                    visible: screenState.templatesStatus === "list"
                    spacing: 8

                    FilterChips {
                        Layout.fillWidth: true
                        objectNamePrefix: "adminTemplateFilter_"
                        chips: screenState.templateFilters
                        selectedKey: screenState.selectedTemplateType
                        onChosen: key => screenState.selectTemplateType(key)
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        AppText {
                            objectName: "adminTemplatesFilterEmpty"
                            anchors.centerIn: parent
                            visible: screenState.templates.count === 0
                            text: screenState.filterEmptyText
                            color: Theme.current.secondaryText
                        }

                        ListView {
                            objectName: "adminTemplatesList"
                            anchors.fill: parent
                            visible: screenState.templates.count > 0
                            clip: true
                            model: screenState.templates
                            spacing: 12
                            bottomMargin: 88
                            ScrollBar.vertical: ScrollBar {}

                            delegate: Rectangle {
                                id: card
                                required property string rowKey
                                required property string name
                                required property bool isActive
                                required property string typeLine
                                required property string title
                                // The French, English and Turkish texts, in the order of the state's labels.
                                required property var previewTitles
                                required property var previewMessages
                                property bool expanded: false
                                objectName: "adminTemplateCard_" + card.rowKey
                                x: 16
                                width: ListView.view.width - 32
                                implicitHeight: cardColumn.implicitHeight + 32
                                radius: 16
                                color: Theme.current.colorScheme.surface
                                border.width: 1
                                border.color: Theme.current.border

                                MouseArea {
                                    objectName: "adminTemplateExpand"
                                    anchors.fill: parent
                                    onClicked: card.expanded = !card.expanded
                                }
                                TapTarget {
                                    name: card.name
                                    description: card.typeLine
                                    checkable: true
                                    checked: card.expanded
                                    onActivated: card.expanded = !card.expanded
                                }

                                ColumnLayout {
                                    id: cardColumn
                                    x: 16
                                    y: 16
                                    width: parent.width - 32
                                    spacing: 6

                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 8
                                        AppText {
                                            objectName: "adminTemplateName"
                                            Layout.fillWidth: true
                                            text: card.name
                                            font.pixelSize: 16
                                            font.weight: Font.Bold
                                            color: Theme.current.text
                                            wrapMode: Text.NoWrap
                                            elide: Text.ElideRight
                                        }
                                        AdminBadge {
                                            objectName: "adminTemplateActive"
                                            text: card.isActive ? page.tx("active") : page.tx("inactive")
                                            ink: card.isActive ? page.greenInk : page.redInk
                                        }
                                        AppIcon {
                                            name: card.expanded ? "expand_less" : "expand_more"
                                            color: Theme.current.secondaryText
                                            size: 24
                                        }
                                        ToolButton {
                                            objectName: "adminTemplateMenu_" + card.rowKey
                                            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "moreActions")
                                            contentItem: AppIcon { name: "more_vert"; color: Theme.current.text; size: 24 }
                                            onClicked: cardMenu.open()

                                            AppMenu {
                                                id: cardMenu
                                                MenuItem {
                                                    objectName: "adminTemplateEdit_" + card.rowKey
                                                    text: page.tx("editTemplate")
                                                    onTriggered: screenState.chooseCardAction(card.rowKey, "edit")
                                                }
                                                MenuItem {
                                                    id: deleteItem
                                                    objectName: "adminTemplateDelete_" + card.rowKey
                                                    text: page.tx("deleteTemplate")
                                                    onTriggered: screenState.chooseCardAction(card.rowKey, "delete")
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
                                        objectName: "adminTemplateType"
                                        Layout.fillWidth: true
                                        text: card.typeLine
                                        color: Theme.current.secondaryText
                                    }
                                    AppText {
                                        objectName: "adminTemplateTitle"
                                        Layout.fillWidth: true
                                        text: card.title
                                        color: Theme.current.text
                                        wrapMode: Text.NoWrap
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }

                                    Repeater {
                                        model: card.expanded ? screenState.previewLabels : []
                                        delegate: ColumnLayout {
                                            id: preview
                                            required property string modelData
                                            required property int index
                                            readonly property string title: card.previewTitles[preview.index]
                                            readonly property string message: card.previewMessages[preview.index]
                                            Layout.fillWidth: true
                                            Layout.topMargin: 8
                                            spacing: 4
                                            AdminBadge {
                                                objectName: "adminTemplatePreviewLabel"
                                                text: preview.modelData
                                                ink: page.accentInk
                                            }
                                            AppText {
                                                objectName: "adminTemplatePreviewTitle"
                                                Layout.fillWidth: true
                                                visible: preview.title !== ""
                                                text: preview.title
                                                font.weight: Font.DemiBold
                                                color: Theme.current.text
                                            }
                                            AppText {
                                                objectName: "adminTemplatePreviewMessage"
                                                Layout.fillWidth: true
                                                visible: preview.message !== ""
                                                text: preview.message
                                                color: Theme.current.secondaryText
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // --- sending -----------------------------------------------------------------------
            Item {
                objectName: "adminSendTab"
                anchors.fill: parent
                visible: screenState.selectedTab === 1

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: screenState.sendLoading
                    running: visible
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    visible: !screenState.sendLoading
                    spacing: 12

                    AppText {
                        text: page.tx("selectTemplate")
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.current.text
                    }
                    AppComboBox {
                        id: sendTemplateChoice
                        objectName: "adminSendTemplateChoice"
                        Layout.fillWidth: true
                        model: screenState.sendTemplates
                        textRole: "label"
                        valueRole: "key"
                        currentIndex: -1
                        // Shows the state's choice, none after every reload.
                        function sync() { currentIndex = indexOfValue(screenState.selectedTemplateId) }
                        onCountChanged: syncChoice.restart()
                        onActivated: screenState.selectSendTemplate(currentValue)
                    }
                    AppText {
                        Layout.topMargin: 8
                        text: page.tx("selectUsers")
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.current.text
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: ListModel {
                                ListElement { key: "all"; textKey: "allUsers" }
                                ListElement { key: "active"; textKey: "activeUsers" }
                            }
                            delegate: Rectangle {
                                id: groupChip
                                required property string key
                                required property string textKey
                                readonly property bool selected: screenState.targetGroup === groupChip.key
                                objectName: "adminSendGroup_" + groupChip.key
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: 40
                                radius: 20
                                color: selected ? AppTheme.accentAmber : Theme.current.colorScheme.surface
                                border.color: selected ? AppTheme.accentAmber : Theme.current.border
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    AppIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: groupChip.selected
                                        name: "check"
                                        size: 16
                                        color: AppTheme.primaryBlue
                                    }
                                    AppText {
                                        objectName: "adminSendGroupLabel"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: page.tx(groupChip.textKey)
                                        wrapMode: Text.NoWrap
                                        color: groupChip.selected ? Theme.current.onAccent : Theme.current.text
                                        font.weight: groupChip.selected ? Font.Bold : Font.Normal
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: screenState.selectTargetGroup(groupChip.key)
                                }
                                TapTarget {
                                    name: page.tx(groupChip.textKey)
                                    role: Accessible.RadioButton
                                    checkable: true
                                    checked: groupChip.selected
                                    onActivated: screenState.selectTargetGroup(groupChip.key)
                                }
                            }
                        }
                    }
                    AppButton {
                        objectName: "adminSendButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        enabled: screenState.selectedTemplateId !== ""
                        iconName: "send"
                        text: page.tx("send")
                        onClicked: screenState.send()
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }

    // Once the model has settled.
    Timer {
        id: syncChoice
        interval: 0
        onTriggered: sendTemplateChoice.sync()
    }

    AdminAddButton {
        objectName: "adminAddTemplate"
        visible: screenState.selectedTab === 0
        onClicked: templateDialog.openFor("")
    }

    AppDialog {
        id: templateDialog
        objectName: "adminTemplateDialog"
        property string templateId: ""
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 560)
        height: Math.min(page.height - 48, implicitHeight)

        function openFor(id) {
            const v = screenState.dialogValues(id)
            templateId = v.recordId
            title = v.dialogTitle
            nameField.text = v.name
            typeChoice.currentIndex = typeChoice.indexOfValue(v.type)
            titleFr.text = v.titleFr
            titleEn.text = v.titleEn
            titleTr.text = v.titleTr
            messageFr.text = v.messageFr
            messageEn.text = v.messageEn
            messageTr.text = v.messageTr
            open()
        }
        // Open for the save from the moment it shows, closed as soon as it starts to close.
        onAboutToShow: screenState.setDialogOpen(true)
        onAboutToHide: screenState.setDialogOpen(false)
        onOpened: {
            nameField.forceActiveFocus()
        }

        contentItem: ScrollView {
            id: dialogScroll
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                width: dialogScroll.availableWidth
                spacing: 6
                AppText { text: page.tx("templateName"); color: Theme.current.secondaryText }
                AppTextField { id: nameField; objectName: "adminTemplateNameField"; Layout.fillWidth: true; accessibleName: page.tx("templateName") }
                AppText { text: page.tx("templateType"); color: Theme.current.secondaryText }
                AppComboBox {
                    id: typeChoice
                    objectName: "adminTemplateTypeField"
                    Layout.fillWidth: true
                    model: screenState.typeOptions
                    textRole: "label"
                    valueRole: "key"
                }
                AppText { text: page.tx("titleFr"); color: Theme.current.secondaryText }
                AppTextField { id: titleFr; objectName: "adminTemplateTitleFr"; Layout.fillWidth: true; accessibleName: page.tx("titleFr") }
                AppText { text: page.tx("titleEn"); color: Theme.current.secondaryText }
                AppTextField { id: titleEn; objectName: "adminTemplateTitleEn"; Layout.fillWidth: true; accessibleName: page.tx("titleEn") }
                AppText { text: page.tx("titleTr"); color: Theme.current.secondaryText }
                AppTextField { id: titleTr; objectName: "adminTemplateTitleTr"; Layout.fillWidth: true; accessibleName: page.tx("titleTr") }
                AppText { text: page.tx("messageFr"); color: Theme.current.secondaryText }
                AdminTextArea { id: messageFr; objectName: "adminTemplateMessageFr"; Layout.fillWidth: true; accessibleName: page.tx("messageFr") }
                AppText { text: page.tx("messageEn"); color: Theme.current.secondaryText }
                AdminTextArea { id: messageEn; objectName: "adminTemplateMessageEn"; Layout.fillWidth: true; accessibleName: page.tx("messageEn") }
                AppText { text: page.tx("messageTr"); color: Theme.current.secondaryText }
                AdminTextArea { id: messageTr; objectName: "adminTemplateMessageTr"; Layout.fillWidth: true; accessibleName: page.tx("messageTr") }
            }
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "adminTemplateCancel"
                text: page.tx("cancel")
                onClicked: templateDialog.close()
            }
            AppTextButton {
                objectName: "adminTemplateSave"
                text: page.tx("save")
                onClicked: screenState.saveTemplate(templateDialog.templateId, {
                    name: nameField.text,
                    type: typeChoice.currentValue === undefined ? "" : typeChoice.currentValue,
                    titleFr: titleFr.text,
                    titleEn: titleEn.text,
                    titleTr: titleTr.text,
                    messageFr: messageFr.text,
                    messageEn: messageEn.text,
                    messageTr: messageTr.text
                })
            }
        }
    }

    AppDialog {
        objectName: "adminSendProgress"
        anchors.centerIn: Overlay.overlay
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: screenState.sending
        contentItem: Column {
            spacing: 16
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: screenState.sending
            }
            AppText {
                objectName: "adminSendProgressText"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: screenState.sendingText
                color: Theme.current.text
            }
        }
    }
}
