import QtQuick
import QtQuick.Layouts
import Zelvo512

// One step of the profile editor: its title, an optional subtitle and the step's fields; with
// `headerBelow`, the fields come first and the centred title and subtitle under them.
Item {
    id: step
    property string title: ""
    property string subtitle: ""
    property bool headerBelow: false
    default property alias content: fields.data

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        GridLayout {
            id: column
            width: Math.min(scroller.width - 48, 560)
            x: (scroller.width - width) / 2
            y: 24
            columns: 1
            rowSpacing: 12

            AppText {
                objectName: "editProfileStepTitle"
                Layout.row: step.headerBelow ? 1 : 0
                Layout.fillWidth: true
                horizontalAlignment: step.headerBelow ? Text.AlignHCenter : Text.AlignLeft
                text: step.title
                textStyle: "headlineSmall"
                family: AppTheme.headingFamily
                font.bold: true
            }
            AppText {
                Layout.row: step.headerBelow ? 2 : 1
                Layout.fillWidth: true
                horizontalAlignment: step.headerBelow ? Text.AlignHCenter : Text.AlignLeft
                visible: step.subtitle !== ""
                text: step.subtitle
                textStyle: "bodyLarge"
                family: AppTheme.bodyFamily
                color: Theme.current.secondaryText
            }
            ColumnLayout {
                id: fields
                Layout.row: step.headerBelow ? 0 : 2
                Layout.fillWidth: true
                // Fields of a fixed width would otherwise narrow the column to theirs.
                Layout.maximumWidth: column.width
                Layout.topMargin: step.headerBelow ? 0 : 8
                spacing: 12
            }
        }
    }
}
