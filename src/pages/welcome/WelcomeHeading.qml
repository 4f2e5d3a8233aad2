import QtQuick
import QtQuick.Layouts
import Zelvo512

// A step's title and description: Space Grotesk and Outfit on the first three steps (`plain`),
// the theme's display and body styles on the last two.
ColumnLayout {
    id: heading
    property string title: ""
    property string description: ""
    property bool plain: true
    property int titleSize: 32
    property color textColor: Theme.current.brandInk

    Layout.fillWidth: true
    spacing: 12

    Text {
        objectName: "welcomeStepTitle"
        Layout.fillWidth: true
        text: heading.title
        color: heading.textColor
        font.family: heading.plain ? AppTheme.headingFamily : Theme.current.textTheme.displayMedium.font.family
        font.pixelSize: heading.titleSize
        font.weight: heading.plain ? Font.Bold : Font.ExtraBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "welcomeStepDescription"
        visible: heading.description !== ""
        Layout.fillWidth: true
        text: heading.description
        color: heading.textColor
        opacity: heading.plain ? (Theme.current.dark ? 0.7 : 0.8) : 0.85
        font.family: heading.plain ? AppTheme.bodyFamily : Theme.current.textTheme.bodyLarge.font.family
        font.pixelSize: 16
        lineHeight: heading.plain ? 1.2 : 1.6
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
