import QtQuick
import Zelvo512

// The keyboard focus's outline, one for the whole window: it follows the item that has the active
// focus, 2 wide and 3 outside it, in the ink of what lies around it (the theme's text colour, or the
// bar's on an app bar), which stands at more than 3:1 there in either brightness. It shows focus that
// came by the keyboard only (a control's visualFocus; a plain item takes focus by Tab alone), so that
// nothing changes for the mouse; text fields draw their own focused border.
Rectangle {
    id: ring
    objectName: "focusRing"
    // The window's active focus item (the ring itself is in no window while it outlines nothing).
    property Item focused: null
    // Whether the last press came from the keyboard: a plain item given the focus otherwise (a
    // screen's first control when the mouse opened it) shows none.
    property bool keyboardUsed: true
    readonly property Item target: shows(focused) ? focused : null
    // Outside the item, or just inside it where a clipping frame (a card round a list of rows)
    // would cut the outline off.
    property real gap: 3
    function fitsOutside(item) {
        for (let p = item.parent; p; p = p.parent) {
            if (!p.clip || p.contentY !== undefined)
                continue
            const box = item.mapToItem(p, 0, 0)
            return box.x >= 3 && box.y >= 3 && box.x + item.width <= p.width - 3 && box.y + item.height <= p.height - 3
        }
        return true
    }

    function shows(item) {
        if (!item || !item.visible || item.cursorPosition !== undefined)
            return false
        if (item.visualFocus !== undefined)
            return item.visualFocus
        return item.activeFocusOnTab && ring.keyboardUsed
    }
    // The nearest ancestor's focusInk (an app bar's), else the theme's text colour.
    function inkFor(item) {
        for (let p = item; p; p = p.parent)
            if (p.focusInk !== undefined)
                return p.focusInk
        return Theme.current.text
    }

    // What the keyboard reaches is scrolled into sight in every list or page that holds it.
    function reveal(focusedItem) {
        let item = focusedItem
        for (let p = item.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.contentHeight === undefined || p.flickableDirection === undefined)
                continue
            // A carousel that shows one page at a time turns to the page holding it.
            if (p.highlightRangeMode === ListView.StrictlyEnforceRange && p.indexAt !== undefined) {
                const at = item.mapToItem(p.contentItem, 1, 1)
                const index = p.indexAt(at.x, at.y)
                // The view gives its current page the focus: it goes back to what the keyboard reached.
                if (index >= 0 && index !== p.currentIndex) {
                    p.currentIndex = index
                    if (!focusedItem.activeFocus)
                        focusedItem.forceActiveFocus(Qt.TabFocusReason)
                }
                item = p
                continue
            }
            const left = item.mapToItem(p.contentItem, 0, 0).x
            if (p.contentWidth > p.width) {
                const leftmost = p.originX !== undefined ? p.originX : 0
                let x = p.contentX
                if (left - 16 < x)
                    x = left - 16
                else if (left + item.width + 16 > x + p.width)
                    x = left + item.width + 16 - p.width
                p.contentX = Math.max(leftmost, Math.min(x, leftmost + p.contentWidth - p.width))
            }
            const top = item.mapToItem(p.contentItem, 0, 0).y
            const margin = 16
            let y = p.contentY
            if (top - margin < y)
                y = top - margin
            else if (top + item.height + margin > y + p.height)
                y = top + item.height + margin - p.height
            const lowest = p.originY !== undefined ? p.originY : 0
            p.contentY = Math.max(lowest, Math.min(y, lowest + Math.max(0, p.contentHeight - p.height)))
            item = p
        }
    }
    // After the change of focus is done: a list that turns its page moves the focus itself.
    onTargetChanged: {
        if (target)
            ring.gap = fitsOutside(target) ? 3 : -2
        const reached = target
        if (reached)
            Qt.callLater(() => { if (reached.activeFocus) ring.reveal(reached) })
    }

    parent: target
    visible: target !== null
    anchors.fill: parent
    anchors.margins: -gap
    radius: radiusOf(target) + gap
    // The outlined item's own corner radius: its focusRadius, else its background's.
    function radiusOf(item) {
        if (!item)
            return 0
        if (item.focusRadius !== undefined)
            return item.focusRadius
        return item.background && item.background.radius !== undefined ? item.background.radius : 0
    }
    color: "transparent"
    border.width: 2
    border.color: target ? inkFor(target) : Theme.current.text
    z: 100
}
