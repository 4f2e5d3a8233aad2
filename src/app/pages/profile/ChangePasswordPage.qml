import QtQuick
import Zelvo512

// The password change's place in the route table; its form comes with its own work.
ReadingPage {
    objectName: "changePasswordPage"
    title: Texts.pick(LanguageNotifier.language, "Changer le mot de passe", "Change Password", "Şifre değiştir")
}
