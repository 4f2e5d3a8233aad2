import QtQuick
import QtQuick.Layouts
import Zelvo512

// One step of the profile editor: its title, an optional subtitle and the step's fields.
Item {
    id: step
    property string title: ""
    property string subtitle: ""
    default property alias content: fields.data

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 48, 560)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 12

            AppText {
                objectName: "editProfileStepTitle"
                Layout.fillWidth: true
                text: step.title
                textStyle: "headlineSmall"
                family: AppTheme.headingFamily
                font.bold: true
            }
            AppText {
                Layout.fillWidth: true
                visible: step.subtitle !== ""
                text: step.subtitle
                textStyle: "bodyLarge"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
            }
            ColumnLayout {
                id: fields
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
            }
        }
    }
}
