import QtQuick
import Zelvo512

// A screen for the navigator tests: it can open a child, open a dialog and close itself with a
// result.
Item {
    id: screen
    objectName: "testScreen_" + label
    property string label: ""
    property var lastResult: "none"

    function closeWith(value) {
        Navigator.pop(value)
    }
    function openChild(name) {
        Navigator.open(Qt.resolvedUrl("TestScreen.qml"), {"label": name}).then(function(result) {
            screen.lastResult = result
        })
    }
    function openDialog() {
        dialog.open()
    }

    AppDialog {
        id: dialog
        objectName: "testDialog_" + screen.label
        title: screen.label
    }
}
