import QtQuick
import QtQuick.Layouts
import Zelvo512

// Above every screen while the data folder cannot be written or a store file cannot be opened:
// which folder or file, and why.
Rectangle {
    id: banner
    objectName: "dataFolderBanner"

    visible: DataFolderNotice.shown
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    color: Theme.current.colorScheme.surface
    // Said as it appears, as the service's banner is.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: bannerText.text

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "warning"
            color: Theme.current.warningText
            size: 24
        }
        AppText {
            id: bannerText
            objectName: "dataFolderBannerText"
            Layout.fillWidth: true
            // Read again whenever a store opens or fails.
            text: DataFolderNotice.revision >= 0 ? DataFolderNotice.text(LanguageNotifier.language) : ""
            color: Theme.current.text
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 2
        color: Theme.current.warningText
    }
}
