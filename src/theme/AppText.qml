import QtQuick
import Zelvo512

// A text in one of the theme's fifteen styles ("bodyMedium" by default); `family` overrides the
// style's family (AppTheme.bodyFamily for body texts, AppTheme.headingFamily for headings).
Text {
    id: control
    property string textStyle: "bodyMedium"
    property string family: ""
    readonly property textStyle look: Theme.current.textTheme[textStyle]

    font.family: family !== "" ? family : look.font.family
    font.pixelSize: look.font.pixelSize
    font.weight: look.font.weight
    font.letterSpacing: look.font.letterSpacing
    color: look.color
    lineHeightMode: Text.FixedHeight
    lineHeight: look.lineHeight
    wrapMode: Text.Wrap
}
