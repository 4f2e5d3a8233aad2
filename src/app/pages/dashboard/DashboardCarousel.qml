import QtQuick
import Zelvo512

// A horizontal carousel of one card per page; `advance(page)` moves it over 500 ms, unless one of
// its cards has the keyboard's focus. The shown page is reported through `pageShown`, by a swipe and
// by a move alike.
ListView {
    id: carousel
    signal pageShown(int page)

    function advance(page) {
        // A card that has the keyboard's focus stays in sight: the turn waits until the focus leaves.
        if (carousel.activeFocus)
            return
        currentIndex = page
    }

    implicitHeight: count > 0 ? 232 : 0
    visible: count > 0
    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    highlightRangeMode: ListView.StrictlyEnforceRange
    preferredHighlightBegin: 0
    preferredHighlightEnd: width
    highlightMoveDuration: 500
    highlightMoveVelocity: -1
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    onCurrentIndexChanged: if (currentIndex >= 0) carousel.pageShown(currentIndex)
}
