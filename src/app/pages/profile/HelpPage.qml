pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zelvo512

// The user guide in seven sections, then how to reach support.
Item {
    id: page
    objectName: "helpPage"

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("HelpTranslations", page.language, key) }

    ReadingPage {
        anchors.fill: parent
        title: page.tr("title")

        Repeater {
            model: ListModel {
                ListElement { key: "gettingStarted"; icon: "play_circle_outline" }
                ListElement { key: "managingProperties"; icon: "home" }
                ListElement { key: "managingTenants"; icon: "people" }
                ListElement { key: "payments"; icon: "payment" }
                ListElement { key: "contracts"; icon: "description" }
                ListElement { key: "export"; icon: "download" }
                ListElement { key: "notifications"; icon: "notifications" }
            }
            delegate: SectionCard {
                required property string key
                required icon
                objectName: "helpSection_" + key
                titleSize: 20
                title: page.tr(key)
                content: page.tr(key + "Content")
            }
        }

        Rectangle {
            objectName: "helpContact"
            Layout.fillWidth: true
            implicitHeight: contact.implicitHeight + 40
            radius: 16
            border.color: AppTheme.accentAmber
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.current.amberWash }
                GradientStop { position: 1.0; color: Theme.current.blueWash }
            }
            ColumnLayout {
                id: contact
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 20
                spacing: 16
                AppText {
                    text: page.tr("needMoreHelp")
                    textStyle: "titleMedium"
                    family: AppTheme.headingFamily
                    font.weight: Font.Bold
                }
                Repeater {
                    model: ListModel {
                        ListElement { icon: "email"; label: "email"; value: "contactEmail" }
                        ListElement { icon: "phone"; label: "phone"; value: "contactPhone" }
                        ListElement { icon: "access_time"; label: "hours"; value: "hoursValue" }
                    }
                    delegate: RowLayout {
                        id: contactRow
                        required property string icon
                        required property string label
                        required property string value
                        Layout.fillWidth: true
                        spacing: 12
                        AppIcon { name: contactRow.icon; color: AppTheme.accentAmber; size: 24 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                text: page.tr(contactRow.label)
                                textStyle: "labelMedium"
                                color: Theme.current.secondaryText
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: page.tr(contactRow.value)
                                family: AppTheme.bodyFamily
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }
    }
}
