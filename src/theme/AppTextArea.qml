import QtQuick
import QtQuick.Controls
import Zelvo512

// A multi-line input in the input fields' look: surface fill, thin border, a primary-blue border
// 2 wide while it has the focus, the text inset from the border. Tab and Shift+Tab move to the next and previous field instead of
// typing a tab, so that Tab walks a form.
TextArea {
    id: area
    readonly property inputTheme look: Theme.current.input
    // A screen reader names the field by its hint unless the form names it by its label.
    property string accessibleName: placeholderText
    Accessible.name: accessibleName
    // Reached with Tab, it scrolls into view in the page that holds it.
    onActiveFocusChanged: {
        if (!activeFocus)
            return
        for (let p = area.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.contentHeight === undefined || p.flickableDirection === undefined)
                continue
            const top = area.mapToItem(p.contentItem, 0, 0).y
            const margin = 16
            let y = p.contentY
            if (top - margin < y)
                y = top - margin
            else if (top + area.height + margin > y + p.height)
                y = top + area.height + margin - p.height
            p.contentY = Math.max(0, Math.min(y, Math.max(0, p.contentHeight - p.height)))
            return
        }
    }
    // The error said about it (an AppText's errorOf sets it) describes it while it shows.
    property string errorText: ""
    Accessible.description: errorText !== "" ? errorText : placeholderText === accessibleName ? "" : placeholderText

    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    color: Theme.current.text
    placeholderTextColor: Theme.current.secondaryText
    wrapMode: TextEdit.Wrap

    Keys.onTabPressed: event => {
        const next = area.nextItemInFocusChain(true)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
        event.accepted = true
    }
    Keys.onBacktabPressed: event => {
        const previous = area.nextItemInFocusChain(false)
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
        event.accepted = true
    }

    background: Rectangle {
        radius: area.look.radius
        color: area.look.fill
        border.color: area.activeFocus ? area.look.focusedBorderColor : area.look.enabledBorderColor
        border.width: area.activeFocus ? area.look.focusedBorderWidth : area.look.borderWidth
    }
}
