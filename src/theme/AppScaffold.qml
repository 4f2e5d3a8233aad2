import QtQuick
import QtQuick.Layouts
import Zelvo512

// A screen's frame: the scaffold background, the app bar (title, back arrow, trailing buttons)
// and the body under it. The screen's own items go into the body and fill it.
Item {
    id: scaffold

    property alias title: bar.title
    property alias showBack: bar.showBack
    property alias titleIcon: bar.titleIcon
    property alias titleIconColor: bar.titleIconColor
    property alias titleIconTile: bar.titleIconTile
    property alias transparent: bar.transparent
    // Buttons at the trailing end of the app bar.
    property alias actions: bar.actions
    // Buttons after the back arrow.
    property alias leading: bar.leading
    // The bar itself, for its colours and for hiding it.
    readonly property alias appBar: bar
    // The back arrow pops the route; a screen that closes itself another way turns this off
    // and answers backClicked.
    property bool popOnBack: true
    default property alias body: body.data
    // What the bar and the body stand on in place of the plain background (the sign-in screens' gradient).
    property alias backdrop: backdrop.data

    signal backClicked()

    Rectangle {
        anchors.fill: parent
        color: Theme.current.scaffoldBackground
    }
    Item {
        id: backdrop
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            id: bar
            Layout.fillWidth: true
            onBackClicked: {
                scaffold.backClicked()
                if (scaffold.popOnBack)
                    Navigator.pop()
            }
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
