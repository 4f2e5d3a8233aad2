/*
 * Supplies the names a screen reader speaks for controls and images, in French, English and
 * Turkish. A builder turns literal rows into a table of texts by language and key, and the macro
 * at the end ties that builder to the class through which the views look texts up. Nothing here
 * depends on the interface's state; callers pass the language and the key.
 */
#include "accessibility_translations.h"

#include "translate/translation_rows.h"

namespace {
// Each row is the key, then the French, English and Turkish text, in that order. The columns have
// no labels, so a swapped pair would compile and show up only as a text in the wrong language.
TranslationTable buildAccessibilityTable()
{
    // A %1 has to stay in all three texts of its row, though its place may differ: "Photo of %1"
    // in English is "Fotoğraf: %1" in Turkish. The language_ keys end in the language's code, as
    // in language_tr.
    return tableFromRows({{
        {"back", "Retour", "Back", "Geri"},
        {"close", "Fermer", "Close", "Kapat"},
        {"clearSearch", "Effacer la recherche", "Clear search", "Aramayı temizle"},
        {"clearFile", "Retirer le fichier", "Remove the file", "Dosyayı kaldır"},
        {"moreActions", "Plus d'actions", "More actions", "Diğer işlemler"},
        {"menu", "Menu", "Menu", "Menü"},
        {"aiSettings", "Réglages de l'assistant IA", "AI assistant settings", "Yapay zekâ asistanı ayarları"},
        {"add", "Ajouter", "Add", "Ekle"},
        {"settings", "Paramètres", "Settings", "Ayarlar"},
        {"refresh", "Actualiser", "Refresh", "Yenile"},
        {"notifications", "Notifications", "Notifications", "Bildirimler"},
        {"copy", "Copier", "Copy", "Kopyala"},
        {"edit", "Modifier", "Edit", "Düzenle"},
        {"delete", "Supprimer", "Delete", "Sil"},
        {"endLease", "Terminer le bail", "End the lease", "Sözleşmeyi sonlandır"},
        {"monthlyView", "Vue mensuelle", "Monthly view", "Aylık görünüm"},
        {"showPassword", "Afficher le mot de passe", "Show password", "Şifreyi göster"},
        {"hidePassword", "Masquer le mot de passe", "Hide password", "Şifreyi gizle"},
        {"previousMonth", "Mois précédent", "Previous month", "Önceki ay"},
        {"nextMonth", "Mois suivant", "Next month", "Sonraki ay"},
        {"profilePhoto", "Photo de profil", "Profile photo", "Profil fotoğrafı"},
        {"send", "Envoyer", "Send", "Gönder"},
        {"phoneCountry", "Indicatif du pays", "Country calling code", "Ülke telefon kodu"},
        // What an image shows; %1 is what it belongs to.
        {"photoOf", "Photo de %1", "Photo of %1", "Fotoğraf: %1"},
        {"propertyPhoto", "Photo du bien", "Property photo", "Mülk fotoğrafı"},
        {"userPhoto", "Photo de l'utilisateur", "User's photo", "Kullanıcı fotoğrafı"},
        {"logo", "Logo de Zelvo512", "Zelvo512 logo", "Zelvo512 logosu"},
        {"notificationImage", "Image de la notification", "Notification image", "Bildirim görseli"},
        {"tutorialPreview", "Aperçu du tutoriel %1", "Preview of the tutorial %1", "Eğitim önizlemesi: %1"},
        // Each language by its own name, in every language.
        {"language_fr", "Français", "Français", "Français"},
        {"language_en", "English", "English", "English"},
        {"language_tr", "Türkçe", "Türkçe", "Türkçe"},
    }});
}
} // namespace

// The builder is handed over by name, so it has to be defined above this line.
ZELVO_TRANSLATIONS_DEFINE(AccessibilityTranslations, buildAccessibilityTable)
