import QtQuick
import QtQuick.Layouts
import Zelvo512

// A labelled choice among the entries of a list model of ContractChoice rows; a disabled entry
// shows why under its text and cannot be chosen.
ColumnLayout {
    id: selector
    property string label: ""
    property string icon: ""
    property InPlaceListModel options
    property int currentIndex: 0
    property string boxObjectName: ""
    signal chosen(int index)
    spacing: 6

    readonly property color lineOrange: Theme.current.status.orange
    readonly property color ownerOrange: Theme.current.status.deepOrange

    RowLayout {
        spacing: 6
        AppIcon { name: selector.icon; size: 18; color: AppTheme.accentAmber }
        AppText { text: selector.label; font.weight: Font.DemiBold }
    }
    AppComboBox {
        id: box
        objectName: selector.boxObjectName
        Layout.fillWidth: true
        model: selector.options
        textRole: "label"
        disabledRole: "disabled"
        detailRoles: ["line1", "line2"]
        detailItalic: true
        detailColor: (entry, role) => role === "line1" ? selector.lineOrange : selector.ownerOrange
        currentIndex: selector.currentIndex
        onActivated: index => {
            selector.chosen(index)
            currentIndex = Qt.binding(() => selector.currentIndex)
        }
    }
}
