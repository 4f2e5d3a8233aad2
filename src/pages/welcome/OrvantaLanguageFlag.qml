import QtQuick
import QtQuick.Layouts
import Zelvo512

// A language tile: the flag above its code.
WelcomeTile {
    id: flagTile
    property string flagSource: ""
    property string code: ""

    width: 90
    height: 90

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        RoundedImage {
            objectName: "languageFlag"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 45
            Layout.preferredHeight: 34
            radius: 6
            source: flagTile.flagSource
            sourceSize.width: 90
            sourceSize.height: 68
            fillMode: Image.Stretch
            smooth: true
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: flagTile.code
            color: flagTile.labelColor
            font.family: AppTheme.bodyFamily
            font.pixelSize: 14
            font.weight: flagTile.selected ? Font.Bold : Font.DemiBold
        }
    }
}
