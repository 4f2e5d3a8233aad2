/*
 * Supplies the texts of the administration console: the form that configures the AI assistant, and
 * the console's menu, statistics, user management and settings pages. The form's texts are
 * translated into French, English and Turkish. The console's have a single text per key, mostly
 * French, which is stored under all three language codes so that a lookup works the same way for
 * both. Each set is built into its own table and served by its own class.
 */
#include "admin_translations.h"

#include "translate/translation_rows.h"

namespace {

// Builds the translated table for the assistant's form. Most inputs come as a group of keys with a
// common stem: the label, a Hint shown as an example, and Required or Invalid for the error
// messages.
TranslationTable buildAdminTable()
{
    // The columns are key, French, English, Turkish. The limits are spelled out in the texts, 1 to
    // 4000 for the tokens and 0 to 2 for the temperature, in all three languages; they have to be
    // kept in step with the check that leads to the message.
    return tableFromRows({{
        {"openAIConfig", "Configuration OpenAI", "OpenAI Configuration", "OpenAI Yapılandırması"},
        {"enableOpenAI", "Activer OpenAI", "Enable OpenAI", "OpenAI'yi Etkinleştir"},
        {"enableOpenAIDesc", "Activez ou désactivez l'assistant IA", "Enable or disable the AI assistant",
         "AI asistanını etkinleştirin veya devre dışı bırakın"},
        {"apiKey", "Clé API OpenAI", "OpenAI API Key", "OpenAI API Anahtarı"},
        {"apiKeyHint", "sk-...", "sk-...", "sk-..."},
        {"apiKeyRequired", "La clé API est requise", "API key is required", "API anahtarı gerekli"},
        {"model", "Modèle", "Model", "Model"},
        {"modelHint", "Sélectionnez le modèle", "Select model", "Modeli seçin"},
        {"modelRequired", "Le modèle est requis", "Model is required", "Model gerekli"},
        {"maxTokens", "Tokens maximum", "Max Tokens", "Maksimum Token"},
        {"maxTokensHint", "Ex: 500", "Ex: 500", "Örn: 500"},
        {"maxTokensRequired", "Le nombre de tokens est requis", "Token count is required", "Token sayısı gerekli"},
        {"maxTokensInvalid", "Doit être entre 1 et 4000", "Must be between 1 and 4000", "1 ile 4000 arasında olmalıdır"},
        {"temperature", "Température", "Temperature", "Sıcaklık"},
        {"temperatureHint", "Ex: 0.7", "Ex: 0.7", "Örn: 0.7"},
        {"temperatureRequired", "La température est requise", "Temperature is required", "Sıcaklık gerekli"},
        {"temperatureInvalid", "Doit être entre 0 et 2", "Must be between 0 and 2", "0 ile 2 arasında olmalıdır"},
        {"save", "Enregistrer", "Save", "Kaydet"},
        {"configSaved", "Configuration enregistrée avec succès", "Configuration saved successfully",
         "Yapılandırma başarıyla kaydedildi"},
    }});
}

// A key and the one text used for every language. The members point at string literals, so a row
// can be copied freely and frees nothing.
struct ConsoleRow {
    const char *key;
    const char *text;
};

// Several texts are fragments to be joined with a value, and their outer spaces matter: 12 before
// activeSuffix gives "12 actifs", and welcome ends in a comma and a space, ready for a name. The
// key active holds "Actifs" as a label of its own, so the two are not interchangeable. The version
// number appears in both version and versionValue, and a new one has to be entered in each.
const ConsoleRow kConsoleRows[] = {
    // Shell
    {"adminPanel", "Admin Panel"},
    {"adminFallback", "Admin"},
    {"version", "Version Admin 1.0.0"},
    {"menuDashboard", "Tableau de bord"},
    {"menuUsers", "Utilisateurs"},
    {"menuProperties", "Propriétés"},
    {"menuTenants", "Locataires"},
    {"menuContracts", "Contrats"},
    {"menuPayments", "Paiements"},
    {"menuDocuments", "Documents"},
    {"menuBugReports", "Rapports de bugs"},
    {"menuTutorials", "Tutoriels"},
    {"menuAnalytics", "Analyses"},
    {"menuActivityLogs", "Logs d'activité"},
    {"menuNotifications", "Notifications"},
    {"menuSettings", "Paramètres"},
    // Overview and analytics
    {"welcome", "Bienvenue, "},
    {"mainStats", "Statistiques principales"},
    {"revenueAlerts", "Revenus et alertes"},
    {"otherStats", "Autres statistiques"},
    {"total", "Total"},
    {"activeSuffix", " actifs"},
    {"thisMonthSuffix", " ce mois"},
    {"latePayments", "Paiements en retard"},
    {"attentionRequired", "Attention requise"},
    {"toHandle", "À traiter"},
    {"published", "Publiés"},
    {"analyticsTitle", "Statistiques et analyses"},
    {"activeContracts", "Contrats actifs"},
    {"revenueThisMonth", "Revenus ce mois"},
    {"paymentsSuffix", " paiements"},
    {"detailedStats", "Statistiques détaillées"},
    {"activeUsers", "Utilisateurs actifs"},
    // Users and moderation
    {"usersTitle", "Gestion des utilisateurs"},
    {"searchHint", "Rechercher par nom ou email..."},
    {"filterAll", "Tous"},
    {"filterActive", "Actifs"},
    {"filterAdmin", "Admins"},
    {"filterBanned", "Bannis"},
    {"noUserFound", "Aucun utilisateur trouvé"},
    {"noUser", "Aucun utilisateur"},
    {"noName", "Sans nom"},
    {"created", "Créé: "},
    {"lastLogin", "Dernière conn.: "},
    {"notAvailable", "N/A"},
    {"never", "Jamais"},
    {"banned", "Banni"},
    {"suspended", "Suspendu"},
    {"error", "Erreur: "},
    {"userFallback", "Utilisateur"},
    {"information", "Informations"},
    {"email", "Email"},
    {"phone", "Téléphone"},
    {"country", "Pays"},
    {"city", "Ville"},
    {"language", "Langue"},
    {"currency", "Devise"},
    {"statistics", "Statistiques"},
    {"properties", "Propriétés"},
    {"tenants", "Locataires"},
    {"contracts", "Contrats"},
    {"active", "Actifs"},
    {"payments", "Paiements"},
    {"thisMonth", "Ce mois"},
    {"seeDetails", "Voir les détails"},
    {"removeAdmin", "Retirer les droits admin"},
    {"giveAdmin", "Donner les droits admin"},
    {"ban", "Bannir"},
    {"unban", "Débannir"},
    {"suspend", "Suspendre"},
    {"activate", "Activer"},
    {"adminGranted", "Droits admin accordés"},
    {"adminRemoved", "Droits admin retirés"},
    {"userBanned", "Utilisateur banni"},
    {"userUnbanned", "Utilisateur débanni"},
    {"userSuspended", "Utilisateur suspendu"},
    {"userActivated", "Utilisateur activé"},
    {"cancel", "Annuler"},
    {"confirm", "Confirmer"},
    {"grantTitle", "Donner les droits admin ?"},
    {"grantText", "Cet utilisateur obtiendra les droits d'administrateur."},
    {"withdrawTitle", "Retirer les droits admin ?"},
    {"withdrawText", "Cet utilisateur perdra ses droits d'administrateur."},
    {"unbanTitle", "Débannir l'utilisateur ?"},
    {"unbanText", "Cet utilisateur pourra à nouveau accéder à l'application."},
    {"banReasonTitle", "Raison du bannissement"},
    {"suspendReasonTitle", "Raison de la suspension"},
    {"reasonHint", "Entrez la raison..."},
    // Placeholder pages
    {"systemSettings", "Paramètres système"},
    {"maintenance", "Maintenance"},
    {"maintenanceMode", "Mode maintenance"},
    {"maintenanceModeDesc", "Activer le mode maintenance"},
    {"clearCache", "Nettoyer le cache"},
    {"clearCacheDesc", "Supprimer les données en cache"},
    {"backup", "Sauvegarde"},
    {"backupData", "Sauvegarder les données"},
    {"backupDataDesc", "Créer une sauvegarde complète"},
    {"exportData", "Exporter les données"},
    {"exportDataDesc", "Exporter toutes les données"},
    {"security", "Sécurité"},
    {"forceLogout", "Forcer la déconnexion"},
    {"forceLogoutDesc", "Déconnecter tous les utilisateurs"},
    {"resetPasswords", "Réinitialiser les mots de passe"},
    {"resetPasswordsDesc", "Envoyer des emails de réinitialisation"},
    {"systemInfo", "Informations système"},
    {"versionLabel", "Version"},
    {"versionValue", "1.0.0"},
    {"database", "Base de données"},
    {"databaseValue", "Firestore"},
    {"authentication", "Authentification"},
    {"authenticationValue", "Firebase Auth"},
    {"activityLogsTitle", "Logs d'activité système"},
    {"logLogin", "Connexions"},
    {"logCreate", "Créations"},
    {"logUpdate", "Modifications"},
    {"logDelete", "Suppressions"},
    {"logsInProgress", "Système de logs en développement"},
    {"logsSoon", "Les logs d'activité seront disponibles prochainement"},
};

// Repeats the rows under each language code. A console page may therefore pass the user's language
// like any other page, and still gets the one text there is: menuUsers is "Utilisateurs" under
// "en" and "tr" too.
TranslationTable buildConsoleTable()
{
    TranslationTable table;
    // A language added to the application needs its code here as well, or this table will have no
    // entry for it.
    for (const char *language : {"fr", "en", "tr"}) {
        // Creates the language's map and keeps a reference to it, so that the inserts reach the
        // table itself. The reference is used only until the next language is added, since adding
        // an entry may move the others.
        auto &texts = table[QString::fromLatin1(language)];
        // The texts are decoded as UTF-8 because of their accents; "Propriétés" would be garbled
        // by the Latin-1 decoding that is enough for the ASCII keys.
        for (const ConsoleRow &row : kConsoleRows)
            texts.insert(QString::fromLatin1(row.key), QString::fromUtf8(row.text));
    }
    return table;
}

} // namespace

// The translated table goes to AdminTranslations and the single-text one to
// AdminConsoleTranslations. A new key has to be added to the table of the class that the page
// asks.
ZELVO_TRANSLATIONS_DEFINE(AdminTranslations, buildAdminTable)
ZELVO_TRANSLATIONS_DEFINE(AdminConsoleTranslations, buildConsoleTable)
