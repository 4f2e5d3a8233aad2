pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zelvo512

// The privacy policy: ten numbered sections under the last-updated line.
Item {
    id: page
    objectName: "privacyPolicyPage"

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("PrivacyPolicyTranslations", page.language, key) }

    ReadingPage {
        anchors.fill: parent
        title: page.tr("title")
        margin: 24

        AppText {
            objectName: "legalLastUpdated"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: page.tr("lastUpdated")
            color: Theme.current.secondaryText
        }
        SectionCard {
            objectName: "legalSection_1"
            title: page.tr("section1Title")
            content: page.tr("section1Content")
        }
        SectionCard {
            objectName: "legalSection_2"
            title: page.tr("section2Title")
            LegalSubsection {
                title: page.tr("section2Subtitle")
                content: page.tr("section2Content")
            }
            LegalSubsection {
                title: page.tr("section2Subtitle2")
                content: page.tr("section2Content2")
            }
        }
        Repeater {
            model: [3, 4, 5, 6, 7, 8, 9, 10]
            delegate: SectionCard {
                required property int modelData
                objectName: "legalSection_" + modelData
                title: page.tr("section" + modelData + "Title")
                content: page.tr("section" + modelData + "Content")
            }
        }
        Item {
            Layout.preferredHeight: 8
        }
    }
}
