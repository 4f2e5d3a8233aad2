import QtQuick
import Zelvo512

// What a tap on a region does, for the keyboard and screen readers: an item over the region (the
// parent by default) that Tab reaches, that Enter or Space activates and that a screen reader names
// and presses. It takes no pointer input: the region's own handler keeps the mouse.
Item {
    id: target
    objectName: "tapTarget"
    property string name: ""
    property string description: ""
    property int role: Accessible.Button
    property bool checkable: false
    property bool checked: false
    signal activated()

    property real focusRadius: radiusOf(parent)
    function radiusOf(region) { return region && region.radius !== undefined ? region.radius : 0 }
    anchors.fill: parent
    activeFocusOnTab: enabled
    Accessible.role: role
    Accessible.name: name
    Accessible.description: description
    Accessible.focusable: true
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: if (enabled) target.activated()
    // The arrows move to the previous or next stop of the same list or grid (its rows, its tiles).
    function groupOf(item) {
        for (let p = item.parent; p; p = p.parent)
            if (p.model !== undefined && p.contentItem !== undefined && p.contentY !== undefined)
                return p
        return item.parent ? item.parent.parent : null
    }
    function step(forward) {
        const next = target.nextItemInFocusChain(forward)
        if (next && next !== target && groupOf(next) === groupOf(target))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Keys.onDownPressed: step(true)
    Keys.onRightPressed: step(true)
    Keys.onUpPressed: step(false)
    Keys.onLeftPressed: step(false)
    Keys.onSpacePressed: target.activated()
    Keys.onReturnPressed: target.activated()
    Keys.onEnterPressed: target.activated()
}
