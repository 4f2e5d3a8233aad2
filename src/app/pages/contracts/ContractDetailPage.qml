import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// One lease in full: its badge and detail cards, with edit and end while it runs, and delete.
AppScaffold {
    id: page
    objectName: "contractDetailPage"
    property string contractId: ""

    ContractDetailPageState {
        id: screenState
        contractId: page.contractId
    }
    readonly property alias screenState: screenState

    function tr(key) { return screenState.language !== "" ? screenState.t(key) : "" }

    title: !screenState.loading && screenState.found ? page.tr("contractDetails") : ""
    showBack: true

    actions: [
        ToolButton {
            objectName: "editContractButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "edit")
            visible: !screenState.loading && screenState.active
            contentItem: AppIcon { name: "edit"; color: Theme.current.appBar.foreground }
            onClicked: screenState.editContract()
        },
        ToolButton {
            objectName: "endContractButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "endLease")
            visible: !screenState.loading && screenState.active
            enabled: !screenState.busy
            contentItem: AppIcon { name: "stop"; color: Theme.current.appBar.foreground }
            onClicked: endDialog.open()
        },
        ToolButton {
            objectName: "deleteContractButton"
            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "delete")
            visible: !screenState.loading && screenState.found
            enabled: !screenState.busy
            contentItem: AppIcon { name: "delete"; color: Theme.current.appBar.foreground }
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
            objectName: "contractNotFound"
            anchors.centerIn: parent
            visible: !screenState.loading && !screenState.found
            text: page.tr("noContractsFound")
        }

        Flickable {
            anchors.fill: parent
            visible: !screenState.loading && screenState.found
            contentHeight: details.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: details
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                ContractStatusBadge {
                    objectName: "detailBadge"
                    Layout.alignment: Qt.AlignHCenter
                    text: screenState.badgeText
                    tint: screenState.badgeColor
                }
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
                        implicitHeight: detailRow.implicitHeight + 24
                        radius: 12
                        color: Theme.current.colorScheme.surface
                        border.color: Theme.current.border
                        RowLayout {
                            id: detailRow
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 12
                            AppIcon { name: detailCard.icon; size: 22; color: AppTheme.accentAmber }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                AppText {
                                    text: detailCard.label
                                    color: Theme.current.secondaryText
                                    font.pixelSize: 12
                                }
                                AppText {
                                    objectName: "detailValue"
                                    Layout.fillWidth: true
                                    text: detailCard.value
                                    wrapMode: Text.Wrap
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ContractConfirmDialog {
        id: endDialog
        objectName: "endContractDialog"
        buttonPrefix: "end"
        title: page.tr("endContract")
        question: page.tr("endConfirmation")
        noText: page.tr("no")
        yesText: page.tr("yes")
        onConfirmed: screenState.endConfirmed()
    }
    ContractConfirmDialog {
        id: deleteDialog
        objectName: "deleteContractDialog"
        buttonPrefix: "delete"
        title: page.tr("deleteContract")
        question: page.tr("deleteConfirmation")
        noText: page.tr("no")
        yesText: page.tr("yes")
        onConfirmed: screenState.deleteConfirmed()
    }
}
