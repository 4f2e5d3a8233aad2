import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// One property of the list: thumbnail, title and type, status, rooms, area and rent, and for an
// occupied property its tenant and next rent due date.
Item {
    id: card
    required property string rowKey
    required property string title
    required property string typeIcon
    required property string typeLabel
    required property bool occupied
    required property string statusText
    required property string firstImage
    required property string roomsText
    required property string areaText
    required property string rentText
    required property bool showTenant
    required property string tenantName
    required property bool showDue
    required property string dueText
    required property string dueKind
    property string language: "fr"
    signal opened()

    function tr(key) { return Texts.t("PropertiesTranslations", card.language, key) }

    objectName: "propertyCard_" + card.rowKey
    implicitHeight: pane.implicitHeight

    AppCard {
    id: pane
    anchors.left: parent.left
    anchors.right: parent.right
    contentPadding: 12

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
                radius: 12
                clip: true
                color: AppTheme.accentTint
                AppImage {
                    id: thumbnail
                    objectName: "cardThumbnail"
                    description: describe("photoOf", card.title)
                    anchors.fill: parent
                    visible: card.firstImage !== "" && status === Image.Ready
                    source: StoredImages.source(card.firstImage)
                    sourceSize.width: 120
                    sourceSize.height: 120
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: thumbnail.status === Image.Loading
                    running: visible
                    Material.accent: AppTheme.accentAmber
                }
                PropertyIcon {
                    objectName: "cardTypeIcon"
                    anchors.centerIn: parent
                    visible: !thumbnail.visible && thumbnail.status !== Image.Loading
                    name: card.typeIcon
                    color: AppTheme.accentAmber
                    size: 30
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                AppText {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textStyle: "titleMedium"
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                RowLayout {
                    spacing: 4
                    PropertyIcon { name: card.typeIcon; size: 14; color: Theme.current.secondaryText }
                    AppText {
                        objectName: "cardType"
                        text: card.typeLabel
                        color: Theme.current.secondaryText
                        font.pixelSize: 12
                    }
                }
            }

            PropertyStatusBadge {
                objectName: "cardStatus"
                occupied: card.occupied
                text: card.statusText
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            PropertyIcon { name: "bed"; size: 16; color: Theme.current.secondaryText }
            AppText {
                objectName: "cardRooms"
                text: card.roomsText + " " + card.tr("rooms")
            }
            Item { Layout.preferredWidth: 8 }
            PropertyIcon { name: "ruler"; size: 16; color: Theme.current.secondaryText }
            AppText {
                objectName: "cardArea"
                text: card.areaText
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 0
                AppText {
                    objectName: "cardRent"
                    Layout.alignment: Qt.AlignRight
                    text: card.rentText
                    color: Theme.current.accentText
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                AppText {
                    Layout.alignment: Qt.AlignRight
                    text: "/" + card.tr("month")
                    color: Theme.current.secondaryText
                    font.pixelSize: 12
                }
            }
        }

        Rectangle {
            objectName: "cardTenantBox"
            visible: card.showTenant
            Layout.fillWidth: true
            implicitHeight: tenantRow.implicitHeight + 16
            radius: 10
            color: AppTheme.withOpacity(Theme.current.colorScheme.primary, 0.08)
            RowLayout {
                id: tenantRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                PropertyIcon { name: "person"; size: 18; color: Theme.current.colorScheme.primary }
                AppText {
                    objectName: "cardTenant"
                    Layout.fillWidth: true
                    text: card.tr("currentTenant") + ": " + card.tenantName
                    elide: Text.ElideRight
                }
            }
        }

        PropertyInfoBox {
            objectName: "cardDueBox"
            valueObjectName: "cardDueText"
            visible: card.showDue
            Layout.fillWidth: true
            icon: "calendar_today"
            label: card.tr("nextPayment")
            value: card.dueText
            tone: PropertyDueColors.tone(card.dueKind)
        }
    }
    }
    // Above the card's content, so that a tap anywhere on the card opens it.
    MouseArea {
        anchors.fill: parent
        onClicked: card.opened()
    }
    TapTarget {
        // Over the card as it is drawn, inside its margins.
        anchors.fill: pane
        anchors.leftMargin: pane.look.horizontalMargin
        anchors.rightMargin: pane.look.horizontalMargin
        anchors.topMargin: pane.look.verticalMargin
        anchors.bottomMargin: pane.look.verticalMargin
        focusRadius: pane.look.radius
        name: card.title
        description: card.typeLabel + ", " + card.statusText
        onActivated: card.opened()
    }
}
