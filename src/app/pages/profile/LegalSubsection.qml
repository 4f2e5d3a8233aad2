import QtQuick
import QtQuick.Layouts
import Zelvo512

// A numbered subsection of a legal text: its semi-bold subtitle over its content.
ColumnLayout {
    id: part
    property string title: ""
    property string content: ""
    Layout.fillWidth: true
    spacing: 6
    AppText {
        objectName: "legalSubtitle"
        Layout.fillWidth: true
        text: part.title
        family: AppTheme.headingFamily
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    AppText {
        Layout.fillWidth: true
        text: part.content
        family: AppTheme.bodyFamily
        font.pixelSize: 14
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.6
    }
}
