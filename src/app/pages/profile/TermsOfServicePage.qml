pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zelvo512

// The terms of service: eight numbered sections under the last-updated line.
Item {
    id: page
    objectName: "termsOfServicePage"

    readonly property string language: LanguageNotifier.language
    function tr(key) { return Texts.t("TermsOfServiceTranslations", page.language, key) }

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
        Repeater {
            model: [1, 2, 3, 4, 5, 6, 7, 8]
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
