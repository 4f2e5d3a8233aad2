import QtQuick
import Zelvo512

// The settings screen's place in the route table; its sections come with their own work.
ReadingPage {
    objectName: "settingsPage"
    title: Texts.pick(LanguageNotifier.language, "Paramètres", "Settings", "Ayarlar")
}
