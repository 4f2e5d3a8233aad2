import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// One tenant: photo, name and detail cards, with edit and delete.
AppScaffold {
    id: page
    objectName: "tenantDetailPage"
    property string tenantId: ""

    TenantDetailPageState {
        id: screenState
        tenantId: page.tenantId
    }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("TenantsTranslations", screenState.language, key) }
    function icon(kind) {
        const icons = { phone: "phone", email: "email", identity: "badge", nationality: "public", property: "home",
                        notes: "note", created: "calendar_today", updated: "update" }
        return icons[kind] || ""
    }

    transparent: true
    title: screenState.found && !screenState.loading ? page.tr("tenantDetails") : ""
    showBack: true
    actions: [
        ToolButton {
            objectName: "editTenantButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "edit")
            visible: screenState.found && !screenState.loading
            contentItem: AppIcon { name: "edit"; color: page.appBar.foreground }
            onClicked: screenState.edit()
        },
        ToolButton {
            objectName: "deleteTenantButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "delete")
            visible: screenState.found && !screenState.loading
            contentItem: AppIcon { name: "delete"; color: page.appBar.foreground }
            onClicked: deleteDialog.open()
        }
    ]

    Item {
        anchors.fill: parent

        BusyIndicator {
            objectName: "detailLoading"
            anchors.centerIn: parent
            visible: screenState.loading
            running: visible
        }
        AppText {
            objectName: "tenantNotFound"
            anchors.centerIn: parent
            visible: !screenState.loading && !screenState.found
            text: page.tr("noTenantsFound")
        }
        Flickable {
            anchors.fill: parent
            visible: !screenState.loading && screenState.found
            contentHeight: body.implicitHeight + 48
            clip: true
            ColumnLayout {
                id: body
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 12
                TenantPhotoCircle {
                    Layout.alignment: Qt.AlignHCenter
                    address: screenState.photoUrl
                    description: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "photoOf").arg(screenState.fullName)
                }
                AppText {
                    objectName: "tenantName"
                    Layout.alignment: Qt.AlignHCenter
                    text: screenState.fullName
                    textStyle: "headlineSmall"
                    font.weight: Font.Bold
                }
                Repeater {
                    model: screenState.cards
                    // qmllint disable unqualified
                    delegate: AppCard {
                        id: card
                        required property string kind
                        required property string label
                        required property string value
                        objectName: "detailCard_" + kind
                        Layout.fillWidth: true
                        contentPadding: 12
                        Row {
                            spacing: 12
                            AppIcon {
                                name: page.icon(card.kind)
                                color: AppTheme.accentAmber
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Column {
                                AppText {
                                    text: card.label
                                    color: Theme.current.secondaryText
                                    font.pixelSize: 12
                                }
                                AppText {
                                    objectName: "detailValue_" + card.kind
                                    text: card.value
                                    font.weight: Font.Bold
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "deleteTenantDialog"
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(page.width - 48, 400)
        title: page.tr("deleteTenant")
        contentItem: AppText {
            width: deleteDialog.availableWidth
            text: page.tr("deleteConfirmation")
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            AppTextButton {
                objectName: "deleteNo"
                text: page.tr("no")
                onClicked: { deleteDialog.close(); screenState.answerDelete(false) }
            }
            AppTextButton {
                objectName: "deleteYes"
                text: page.tr("yes")
                textColor: Theme.current.errorText
                onClicked: { deleteDialog.close(); screenState.answerDelete(true) }
            }
        }
    }
}
