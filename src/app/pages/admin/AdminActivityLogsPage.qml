import QtQuick
import QtQuick.Layouts
import Zelvo512

// The console's activity logs: the chips, and the notice that logs are not recorded yet.
Item {
    id: page
    objectName: "adminActivityLogsPage"

    AdminActivityLogsPageState { id: screenState }
    readonly property alias screenState: screenState

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        AppText {
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 0
            text: page.tx("activityLogsTitle")
            family: AppTheme.headingFamily
            font.pixelSize: 28
            font.weight: Font.Bold
            color: Theme.current.text
        }
        FilterChips {
            Layout.fillWidth: true
            objectNamePrefix: "adminLogsFilter_"
            chips: screenState.chips
            selectedKey: screenState.selectedLogType
            onChosen: key => screenState.selectLogType(key)
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 480)
                spacing: 12
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "history"
                    size: 80
                    color: Theme.current.emptyIcon
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.tx("logsInProgress")
                    textStyle: "titleMedium"
                    color: Theme.current.text
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.tx("logsSoon")
                    color: Theme.current.secondaryText
                }
            }
        }
    }
}
