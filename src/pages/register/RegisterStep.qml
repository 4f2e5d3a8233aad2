import QtQuick
import QtQuick.Layouts
import Zelvo512

// One step of the registration: a large icon, the title, the description and the step's input.
Item {
    id: step
    property string icon: ""
    property string title: ""
    property string description: ""
    default property alias content: inputs.data

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 48, 480)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 96
                implicitHeight: 96
                radius: 48
                color: AppTheme.accentTint
                border.color: AppTheme.accentAmber
                border.width: 2
                AppIcon {
                    anchors.centerIn: parent
                    name: step.icon
                    filled: step.icon !== "mail" && step.icon !== "lock"
                    size: 48
                    // The amber itself is too pale on its own tint in the light theme.
                    color: Theme.current.dark ? AppTheme.accentAmber : Theme.current.accentText
                }
            }
            AppText {
                objectName: "registerStepTitle"
                Layout.fillWidth: true
                text: step.title
                textStyle: "headlineMedium"
                family: AppTheme.headingFamily
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            AppText {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                text: step.description
                textStyle: "bodyLarge"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
                horizontalAlignment: Text.AlignHCenter
            }
            ColumnLayout {
                id: inputs
                Layout.fillWidth: true
                spacing: 12
            }
        }
    }
}
