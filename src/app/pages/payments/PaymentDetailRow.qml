import QtQuick
import QtQuick.Layouts
import Zelvo512

// One row of a payment card's detail box: an icon, the label, and the value at the right.
RowLayout {
    id: row
    property string icon: ""
    property string label: ""
    property string value: ""
    // The value in orange.
    property bool urgent: false
    spacing: 8
    AppIcon { name: row.icon; color: Theme.current.secondaryText; size: 16 }
    AppText { text: row.label; color: Theme.current.secondaryText; wrapMode: Text.NoWrap }
    AppText {
        objectName: "detailValue"
        Layout.fillWidth: true
        text: row.value
        color: row.urgent ? Theme.current.warningText : Theme.current.text
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }
}
