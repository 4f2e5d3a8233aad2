import QtQuick
import QtQuick.Layouts

// The actions of a confirmation dialog, at its trailing end; a filled button keeps its own size.
Item {
    default property alias buttons: row.data
    implicitHeight: row.implicitHeight + 24
    implicitWidth: row.implicitWidth + 48

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 8
    }
}
