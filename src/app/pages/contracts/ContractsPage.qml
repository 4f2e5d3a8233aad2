import QtQuick
import QtQuick.Controls
import Zelvo512

// The lease list tab.
Page {
    id: page
    objectName: "contractsPage"
    background: Rectangle { color: Theme.current.scaffoldBackground }
    header: AppBar {
        title: Texts.t("HomeTranslations", LanguageNotifier.language, "contracts")
    }
}
