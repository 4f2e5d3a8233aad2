pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// What the system records about this computer, with copy buttons and a refresh.
Item {
    id: page
    objectName: "deviceInfoPage"

    DeviceInfoPageState { id: screenState }
    readonly property alias screenState: screenState

    function tr(key) { return Texts.t("DeviceInfoTranslations", screenState.language, key) }

    ReadingPage {
        id: frame
        anchors.fill: parent
        title: page.tr("title")
        spacing: 16
        actions: [
            ToolButton {
                objectName: "deviceInfoRefresh"
                Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "refresh")
                enabled: !screenState.refreshing
                onClicked: screenState.refresh()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !screenState.refreshing
                        name: "refresh"
                        color: Theme.current.appBar.foreground
                        size: 24
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: screenState.refreshing
                        running: visible
                    }
                }
            }
        ]

        BusyIndicator {
            objectName: "deviceInfoLoading"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 80
            visible: screenState.loading
            running: visible
        }

        Rectangle {
            objectName: "deviceInfoBanner"
            visible: !screenState.loading
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 32
            radius: 12
            color: AppTheme.withOpacity(AppTheme.primaryBlue, Theme.current.dark ? 0.35 : 0.1)
            border.color: AppTheme.withOpacity(AppTheme.primaryBlue, 0.4)
            RowLayout {
                id: bannerRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 16
                spacing: 12
                AppIcon { name: "info"; color: Theme.current.accentText; size: 24 }
                AppText {
                    Layout.fillWidth: true
                    text: page.tr("autoUpdateDesc")
                    family: AppTheme.bodyFamily
                }
            }
        }

        Repeater {
            model: screenState.loading ? null : screenState.cards
            delegate: Rectangle {
                id: card
                required property string key
                required property string label
                required property string icon
                required property string value
                required property bool copyable
                required property int lines
                required property int index
                objectName: "deviceInfoCard_" + key
                Layout.fillWidth: true
                implicitHeight: cardColumn.implicitHeight + 32
                radius: 12
                color: Theme.current.colorScheme.surface
                border.color: Theme.current.border

                ColumnLayout {
                    id: cardColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 16
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        AppIcon { name: card.icon; color: Theme.current.accentText; size: 22 }
                        AppText {
                            Layout.fillWidth: true
                            text: card.label
                            textStyle: "labelMedium"
                            family: AppTheme.bodyFamily
                            color: Theme.current.secondaryText
                        }
                        ToolButton {
                            objectName: "deviceInfoCopy_" + card.key
                            Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "copy") + ": " + card.label
                            visible: card.copyable
                            onClicked: screenState.copy(card.index)
                            contentItem: AppIcon { name: "content_copy"; color: Theme.current.accentText; size: 20 }
                        }
                    }
                    AppText {
                        objectName: "deviceInfoValue_" + card.key
                        Layout.fillWidth: true
                        text: card.value
                        textStyle: "titleMedium"
                        family: AppTheme.bodyFamily
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: card.lines
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
