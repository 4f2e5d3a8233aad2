import QtQuick
import QtQuick.Layouts
import Zelvo512

// In a list's place while the records store cannot be opened yet: the records are not known, so
// the screen says so rather than showing none.
ColumnLayout {
    id: block
    required property string language

    objectName: "recordsUnreadable"
    // Said as it takes the list's place: a list that shows nothing is not read as empty.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: unreadableTitle.text
    Accessible.description: unreadableMessage.text
    spacing: 12

    AppIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "hourglass_empty"
        size: 64
        color: Theme.current.secondaryText
    }
    AppText {
        id: unreadableTitle
        objectName: "recordsUnreadableTitle"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: DataFolderNotice.unreadableTitle(block.language)
        textStyle: "titleMedium"
        color: Theme.current.text
    }
    AppText {
        id: unreadableMessage
        objectName: "recordsUnreadableMessage"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: DataFolderNotice.unreadableMessage(block.language)
        color: Theme.current.secondaryText
    }
}
