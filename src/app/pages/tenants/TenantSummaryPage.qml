import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// The read-only page about one tenant: header, then the property, lease, payment and document
// sections, which wait for the leases.
AppScaffold {
    id: page
    objectName: "tenantSummaryPage"
    property string tenantId: ""

    title: screenState.title
    showBack: true

    TenantSummaryPageState {
        id: screenState
        tenantId: page.tenantId
    }
    readonly property alias screenState: screenState

    function label(key) { return Texts.t("TenantDetailTranslations", screenState.language, key) }

    component InfoRow: RowLayout {
        id: infoRow
        property string label: ""
        property string value: ""
        property string valueObjectName: ""
        Layout.fillWidth: true
        AppText { text: infoRow.label; color: Theme.current.secondaryText }
        Item { Layout.fillWidth: true }
        AppText { objectName: infoRow.valueObjectName; text: infoRow.value; font.weight: Font.Bold }
    }
    component Section: AppCard {
        id: section
        property string heading: ""
        property string icon: ""
        default property alias rows: rowsColumn.data
        Layout.fillWidth: true
        contentPadding: 12
        ColumnLayout {
            id: rowsColumn
            width: section.availableWidth
            spacing: 8
            Row {
                spacing: 8
                AppIcon {
                    visible: section.icon !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    name: section.icon
                    color: AppTheme.accentAmber
                    size: 20
                }
                AppText { text: section.heading; textStyle: "titleMedium" }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "summaryLoading"
                anchors.centerIn: parent
                visible: screenState.status === "loading"
                running: visible
            }
            Column {
                anchors.centerIn: parent
                visible: screenState.status === "error" || screenState.status === "missing"
                spacing: 8
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: screenState.status === "error" ? "error_outline" : "person_off"
                    color: screenState.status === "error" ? AppTheme.errorRed : Theme.current.secondaryText
                    size: 64
                }
                AppText {
                    objectName: "summaryMessage"
                    text: screenState.status === "error" ? "Erreur lors du chargement du locataire" : "Locataire introuvable"
                }
            }
            Flickable {
                anchors.fill: parent
                visible: screenState.status === "shown"
                contentHeight: sections.implicitHeight + 32
                clip: true
                ColumnLayout {
                    id: sections
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    Rectangle {
                        objectName: "summaryHeader"
                        Layout.fillWidth: true
                        implicitHeight: header.implicitHeight + 40
                        radius: 20
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: AppTheme.primaryBlue }
                            GradientStop { position: 1.0; color: AppTheme.deepTone(AppTheme.primaryBlue) }
                        }
                        Column {
                            id: header
                            anchors.centerIn: parent
                            spacing: 6
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 72
                                height: 72
                                radius: 36
                                color: AppTheme.inkOnFillTint
                                AppIcon { anchors.centerIn: parent; name: "person"; color: AppTheme.inkOnFill; size: 40 }
                            }
                            AppText {
                                objectName: "summaryName"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: screenState.fullName
                                color: AppTheme.inkOnFill
                                font.pixelSize: 24
                                font.weight: Font.Bold
                            }
                            AppText {
                                objectName: "summaryEmail"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: screenState.email !== ""
                                text: screenState.email
                                color: AppTheme.inkOnFill
                            }
                            AppText {
                                objectName: "summaryPhone"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: screenState.phone
                                color: AppTheme.inkOnFill
                            }
                        }
                    }
                    Section {
                        heading: page.label("healthScore")
                        AppText { text: "Cette fonctionnalité sera disponible avec les contrats" }
                    }
                    Section {
                        heading: page.label("property")
                        icon: "home"
                        InfoRow { label: page.label("address"); value: screenState.addressText; valueObjectName: "summaryAddress" }
                        InfoRow { label: page.label("monthlyRent"); value: "N/A - Géré par les contrats" }
                    }
                    Section {
                        heading: page.label("contract")
                        icon: "description"
                        InfoRow { label: page.label("start"); value: "N/A - Géré par les contrats" }
                        InfoRow { label: page.label("end"); value: "N/A - Géré par les contrats" }
                    }
                    Section {
                        heading: page.label("paymentHistory")
                        AppText { text: "Les paiements seront gérés par les contrats" }
                    }
                    Section {
                        heading: page.label("documents")
                        AppText { text: "Les documents seront gérés par les contrats" }
                    }
                }
            }
        }
    }
}
