import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvo512

// A labelled choice among entries {label, disabled, line1, line2}; a disabled entry shows why
// under its text and cannot be chosen.
ColumnLayout {
    id: selector
    property string label: ""
    property string icon: ""
    property var options: []
    property int currentIndex: 0
    property string boxObjectName: ""
    signal chosen(int index)
    spacing: 6

    readonly property color mutedText: Theme.current.dark ? "#9E9E9E" : "#757575"
    readonly property color lineOrange: Theme.current.dark ? "#FFB74D" : "#E65100"
    readonly property color ownerOrange: Theme.current.dark ? "#FFCC80" : "#BF360C"

    RowLayout {
        spacing: 6
        AppIcon { name: selector.icon; size: 18; color: AppTheme.accentAmber }
        AppText { text: selector.label; font.weight: Font.DemiBold }
    }
    ComboBox {
        id: box
        objectName: selector.boxObjectName
        Layout.fillWidth: true
        Material.theme: Theme.current.dark ? Material.Dark : Material.Light
        Material.background: Theme.current.colorScheme.surface
        Material.foreground: Theme.current.text
        Material.accent: AppTheme.accentAmber
        font.family: AppTheme.defaultFamily
        model: selector.options
        textRole: "label"
        currentIndex: selector.currentIndex
        onActivated: index => {
            selector.chosen(index)
            currentIndex = Qt.binding(() => selector.currentIndex)
        }
        // A new list (a change of language, the occupied entries read) puts the box back on its
        // first entry without touching the binding: the chosen entry is shown again.
        onModelChanged: currentIndex = Qt.binding(() => selector.currentIndex)
        // qmllint disable unqualified
        delegate: ItemDelegate {
            id: option
            required property var modelData
            required property int index
            objectName: selector.boxObjectName + "_option_" + index
            width: box.width
            enabled: !modelData.disabled
            opacity: modelData.disabled ? 0.5 : 1.0
            highlighted: box.highlightedIndex === index
            contentItem: Column {
                spacing: 2
                AppText {
                    text: option.modelData.label
                    color: option.modelData.disabled ? selector.mutedText : Theme.current.text
                }
                AppText {
                    visible: option.modelData.line1 !== ""
                    text: option.modelData.line1
                    color: selector.lineOrange
                    font.italic: true
                    font.pixelSize: 12
                }
                AppText {
                    visible: option.modelData.line2 !== ""
                    text: option.modelData.line2
                    color: selector.ownerOrange
                    font.italic: true
                    font.pixelSize: 11
                }
            }
        }
    }
}
