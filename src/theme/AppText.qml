import QtQuick
import Zelvo512

// A text in one of the theme's fifteen styles ("bodyMedium" by default), set as the screens set
// their texts: body and label styles in Outfit, titles, headlines and displays in Space Grotesk;
// `family` overrides that. Plain text: names, titles and messages are shown as typed, never read
// as markup (an `<img>` in a name would otherwise be fetched).
Text {
    id: control
    property string textStyle: "bodyMedium"
    property string family: ""
    readonly property textStyle look: Theme.current.textTheme[textStyle]
    // An error under a field (`errorOf`, the field it is about) or on its own (`alert`): a screen
    // reader says it as it appears, and describes the field by it while it shows.
    property Item errorOf: null
    property bool alert: errorOf !== null
    readonly property string said: alert && visible ? text : ""
    onSaidChanged: {
        if (errorOf && "errorText" in errorOf)
            errorOf["errorText"] = said
        if (said !== "")
            AccessibleAnnouncer.shown(control)
    }
    Accessible.role: alert ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: text

    font.family: family !== "" ? family
                               : (textStyle.startsWith("body") || textStyle.startsWith("label")) ? AppTheme.bodyFamily
                               : AppTheme.headingFamily
    font.pixelSize: look.font.pixelSize
    font.weight: look.font.weight
    font.letterSpacing: look.font.letterSpacing
    color: look.color
    lineHeightMode: Text.FixedHeight
    lineHeight: look.lineHeight
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
}
