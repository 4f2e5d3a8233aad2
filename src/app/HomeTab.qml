import QtQuick
import Zelvo512

// One tab of the home screen: the screen of that name once the module has it, else a stand-in
// named after it.
Loader {
    id: tab
    property string screenName: ""
    property string label: ""
    objectName: "homeTab_" + screenName
    readonly property var screen: Screens.component(screenName)
    sourceComponent: screen
    // Shown again (chosen, or a route above the home screen closed): a tab that read its records
    // once reads them again after an edit saved elsewhere.
    onVisibleChanged: {
        // A screen's state is a property of the screen loaded, whatever its type.
        const state = visible && item ? item["screenState"] : null
        if (state)
            state.screenShown()
    }

    Item {
        anchors.fill: parent
        visible: !tab.screen
        objectName: tab.screenName + "Placeholder"
        AppText {
            anchors.centerIn: parent
            textStyle: "headlineMedium"
            family: AppTheme.headingFamily
            text: tab.label
        }
    }
}
