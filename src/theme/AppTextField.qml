import QtQuick
import QtQuick.Controls
import Zelvo512

// An input field filled with the surface colour, a thin border, and a primary-blue border 2 wide
// while it has the focus; corner radius 12. A field reached with Tab scrolls into view.
TextField {
    id: control
    readonly property inputTheme look: Theme.current.input
    // A screen reader names the field by its hint; a labelled field is named by its label. (Its
    // accessible interface reads this even while the field hides its text.)
    property string accessibleName: placeholderText
    Accessible.name: accessibleName
    // The error said about it (an AppText's errorOf sets it), else its hint where that is not its name.
    property string errorText: ""
    readonly property string accessibleDescription: errorText !== "" ? errorText
                                                                     : placeholderText === accessibleName ? "" : placeholderText
    Accessible.description: accessibleDescription

    function revealInFlickable() {
        for (let p = control.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.contentHeight === undefined || p.flickableDirection === undefined)
                continue
            const top = control.mapToItem(p.contentItem, 0, 0).y
            const margin = 16
            let y = p.contentY
            if (top - margin < y)
                y = top - margin
            else if (top + control.height + margin > y + p.height)
                y = top + control.height + margin - p.height
            p.contentY = Math.max(0, Math.min(y, Math.max(0, p.contentHeight - p.height)))
            return
        }
    }
    onActiveFocusChanged: if (activeFocus) revealInFlickable()

    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    color: Theme.current.text
    placeholderTextColor: Theme.current.secondaryText

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 52
        radius: control.look.radius
        color: control.look.fill
        border.color: control.activeFocus ? control.look.focusedBorderColor
                                          : (control.enabled ? control.look.enabledBorderColor : control.look.borderColor)
        border.width: control.activeFocus ? control.look.focusedBorderWidth : control.look.borderWidth
    }
}
