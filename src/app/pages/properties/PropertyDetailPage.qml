import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// One property in full, live: photos, header, address, detail cards, tenant, next due date, notes
// and dates; edit and delete in the title bar.
AppScaffold {
    id: page
    objectName: "propertyDetailPage"
    property string propertyId: ""

    PropertyDetailPageState {
        id: screenState
        propertyId: page.propertyId
    }
    readonly property alias screenState: screenState
    readonly property propertyView view: screenState.view
    readonly property bool shown: screenState.signedIn && !screenState.loading && !screenState.notFound

    function tr(key) { return Texts.t("PropertiesTranslations", screenState.language, key) }

    title: page.tr("propertyDetails")
    showBack: true
    actions: [
        ToolButton {
            objectName: "editPropertyButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "edit")
            visible: page.shown
                contentItem: PropertyIcon { name: "edit"; color: AppTheme.inkOnFill }
            onClicked: screenState.editProperty()
        },
        ToolButton {
            objectName: "deletePropertyButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "delete")
            visible: page.shown
            enabled: !screenState.deleting
            // Red keeps its contrast on the dark bar only; on the blue one it speaks as the edit beside it.
            contentItem: PropertyIcon { name: "delete"; color: Theme.current.dark ? AppTheme.errorRed : AppTheme.inkOnFill }
            onClicked: deleteDialog.open()
        }
    ]

    Item {
        anchors.fill: parent

        BusyIndicator {
            objectName: "detailLoading"
            anchors.centerIn: parent
            visible: screenState.signedIn && screenState.loading
            running: visible
        }
        AppText {
            objectName: "detailNotFound"
            anchors.centerIn: parent
            visible: !screenState.signedIn || screenState.notFound
            text: page.tr("noPropertiesFound")
        }

        Flickable {
            anchors.fill: parent
            visible: page.shown
            contentHeight: content.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: content
                width: parent.width
                spacing: 16

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 250

                    SwipeView {
                        id: photoPager
                        objectName: "photoPager"
                        anchors.fill: parent
                        visible: page.view.images.length > 0
                        clip: true
                        Repeater {
                            model: page.view.images
                            delegate: Rectangle {
                                id: photoPage
                                required property string modelData
                                // Typed, so that the linter checks the fields read off it below.
                                readonly property propertyView view: page.view // qmllint disable unqualified
                                objectName: "photoPage"
                                color: AppTheme.accentFaint
                                AppImage {
                                    id: photo
                                    anchors.fill: parent
                                    source: StoredImages.source(photoPage.modelData)
                                    description: photo.describe("propertyPhoto")
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
                                BusyIndicator {
                                    anchors.centerIn: parent
                                    visible: photo.status === Image.Loading
                                    running: visible
                                    Material.accent: AppTheme.accentAmber
                                }
                                PropertyIcon {
                                    anchors.centerIn: parent
                                    visible: photo.status === Image.Error
                                    name: photoPage.view.typeIcon || "apartment"
                                    size: 72
                                    color: AppTheme.accentAmber
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "photoBand"
                        anchors.fill: parent
                        visible: !photoPager.visible
                        color: AppTheme.accentFaint
                        PropertyIcon {
                            anchors.centerIn: parent
                            name: page.view.typeIcon || "apartment"
                            size: 80
                            color: Theme.current.accentText
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    AppText {
                        objectName: "detailTitle"
                        Layout.fillWidth: true
                        text: page.view.title
                        textStyle: "headlineSmall"
                        font.weight: Font.Bold
                    }
                    PropertyStatusBadge {
                        objectName: "detailStatus"
                        occupied: page.view.occupied
                        text: page.view.statusText
                    }
                }

                AppText {
                    objectName: "detailAddress"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    text: page.view.addressLine
                    color: Theme.current.secondaryText
                }

                GridLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: screenState.details
                        delegate: Rectangle {
                            id: detailCard
                            required property string key
                            required property string label
                            required property string value
                            required property string icon
                            objectName: "detail_" + key
                            Layout.fillWidth: true
                            implicitHeight: 64
                            radius: 12
                            color: Theme.current.colorScheme.surface
                            border.color: Theme.current.border
                            RowLayout {
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 10
                                Rectangle {
                                    Layout.preferredWidth: 40
                                    Layout.preferredHeight: 40
                                    radius: 10
                                    color: AppTheme.accentTint
                                    PropertyIcon {
                                        anchors.centerIn: parent
                                        name: detailCard.icon
                                        size: 22
                                        color: AppTheme.accentAmber
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    AppText {
                                        text: detailCard.label
                                        font.pixelSize: 12
                                        color: Theme.current.secondaryText
                                    }
                                    AppText {
                                        objectName: "detailValue"
                                        Layout.fillWidth: true
                                        text: detailCard.value
                                        font.weight: Font.Bold
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }

                PropertyInfoBox {
                    objectName: "detailTenantBox"
                    valueObjectName: "detailTenant"
                    visible: page.view.showTenant
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    icon: "person"
                    label: page.tr("currentTenant")
                    value: page.view.tenantName
                }
                PropertyInfoBox {
                    objectName: "detailDueBox"
                    valueObjectName: "detailDueText"
                    visible: page.view.showDue
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    icon: "calendar_today"
                    label: page.tr("nextPayment")
                    value: page.view.dueText
                    tone: PropertyDueColors.tone(page.view.dueKind)
                }

                ColumnLayout {
                    objectName: "detailNotes"
                    visible: screenState.notes !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 8
                    AppText { text: page.tr("notes"); textStyle: "titleMedium"; font.weight: Font.Bold }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: notesText.implicitHeight + 24
                        radius: 12
                        color: "transparent"
                        border.color: Theme.current.border
                        AppText {
                            id: notesText
                            anchors.fill: parent
                            anchors.margins: 12
                            text: screenState.notes
                        }
                    }
                }

                RowLayout {
                    objectName: "detailCreatedRow"
                    visible: screenState.createdText !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    AppText { Layout.fillWidth: true; text: page.tr("createdAt"); color: Theme.current.secondaryText }
                    AppText { objectName: "detailCreated"; text: screenState.createdText }
                }
                RowLayout {
                    objectName: "detailUpdatedRow"
                    visible: screenState.updatedText !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    AppText { Layout.fillWidth: true; text: page.tr("updatedAt"); color: Theme.current.secondaryText }
                    AppText { objectName: "detailUpdated"; text: screenState.updatedText }
                }
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // A set width: a wrapping text sized from the dialog's own implicit width loops.
        width: Math.min(parent.width - 48, 400)
        title: page.tr("deleteProperty")
        AppText {
            width: deleteDialog.availableWidth
            text: page.tr("deleteConfirmation")
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteNo"
                text: page.tr("no")
                flat: true
                onClicked: deleteDialog.close()
            }
            Button {
                objectName: "deleteYes"
                text: page.tr("yes")
                flat: true
                Material.foreground: Theme.current.errorText
                onClicked: {
                    deleteDialog.close()
                    screenState.deleteConfirmed()
                }
            }
        }
    }
}
