import QtQuick
import QtQuick.Controls
import Zelvo512

// The landlord's dashboard tab.
Page {
    id: page
    objectName: "dashboardPage"
    background: Rectangle { color: Theme.current.scaffoldBackground }
    header: AppBar {
        title: Texts.t("HomeTranslations", LanguageNotifier.language, "dashboard")
    }
}
