import QtQuick
import Zelvo512

// The profile editor's place in the route table; its form comes with its own work.
ReadingPage {
    objectName: "editProfilePage"
    title: Texts.t("ProfileTranslations", LanguageNotifier.language, "editProfile")
}
