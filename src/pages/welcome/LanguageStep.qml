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
            model: [
                { code: "fr", label: "FR", flag: "flag_fr.svg" },
                { code: "tr", label: "TR", flag: "flag_tr.svg" },
                { code: "en", label: "EN", flag: "flag_us.svg" }
            ]
            OrvantaLanguageFlag {
                id: flag
                required property var modelData
                objectName: "languageTile_" + flag.modelData.code
                flagSource: "qrc:/qt/qml/Zelvo512/pages/flags/" + flag.modelData.flag
                code: flag.modelData.label
                selected: page.language === flag.modelData.code // qmllint disable unqualified
                onTapped: LanguageNotifier.apply(flag.modelData.code)
            }
        }
    }
}
