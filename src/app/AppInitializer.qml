import QtQuick
import Zelvo512

// The application's first route: shows the home screen, the sign-in screen or the welcome wizard
// in its own place, switching as soon as the signed-in state changes.
Item {
    id: initializer
    objectName: "appInitializer"

    AppInitializerState { id: decision }

    Loader {
        objectName: "appInitializerScreen"
        anchors.fill: parent
        sourceComponent: Screens.component(decision.screen)
    }
}
