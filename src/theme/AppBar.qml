import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zelvo512

// The app bar: primary blue (dark surface in the dark theme), flat, its title centred; with
// `transparent` the screen shows through and the bar speaks in the text colour.
ToolBar {
    id: bar
    objectName: "appBar"
    property string title: ""
    property bool showBack: false
    property bool transparent: false
    readonly property color foreground: transparent ? Theme.current.text : look.foreground
    // The keyboard focus's outline on the bar's buttons.
    readonly property color focusInk: foreground
    property color backColor: foreground
    // A Material icon before the title.
    property string titleIcon: ""
    property color titleIconColor: foreground
    // Extra buttons at the trailing end.
    default property alias actions: trailing.data
    signal backClicked()
    // A control's name in the control's language.
    function nameIn(control, key) { return Texts.t("AccessibilityTranslations", control.locale.name.substring(0, 2), key) }

    readonly property appBarTheme look: Theme.current.appBar
    Material.elevation: look.elevation
    Material.foreground: foreground
    Material.background: transparent ? "transparent" : look.background
    background: Rectangle { color: bar.transparent ? "transparent" : bar.look.background; implicitHeight: 56 }

    ToolButton {
        objectName: "appBarBack"
        // The bar speaks the interface language, which the application sets as every control's locale.
        Accessible.name: bar.nameIn(bar, "back")
        visible: bar.showBack
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        contentItem: AppIcon { name: "arrow_back"; color: bar.backColor }
        onClicked: bar.backClicked()
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        AppIcon {
            visible: bar.titleIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: bar.titleIcon
            color: bar.titleIconColor
            size: 22
        }
        Label {
            objectName: "appBarTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, bar.width - 2 * 56 - (bar.titleIcon !== "" ? 30 : 0))
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            text: bar.title
            textFormat: Text.PlainText
            font: bar.look.titleStyle.font
            color: bar.transparent ? bar.foreground : bar.look.titleStyle.color
        }
    }
    RowLayout {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
