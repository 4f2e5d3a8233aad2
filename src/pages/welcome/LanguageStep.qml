import QtQuick
import QtQuick.Layouts
import Zelvo512

// Step 1: the interface language, applied at once.
WelcomeStepPage {
    id: page
    objectName: "languageStep"
    function tr(key) { return Texts.t("WelcomeTranslations", page.language, key) }

    WelcomeEmblem {
        image: "qrc:/qt/qml/Zelvo512/assets/logo.png"
    }
    Text {
        Layout.fillWidth: true
        text: page.tr("appName")
        color: page.textColor
        font.family: AppTheme.headingFamily
        font.pixelSize: 48
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
    }
    Text {
        objectName: "welcomeTagline"
        Layout.fillWidth: true
        text: page.tr("tagline")
        color: page.textColor
        opacity: page.dark ? 0.7 : 0.8
        font.family: AppTheme.bodyFamily
        font.pixelSize: 18
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: page.tr("selectLanguage")
        color: page.textColor
        font.family: AppTheme.headingFamily
        font.pixelSize: 18
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
    }
    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 16
        Repeater {
            model: ListModel {
                ListElement { language: "fr"; badge: "FR"; flagFile: "flag_fr.svg" }
                ListElement { language: "tr"; badge: "TR"; flagFile: "flag_tr.svg" }
                ListElement { language: "en"; badge: "EN"; flagFile: "flag_us.svg" }
            }
            OrvantaLanguageFlag {
                id: flag
                required property string language
                required property string badge
                required property string flagFile
                objectName: "languageTile_" + flag.language
                accessibleName: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "language_" + flag.language)
                flagSource: "qrc:/qt/qml/Zelvo512/pages/flags/" + flag.flagFile
                code: flag.badge
                selected: page.language === flag.language // qmllint disable unqualified
                onTapped: LanguageNotifier.apply(flag.language)
            }
        }
    }
}
