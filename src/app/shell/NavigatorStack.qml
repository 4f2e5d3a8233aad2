import QtQuick
import QtQuick.Controls
import Zelvo512

// The route stack of the views; Navigator drives it. `initialScreen` (a type of the module)
// becomes the first route.
StackView {
    id: stack
    objectName: "navigatorStack"

    property string initialScreen: ""
    property var initialArgs: ({})

    function pushScreen(component, args) {
        return stack.push(component, args)
    }
    function replaceScreen(component, args) {
        return stack.replace(component, args)
    }
    function replaceAllScreens(component, args) {
        return stack.replace(null, component, args)
    }
    function popScreen() {
        stack.pop()
    }

    Component.onCompleted: {
        Navigator.attach(stack)
        if (initialScreen !== "")
            Navigator.openAlone(initialScreen, initialArgs)
    }
}
