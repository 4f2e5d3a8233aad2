import QtQuick
import QtQuick.Layouts
import Zelvo512

// Above every screen while the store cannot be reached: what is shown comes from this device's copy.
Rectangle {
    id: banner
    objectName: "serviceBanner"

    visible: ServiceNotice.shown
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    color: Theme.current.colorScheme.surface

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
            name: "cloud_off"
            color: Theme.current.warningText
            size: 24
        }
        AppText {
            id: bannerText
            objectName: "serviceBannerText"
            Layout.fillWidth: true
            text: ServiceNotice.text(LanguageNotifier.language)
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
