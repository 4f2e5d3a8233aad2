/*
 * Supplies the French, English and Turkish texts of the profile screen, from its menu entries and
 * logout question to currency names and photo upload messages. A builder joins the rows written
 * here with the account deletion rows, which have their own header, and turns both into one table.
 * The macro line at the end ties that builder to ProfileTranslations, so callers deal with the
 * class and a key, not with the rows.
 */
#include "profile_translations.h"

#include "translate/profile/account_deletion_rows.h"
#include "translate/translation_rows.h"

namespace {

// Merges two groups of rows, the literal one below and the one from accountDeletionRows(), into a
// single table. They share one set of keys, so check the account deletion rows too before adding a
// key here.
TranslationTable buildProfileTable()
{
    // A row holds the key, then the French, English and Turkish text: "currency" gives "Devise",
    // "Currency" and "Para birimi". Position alone marks the language, so two swapped texts still
    // compile but appear in the wrong language. For the same reason a text that is equal in
    // several languages is repeated, as in "currencyEUR". The outer braces list the groups, the
    // inner ones the rows of the first group.
    return tableFromRows({{
        {"title", "Profil", "Profile", "Profil"},
        {"menu", "Menu", "Menu", "Menü"},
        {"editProfile", "Modifier le profil", "Edit Profile", "Profili düzenle"},
        {"tutorials", "Tutoriels", "Tutorials", "Eğitimler"},
        {"notifications", "Notifications", "Notifications", "Bildirimler"},
        {"help", "Aide", "Help", "Yardım"},
        {"about", "À propos", "About", "Hakkında"},
        {"deviceInfo", "Informations de l'appareil", "Device information", "Cihaz bilgileri"},
        {"reportBug", "Signaler un bug", "Report Bug", "Hata bildir"},
        {"privacyPolicy", "Politique de confidentialité", "Privacy Policy", "Gizlilik Politikası"},
        {"termsOfService", "Conditions d'utilisation", "Terms of Service", "Kullanım Koşulları"},
        {"deleteAccount", "Supprimer le compte", "Delete Account", "Hesabı sil"},
        {"logout", "Déconnexion", "Logout", "Çıkış yap"},
        {"logoutConfirm", "Êtes-vous sûr de vouloir vous déconnecter ?", "Are you sure you want to logout?",
         "Çıkış yapmak istediğinizden emin misiniz?"},
        {"cancel", "Annuler", "Cancel", "İptal"},
        {"close", "Fermer", "Close", "Kapat"},
        {"preferences", "Préférences", "Preferences", "Tercihler"},
        {"currency", "Devise", "Currency", "Para birimi"},
        {"language", "Langue", "Language", "Dil"},
        {"theme", "Thème", "Theme", "Tema"},
        {"selectTheme", "Sélectionner le thème", "Select Theme", "Tema seçin"},
        {"lightTheme", "Clair", "Light", "Açık"},
        {"darkTheme", "Sombre", "Dark", "Koyu"},
        {"systemTheme", "Système", "System", "Sistem"},
        {"selectLanguage", "Sélectionner la langue", "Select Language", "Dil seçin"},
        {"selectCurrency", "Sélectionner la devise", "Select Currency", "Para birimi seçin"},
        {"currencyEUR", "Euro (€)", "Euro (€)", "Euro (€)"},
        {"currencyUSD", "Dollar ($)", "Dollar ($)", "Dolar ($)"},
        {"currencyTRY", "Livre turque (₺)", "Turkish Lira (₺)", "Türk Lirası (₺)"},
        {"currencyCFA", "Franc CFA (CFA)", "CFA Franc (CFA)", "CFA Frangı (CFA)"},
        {"currencyUpdated", "Devise mise à jour avec succès", "Currency updated successfully",
         "Para birimi başarıyla güncellendi"},
        {"verified", "Vérifié", "Verified", "Doğrulandı"},
        {"adminPanel", "Panneau d'administration", "Admin Panel", "Yönetim Paneli"},
        {"adminPanelDescription", "Gérer les paramètres administrateur", "Manage administrator settings",
         "Yönetici ayarlarını yönet"},
        {"uploadingPhoto", "Upload de la photo en cours...", "Uploading photo...", "Fotoğraf yükleniyor..."},
        {"photoUpdated", "Photo de profil mise à jour", "Profile photo updated", "Profil fotoğrafı güncellendi"},
        {"errorUpdatingPhoto", "Erreur lors de la mise à jour de la photo", "Error updating photo",
         "Fotoğraf güncellenirken hata oluştu"},
        {"errorPickingImage", "Erreur lors de la sélection de l'image", "Error picking image",
         "Resim seçilirken hata oluştu"},
        {"userName", "Jean Dupont", "John Smith", "Ahmet Yılmaz"},
        {"userEmail", "jean.dupont@exemple.fr", "john.smith@example.com", "ahmet.yilmaz@ornek.com.tr"},
        // The quick actions word their tiles as the dashboard does.
        {"quickActions", "Actions rapides", "Quick Actions", "Hızlı İşlemler"},
        {"aiAssistant", "Assistant IA", "AI Assistant", "AI Asistan"},
        {"payments", "Paiements", "Payments", "Ödemeler"},
        {"roiCalculator", "Calculateur ROI", "ROI Calculator", "ROI Hesaplayıcı"},
        {"zelvoVault", "Coffre-fort", "Vault", "Kasa"},
    }, accountDeletionRows()});
}

} // namespace

// The builder is local to this file through the unnamed namespace, so this line has to stay in the
// same file and below it.
ZELVO_TRANSLATIONS_DEFINE(ProfileTranslations, buildProfileTable)
