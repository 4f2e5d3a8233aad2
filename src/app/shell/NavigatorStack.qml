import QtQuick
import QtQuick.Controls
import Zelvo512

// The route stack of the views; Navigator drives it. `initialScreen` (a type of the module)
// becomes the first route.
// The keyboard's place goes with the screens: a screen that opens gives its first control the
// focus, one that comes back gives it to the control that had it when it was left.
StackView {
    id: stack
    objectName: "navigatorStack"

    property string initialScreen: ""
    property var initialArgs: ({})
    // What had the focus on each route under the top one, by depth.
    property var focusLeft: []

    function pushScreen(component, args) {
        keepFocus()
        return focusWhenShown(stack.push(component, args))
    }
    function replaceScreen(component, args) {
        stack.focusLeft.length = Math.max(0, stack.depth - 1)
        return focusWhenShown(stack.replace(component, args))
    }
    function replaceAllScreens(component, args) {
        stack.focusLeft = []
        return focusWhenShown(stack.replace(null, component, args))
    }
    function popScreen() {
        stack.pop()
        focusWhenShown(stack.currentItem)
    }

    function inside(item, screen) {
        for (let p = item; p; p = p.parent)
            if (p === screen)
                return true
        return false
    }
    function keepFocus() {
        const focused = stack.Window.activeFocusItem
        if (stack.depth > 0)
            stack.focusLeft[stack.depth - 1] = focused && inside(focused, stack.currentItem) ? focused : null
    }
    // Shown in the window: visible, enabled, in sight of the window and of what clips it.
    function inSight(item) {
        if (!item.visible || !item.enabled || item.width <= 0 || item.height <= 0)
            return false
        const w = stack.Window.window
        const box = item.mapToItem(null, 0, 0, item.width, item.height)
        let left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height
        for (let p = item.parent; p; p = p.parent) {
            if (!p.clip)
                continue
            const c = p.mapToItem(null, 0, 0, p.width, p.height)
            left = Math.max(left, c.x); top = Math.max(top, c.y)
            right = Math.min(right, c.x + c.width); bottom = Math.min(bottom, c.y + c.height)
        }
        if (w) {
            left = Math.max(left, 0); top = Math.max(top, 0)
            right = Math.min(right, w.width); bottom = Math.min(bottom, w.height)
        }
        return right - left >= 1 && bottom - top >= 1
    }
    function inBar(item, screen) {
        for (let p = item; p && p !== screen; p = p.parent)
            if (p.objectName === "appBar")
                return true
        return false
    }
    // The screen's first control in the Tab order that is in sight: the body's before the bar's.
    function firstControl(screen) {
        let bar = null
        let item = screen
        for (let i = 0; i < 200; ++i) {
            item = item.nextItemInFocusChain(true)
            if (!item || item === screen || !inside(item, screen))
                break
            if (!inSight(item))
                continue
            if (!inBar(item, screen))
                return item
            if (!bar)
                bar = item
        }
        return bar
    }
    function focusWhenShown(screen) {
        if (screen)
            settling.restart()
        return screen
    }
    onBusyChanged: if (!busy) settling.restart()
    // Once the push or pop is done: the new screen is laid out and in its place.
    Timer {
        id: settling
        interval: 0
        onTriggered: stack.settleFocus()
    }

    function settleFocus() {
        const screen = stack.currentItem
        if (!screen || stack.busy)
            return
        const focused = stack.Window.activeFocusItem
        // A popup that holds the focus, or a screen that placed it itself, keeps it.
        for (let p = focused; p; p = p.parent)
            if (p === Overlay.overlay)
                return
        if (focused && focused !== screen && inside(focused, screen) && focused.activeFocusOnTab !== undefined
                && (focused.activeFocusOnTab || (focused.focusPolicy !== undefined && (focused.focusPolicy & Qt.TabFocus))))
            return
        const reason = Navigator.keyboardUsed ? Qt.TabFocusReason : Qt.OtherFocusReason
        const left = stack.focusLeft[stack.depth - 1]
        stack.focusLeft.length = Math.max(0, stack.depth - 1)
        if (left && inside(left, screen) && left.visible && left.enabled) {
            left.forceActiveFocus(reason)
            return
        }
        const first = firstControl(screen)
        if (first)
            first.forceActiveFocus(reason)
    }

    Component.onCompleted: {
        Navigator.attach(stack)
        if (initialScreen !== "")
            Navigator.openAlone(initialScreen, initialArgs)
    }
}
