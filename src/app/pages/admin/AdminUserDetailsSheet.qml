import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// Delegates reach the page and its state by id; sheets name their contents.
// qmllint disable unqualified deferred-property-id

// One user's details: profile fields and the figures of their records, from the bottom.
AppDialog {
    id: sheet
    objectName: "adminUserDetailsSheet"
    required property AdminUsersPageState screenState
    readonly property bool dark: Theme.current.dark

    function tx(key) { return Texts.t("AdminConsoleTranslations", screenState.language, key) }

    modal: true
    padding: 0
    parent: Overlay.overlay
    width: parent ? parent.width : 400
    height: parent ? parent.height * 0.9 : 600
    x: 0
    y: parent ? parent.height - height : 0
    background: Rectangle {
        color: sheet.dark ? Theme.current.colorScheme.surface : Theme.current.scaffoldBackground
        radius: 20
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 20
            color: parent.color
        }
    }

    contentItem: Flickable {
        contentHeight: content.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: 20
            y: 12
            width: parent.width - 40
            spacing: 16

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40
                height: 4
                radius: 2
                color: Theme.current.border
            }
            RowLayout {
                Layout.fillWidth: true
                AppText {
                    objectName: "adminDetailsName"
                    Layout.fillWidth: true
                    text: sheet.screenState.detailsName
                    family: AppTheme.headingFamily
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    color: Theme.current.text
                }
                ToolButton {
                    objectName: "adminDetailsClose"
                    Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "close")
                    contentItem: AppIcon { name: "close"; color: Theme.current.text; size: 24 }
                    onClicked: sheet.close()
                }
            }

            AppText {
                text: sheet.tx("information")
                textStyle: "titleMedium"
                font.weight: Font.Bold
                color: Theme.current.text
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rows.implicitHeight + 24
                radius: 12
                color: Theme.current.colorScheme.surface
                border.color: Theme.current.border
                ColumnLayout {
                    id: rows
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Repeater {
                        model: sheet.screenState.detailsRows
                        delegate: RowLayout {
                            id: row
                            required property string label
                            required property string value
                            Layout.fillWidth: true
                            spacing: 8
                            AppText {
                                Layout.preferredWidth: 100
                                text: row.label
                                color: Theme.current.secondaryText
                            }
                            AppText {
                                objectName: "adminDetailsValue"
                                Layout.fillWidth: true
                                text: row.value
                                color: Theme.current.text
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }

            AppText {
                text: sheet.tx("statistics")
                textStyle: "titleMedium"
                font.weight: Font.Bold
                color: Theme.current.text
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: sheet.screenState.detailsStats
                    delegate: Rectangle {
                        id: box
                        required property string label
                        required property string value
                        required property string icon
                        required property color tint
                        required property bool fullWidth
                        objectName: "adminStatBox"
                        Layout.fillWidth: true
                        Layout.columnSpan: box.fullWidth ? 2 : 1
                        Layout.preferredWidth: 1
                        implicitHeight: 72
                        radius: 12
                        color: AppTheme.withOpacity(box.tint, 0.1)
                        border.color: AppTheme.withOpacity(box.tint, 0.3)
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12
                            AppIcon { name: box.icon; color: box.tint; size: 28 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                AppText {
                                    objectName: "adminStatValue"
                                    text: box.value
                                    family: AppTheme.headingFamily
                                    font.pixelSize: 20
                                    font.weight: Font.Bold
                                    color: Theme.current.text
                                    wrapMode: Text.NoWrap
                                }
                                AppText {
                                    objectName: "adminStatLabel"
                                    Layout.fillWidth: true
                                    text: box.label
                                    font.pixelSize: 12
                                    color: Theme.current.secondaryText
                                    elide: Text.ElideRight
                                    wrapMode: Text.NoWrap
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
