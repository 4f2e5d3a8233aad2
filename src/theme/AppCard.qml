import QtQuick
import QtQuick.Controls
import Zelvo512

// A card: surface colour, corner radius 20, elevation 2, with its margin of 16 × 8 around it.
Pane {
    id: card
    readonly property cardTheme look: Theme.current.card
    // Space between the card's edge and its content.
    property real contentPadding: 0

    leftInset: look.horizontalMargin
    rightInset: look.horizontalMargin
    topInset: look.verticalMargin
    bottomInset: look.verticalMargin
    leftPadding: look.horizontalMargin + contentPadding
    rightPadding: look.horizontalMargin + contentPadding
    topPadding: look.verticalMargin + contentPadding
    bottomPadding: look.verticalMargin + contentPadding

    background: Item {
        Rectangle {
            // The elevation's shadow.
            anchors.fill: parent
            anchors.topMargin: card.look.elevation
            anchors.bottomMargin: -card.look.elevation
            radius: card.look.radius
            color: "#26000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: card.look.radius
            color: card.look.color
        }
    }
}
