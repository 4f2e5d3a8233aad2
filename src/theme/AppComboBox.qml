import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvo512

// A drop-down list in the current theme: the field filled like the input fields, and a popup on
// the surface colour whose entries are drawn in the theme's text colour (the style's own popup
// stays white in the dark theme). A screen may set its own `delegate`.
ComboBox {
    id: control

    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.background: Theme.current.input.fill
    Material.foreground: Theme.current.text
    Material.accent: Theme.current.primaryText
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
    font.capitalization: Font.MixedCase

    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        objectName: control.objectName + "_option_" + index
        width: ListView.view ? ListView.view.width : control.width
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            objectName: "comboEntryText"
            text: typeof entry.modelData === "object" && control.textRole !== ""
                  ? entry.modelData[control.textRole] : entry.modelData
            color: Theme.current.text
            font: control.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted || entry.down ? AppTheme.withOpacity(AppTheme.accentAmber, 0.2) : "transparent"
        }
    }

    popup: Popup {
        objectName: "comboPopup"
        y: control.height
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        padding: 6
        Material.theme: control.Material.theme
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            objectName: "comboPopupBackground"
            color: Theme.current.colorScheme.surface
            border.color: Theme.current.border
            radius: 12
        }
    }
}
