import QtQuick
import QtQuick.Layouts
import Zelvo512

// The thin line between two rows of a settings card.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: Theme.current.border
}
