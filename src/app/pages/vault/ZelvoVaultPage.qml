import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The document vault: filters by type, the live list of documents, open and delete.
AppScaffold {
    id: page
    objectName: "zelvoVaultPage"

    // Id of the document whose deletion awaits confirmation: a snapshot arriving while the
    // dialog is open may move the cards, never the document.
    property string pendingDelete: ""

    function tr(key) {
        return Texts.t("ZelvoVaultTranslations", vault.language, key)
    }
    function kindIcon(kind) {
        return kind === "contract" ? "description" : kind === "id" ? "badge" : kind === "receipt" ? "receipt" : "folder"
    }
    function kindColor(kind) {
        return kind === "contract" ? AppTheme.primaryBlue : kind === "id" ? AppTheme.infoBlue
             : kind === "receipt" ? AppTheme.brightGreen : AppTheme.vacantOrange
    }
    // For the delegates.
    function openForm(id) {
        vault.openForm(id)
    }
    function download(documentId) {
        vault.downloadDocument(documentId)
    }
    function saveCopy(documentId) {
        vault.saveDocumentCopy(documentId)
    }
    function askDelete(documentId) {
        page.pendingDelete = documentId
        deleteDialog.open()
    }

    ZelvoVaultPageState {
        id: vault
    }

    appBar.visible: vault.signedIn
    title: page.tr("title")
    titleIcon: "lock"
    titleIconColor: AppTheme.accentAmber
    showBack: true
    popOnBack: false
    onBackClicked: vault.close()

    actions: ToolButton {
        objectName: "vaultAddButton"
        Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "add")
        contentItem: AppIcon { name: "add"; color: Theme.current.appBar.foreground }
        onClicked: vault.openForm("")
    }

    AppText {
        objectName: "vaultSignedOutText"
        visible: !vault.signedIn
        anchors.centerIn: parent
        text: page.tr("noDocuments")
    }

    ColumnLayout {
        anchors.fill: parent
        visible: vault.signedIn
        spacing: 0

        FilterChips {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            objectNamePrefix: "vaultFilter_"
            tabStops: true
            chips: vault.filters
            selectedKey: vault.selectedFilter
            onChosen: key => vault.selectFilter(key)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "vaultLoading"
                anchors.centerIn: parent
                running: vault.loading
                visible: vault.loading
            }

            ColumnLayout {
                objectName: "vaultEmptyState"
                visible: !vault.loading && vault.documents.count === 0
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 12

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "lock"
                    color: AppTheme.withOpacity(AppTheme.accentAmber, 0.6)
                    size: 80
                }
                AppText {
                    objectName: "vaultEmptyTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: "titleMedium"
                    text: vault.emptyTitle
                }
                AppText {
                    objectName: "vaultEmptyDescription"
                    Layout.fillWidth: true
                    visible: vault.showEmptyDescription
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.current.secondaryText
                    text: page.tr("noDocumentsDesc")
                }
            }

            ListView {
                id: list
                objectName: "vaultList"
                anchors.fill: parent
                visible: !vault.loading && vault.documents.count > 0
                model: vault.documents
                clip: true

                delegate: AppCard {
                    id: card
                    required property string rowKey
                    required property string kind
                    required property string name
                    required property string subtitle
                    required property bool hasProperty
                    required property string propertyTitle
                    required property string notes
                    required property int index
                    readonly property var host: page // qmllint disable unqualified
                    objectName: "vaultCard_" + index
                    width: ListView.view.width
                    contentPadding: 12

                    TapHandler {
                        onTapped: card.host.openForm(card.rowKey)
                    }
                    TapTarget {
                        parent: card.background
                        focusRadius: card.look.radius
                        name: card.name
                        description: card.subtitle + (card.hasProperty ? ", " + card.propertyTitle : "")
                        onActivated: card.host.openForm(card.rowKey)
                    }

                    RowLayout {
                        anchors.fill: parent
                        spacing: 12

                        Rectangle {
                            objectName: "vaultTypeTile"
                            property string kind: card.kind
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                            radius: 12
                            color: AppTheme.withOpacity(card.host.kindColor(kind), 0.1)

                            AppIcon {
                                anchors.centerIn: parent
                                name: card.host.kindIcon(card.kind)
                                // Lightened on dark cards, where the primary blue stays under 3:1.
                                color: AppTheme.iconOnTint(card.host.kindColor(card.kind), Theme.current.dark)
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            AppText {
                                objectName: "vaultCardName"
                                Layout.fillWidth: true
                                textStyle: "titleSmall"
                                family: AppTheme.bodyFamily
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                                text: card.name
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8

                                AppText {
                                    objectName: "vaultCardSubtitle"
                                    textStyle: "bodySmall"
                                    family: AppTheme.bodyFamily
                                    wrapMode: Text.NoWrap
                                    text: card.subtitle
                                }
                                AppIcon {
                                    objectName: "vaultCardPropertyIcon"
                                    visible: card.hasProperty
                                    name: "home"
                                    color: AppTheme.accentAmber
                                    size: 14
                                }
                                AppText {
                                    objectName: "vaultCardProperty"
                                    Layout.fillWidth: true
                                    visible: card.hasProperty
                                    textStyle: "bodySmall"
                                    family: AppTheme.bodyFamily
                                    color: Theme.current.accentText
                                    elide: Text.ElideRight
                                    wrapMode: Text.NoWrap
                                    maximumLineCount: 1
                                    text: card.propertyTitle
                                }
                            }
                            AppText {
                                objectName: "vaultCardNotes"
                                Layout.fillWidth: true
                                visible: card.notes !== ""
                                textStyle: "bodySmall"
                                family: AppTheme.bodyFamily
                                color: Theme.current.secondaryText
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                                maximumLineCount: 1
                                text: card.notes
                            }
                        }

                        ToolButton {
                            objectName: "vaultCardMenu"
                            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "moreActions")
                            contentItem: AppIcon { name: "more_vert"; color: Theme.current.text }
                            onClicked: menu.open()

                            AppMenu {
                                id: menu
                                MenuItem {
                                    id: downloadItem
                                    objectName: "vaultDownload"
                                    text: card.host.tr("download")
                                    onTriggered: card.host.download(card.rowKey)
                                    contentItem: Row {
                                        spacing: 12
                                        leftPadding: 4
                                        AppIcon { name: "download"; color: AppTheme.accentAmber; size: 20; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: downloadItem.text
                                            font: downloadItem.font
                                            color: Theme.current.text
                                        }
                                    }
                                }
                                MenuItem {
                                    id: saveCopyItem
                                    objectName: "vaultSaveCopy"
                                    text: card.host.tr("saveCopy")
                                    onTriggered: card.host.saveCopy(card.rowKey)
                                    contentItem: Row {
                                        spacing: 12
                                        leftPadding: 4
                                        AppIcon { name: "save_alt"; color: AppTheme.accentAmber; size: 20; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: saveCopyItem.text
                                            font: saveCopyItem.font
                                            color: Theme.current.text
                                        }
                                    }
                                }
                                MenuItem {
                                    id: deleteItem
                                    objectName: "vaultDelete"
                                    text: card.host.tr("delete")
                                    onTriggered: card.host.askDelete(card.rowKey)
                                    contentItem: Row {
                                        spacing: 12
                                        leftPadding: 4
                                        AppIcon { name: "delete"; color: AppTheme.errorRed; size: 20; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: deleteItem.text
                                            font: deleteItem.font
                                            color: Theme.current.errorText
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // Pulled past the top (drag, wheel) or F5: the list is read anew.
            PullRefresh {
                target: list
                onRefresh: vault.refresh()
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "vaultDeleteDialog"
        anchors.centerIn: Overlay.overlay
        modal: true
        // A set width: a wrapping text sized from the dialog's own implicit width loops.
        width: Math.min(page.width - 48, 400)
        title: page.tr("deleteDocument")

        AppText {
            text: page.tr("deleteConfirmation")
            width: deleteDialog.availableWidth
        }

        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            AppTextButton {
                objectName: "vaultDeleteCancel"
                text: page.tr("cancel")
                onClicked: deleteDialog.reject()
            }
            AppTextButton {
                objectName: "vaultDeleteConfirm"
                text: page.tr("delete")
                textColor: Theme.current.errorText
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: vault.deleteDocument(page.pendingDelete)
    }
}
