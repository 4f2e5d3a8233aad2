pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvo512

// The application: logo, name and version, what it does, support, developer and the legal texts.
Item {
    id: page
    objectName: "aboutPage"

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("AboutTranslations", page.language, key) }

    ReadingPage {
        anchors.fill: parent
        title: page.tr("title")
        spacing: 0

        Rectangle {
            objectName: "aboutLogo"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 120
            Layout.preferredHeight: 120
            radius: 30
            color: AppTheme.accentFaint
            border.color: AppTheme.accentAmber
            border.width: 1
            clip: true
            AppImage {
                id: logo
                objectName: "aboutLogoImage"
                description: describe("logo")
                anchors.fill: parent
                anchors.margins: 12
                source: "qrc:/qt/qml/Zelvo512/assets/logo.png"
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            AppIcon {
                objectName: "aboutLogoFallback"
                anchors.centerIn: parent
                visible: logo.status !== Image.Ready
                name: "home"
                color: AppTheme.accentAmber
                size: 60
            }
        }
        AppText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            text: "Zelvo512"
            family: AppTheme.headingFamily
            font.pixelSize: 32
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
        }
        AppText {
            objectName: "aboutVersion"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            text: page.tr("appVersion")
            color: Theme.current.secondaryText
            wrapMode: Text.NoWrap
        }
        SectionCard {
            Layout.topMargin: 32
            title: page.tr("description")
            content: page.tr("descriptionContent")
        }
        SectionCard {
            Layout.topMargin: 24
            title: page.tr("features")
            content: page.tr("featuresContent")
        }
        SectionCard {
            Layout.topMargin: 24
            title: page.tr("contact")
            content: page.tr("contactContent")
        }
        SectionCard {
            Layout.topMargin: 24
            title: page.tr("developer")
            content: page.tr("developerContent")
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: links.implicitHeight
            radius: 16
            color: Theme.current.colorScheme.surface
            border.color: Theme.current.border
            clip: true
            ColumnLayout {
                id: links
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0
                Repeater {
                    model: ListModel {
                        ListElement { key: "privacyPolicy"; iconName: "privacy_tip"; screen: "PrivacyPolicyPage" }
                        ListElement { key: "termsOfService"; iconName: "description"; screen: "TermsOfServicePage" }
                    }
                    delegate: ColumnLayout {
                        id: link
                        required property string key
                        required property string iconName
                        required property string screen
                        required property int index
                        Layout.fillWidth: true
                        spacing: 0
                        Rectangle {
                            visible: link.index > 0
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.current.border
                        }
                        ItemDelegate {
                            id: row
                            focusPolicy: Qt.StrongFocus
                            objectName: "aboutLink_" + link.key
                            text: page.tr(link.key)
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            Layout.fillWidth: true
                            implicitHeight: 56
                            onClicked: Navigator.open(link.screen)
                            contentItem: RowLayout {
                                spacing: 16
                                AppIcon { name: link.iconName; color: AppTheme.accentAmber; size: 24 }
                                AppText {
                                    Layout.fillWidth: true
                                    text: page.tr(link.key)
                                    textStyle: "bodyLarge"
                                    family: AppTheme.bodyFamily
                                    wrapMode: Text.NoWrap
                                }
                                AppIcon { name: "chevron_right"; color: Theme.current.secondaryText; size: 22 }
                            }
                        }
                    }
                }
            }
        }
        Item {
            Layout.preferredHeight: 20
        }
    }
}
