import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zelvo512

// The app bar: primary blue (dark surface in the dark theme), flat, its title centred; with
// `transparent` the screen shows through and the bar speaks in the text colour. The back arrow
// stands at the start in the bar's colour on every screen.
ToolBar {
    id: bar
    objectName: "appBar"
    property string title: ""
    property bool showBack: false
    property bool transparent: false
    readonly property color foreground: transparent ? Theme.current.text : look.foreground
    // The keyboard focus's outline on the bar's buttons.
    readonly property color focusInk: foreground
    // A Material icon before the title.
    property string titleIcon: ""
    property color titleIconColor: foreground
    // The icon drawn on a tinted tile of its own.
    property bool titleIconTile: false
    // Extra buttons at the trailing end.
    default property alias actions: trailing.data
    // Buttons after the back arrow, at the start (a drawer's menu button).
    property alias leading: leadingRow.data
    // The title keeps clear of the wider of the two ends, so that it stays centred.
    readonly property real endWidth: Math.max(56, leadingRow.x + leadingRow.width, trailing.width)
    signal backClicked()
    // A control's name in the control's language.
    function nameIn(control, key) { return Texts.t("AccessibilityTranslations", control.locale.name.substring(0, 2), key) }

    readonly property appBarTheme look: Theme.current.appBar
    Material.elevation: look.elevation
    Material.foreground: foreground
    Material.background: transparent ? "transparent" : look.background
    background: Rectangle { color: bar.transparent ? "transparent" : bar.look.background; implicitHeight: 56 }

    ToolButton {
        id: backButton
        objectName: "appBarBack"
        // The bar speaks the interface language, which the application sets as every control's locale.
        Accessible.name: bar.nameIn(bar, "back")
        visible: bar.showBack
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        contentItem: AppIcon { name: "arrow_back"; color: bar.foreground }
        onClicked: bar.backClicked()
    }
    Row {
        id: leadingRow
        anchors.left: bar.showBack ? backButton.right : parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Rectangle {
            visible: bar.titleIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: bar.titleIconTile ? 32 : 22
            height: width
            radius: 8
            color: bar.titleIconTile ? AppTheme.withOpacity(AppTheme.inkOnFill, 0.18) : "transparent"
            AppIcon {
                anchors.centerIn: parent
                name: bar.titleIcon
                color: bar.titleIconColor
                size: bar.titleIconTile ? 20 : 22
            }
        }
        Label {
            objectName: "appBarTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, bar.width - 2 * bar.endWidth - (bar.titleIcon !== "" ? (bar.titleIconTile ? 40 : 30) : 0))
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
