import QtQuick
import Zelvo512

// The elevation of a card drawn as a plain Rectangle, as AppCard draws its own: placed inside the
// card, it lies under the card's fill (z below its parent), moved down by the card elevation.
Rectangle {
    readonly property cardTheme look: Theme.current.card
    anchors.fill: parent
    anchors.topMargin: look.elevation
    anchors.bottomMargin: -look.elevation
    radius: (parent as Rectangle)?.radius ?? 0
    z: -1
    color: "#26000000"
}
