/*
 * Supplies the texts of the administration console's notifications, tutorials and bug report
 * pages, from two separate tables. The first is translated, with a French, an English and a
 * Turkish text for each key. The second has one text per key, which is stored under all three
 * languages, so a lookup gives the same result whichever of them is asked for. Some keys exist in
 * both tables with different texts, so the class a page asks matters as much as the key.
 */
#include "admin_notifications_translations.h"

#include "translate/translation_rows.h"

namespace {

// Builds the translated table. The titleFr, titleEn and titleTr keys, like their message
// counterparts, label the input for one language of a template; the suffix is the language being
// typed, not the language of the label. Each of them therefore still needs all three translations.
TranslationTable buildNotificationsTable()
{
    // The columns are key, French, English, Turkish. The error text here is a bare heading,
    // "Error", while the same key in the second table ends in a colon and a space.
    return tableFromRows({{
        {"title", "Gestion des notifications", "Notification management", "Bildirim yönetimi"},
        {"templates", "Templates de notifications", "Notification templates", "Bildirim şablonları"},
        {"sendNotification", "Envoyer une notification", "Send notification", "Bildirim gönder"},
        {"createTemplate", "Créer un template", "Create template", "Şablon oluştur"},
        {"editTemplate", "Modifier le template", "Edit template", "Şablonu düzenle"},
        {"deleteTemplate", "Supprimer le template", "Delete template", "Şablonu sil"},
        {"templateName", "Nom du template", "Template name", "Şablon adı"},
        {"templateType", "Type de notification", "Notification type", "Bildirim türü"},
        {"titleFr", "Titre (Français)", "Title (French)", "Başlık (Fransızca)"},
        {"titleEn", "Titre (Anglais)", "Title (English)", "Başlık (İngilizce)"},
        {"titleTr", "Titre (Turc)", "Title (Turkish)", "Başlık (Türkçe)"},
        {"messageFr", "Message (Français)", "Message (French)", "Mesaj (Fransızca)"},
        {"messageEn", "Message (Anglais)", "Message (English)", "Mesaj (İngilizce)"},
        {"messageTr", "Message (Turc)", "Message (Turkish)", "Mesaj (Türkçe)"},
        {"selectTemplate", "Sélectionner un template", "Select template", "Şablon seç"},
        {"selectUsers", "Sélectionner les utilisateurs", "Select users", "Kullanıcıları seç"},
        {"allUsers", "Tous les utilisateurs", "All users", "Tüm kullanıcılar"},
        {"activeUsers", "Utilisateurs actifs", "Active users", "Aktif kullanıcılar"},
        {"selectedUsers", "Utilisateurs sélectionnés", "Selected users", "Seçili kullanıcılar"},
        {"send", "Envoyer", "Send", "Gönder"},
        {"cancel", "Annuler", "Cancel", "İptal"},
        {"save", "Enregistrer", "Save", "Kaydet"},
        {"delete", "Supprimer", "Delete", "Sil"},
        {"active", "Actif", "Active", "Aktif"},
        {"inactive", "Inactif", "Inactive", "Pasif"},
        {"noTemplates", "Aucun template", "No templates", "Şablon yok"},
        {"templateCreated", "Template créé avec succès", "Template created successfully", "Şablon başarıyla oluşturuldu"},
        {"templateUpdated", "Template mis à jour avec succès", "Template updated successfully",
         "Şablon başarıyla güncellendi"},
        {"templateDeleted", "Template supprimé avec succès", "Template deleted successfully", "Şablon başarıyla silindi"},
        {"notificationSent", "Notification envoyée", "Notification sent", "Bildirim gönderildi"},
        {"error", "Erreur", "Error", "Hata"},
        {"success", "Succès", "Success", "Başarılı"},
        {"typePayment", "Paiement", "Payment", "Ödeme"},
        {"typeContract", "Contrat", "Contract", "Sözleşme"},
        {"typeReminder", "Rappel", "Reminder", "Hatırlatıcı"},
        {"typeSystem", "Système", "System", "Sistem"},
        {"typeAdmin", "Administration", "Administration", "Yönetim"},
        {"templatePaymentReceived", "Paiement reçu", "Payment received", "Ödeme alındı"},
        {"templatePaymentReminder", "Rappel de paiement", "Payment reminder", "Ödeme hatırlatması"},
        {"templatePaymentLate", "Paiement en retard", "Late payment", "Geciken ödeme"},
        {"templateContractExpiring", "Contrat arrivant à échéance", "Contract expiring", "Sona yaklaşan sözleşme"},
        {"templateContractRenewed", "Contrat renouvelé", "Contract renewed", "Yenilenen sözleşme"},
        {"templateContractEnded", "Contrat terminé", "Contract ended", "Biten sözleşme"},
        {"templateNewContract", "Nouveau contrat", "New contract", "Yeni sözleşme"},
        {"templateWelcome", "Bienvenue", "Welcome", "Hoş geldiniz"},
        {"templateSystemUpdate", "Mise à jour système", "System update", "Sistem güncellemesi"},
        {"templateMaintenance", "Maintenance", "Maintenance", "Bakım"},
    }});
}

// One key with its single text. Both pointers refer to string literals, which live as long as the
// program, so the rows own nothing and need no cleanup.
struct SameRow {
    const char *key;
    const char *text;
};

// Spaces at the ends of a text are part of it, because these pieces are joined with values. With
// 12 sent and 1 failed, sentCount and errorCount make "Envoyé: 12 | Erreurs: 1", and 3 before
// recipientsSuffix gives "3 utilisateur(s)". Trimming a text would run the words together.
const SameRow kSameRows[] = {
    // Notifications page
    {"chipAll", "Tous"},
    {"chipPayment", "Paiements"},
    {"chipContract", "Contrats"},
    {"chipReminder", "Rappels"},
    {"chipSystem", "Système"},
    {"chipAdmin", "Admin"},
    {"noTemplateOfType", "Aucun template de type"},
    {"seedTemplates", "Initialiser les templates"},
    {"seeding", "Initialisation..."},
    {"seeded", "Templates initialisés avec succès !"},
    {"seedFailed", "Erreur lors de l'initialisation: "},
    {"typeLabel", "Type"},
    {"french", "Français"},
    {"english", "English"},
    {"turkish", "Türkçe"},
    {"noRecipient", "Aucun utilisateur sélectionné"},
    {"sendingNow", "Envoi en cours..."},
    {"recipientsSuffix", " utilisateur(s)"},
    {"sentCount", "Envoyé: "},
    {"errorCount", " | Erreurs: "},
    {"error", "Erreur: "},
    {"notAvailable", "N/A"},
    {"createdOn", "Créé le "},
    {"updatedOn", "Modifié le "},
    {"details", "Détails"},
    {"edit", "Modifier"},
    {"delete", "Supprimer"},
    {"cancel", "Annuler"},
    {"save", "Enregistrer"},
    {"close", "Fermer"},
    {"yes", "Oui"},
    {"no", "Non"},
    // Tutorials
    {"tutorialsTitle", "Gestion des tutoriels"},
    {"tutorialsSearchHint", "Rechercher par titre ou description..."},
    {"published", "Publiés"},
    {"unpublished", "Non publiés"},
    {"allLanguages", "Toutes langues"},
    {"noTutorialFound", "Aucun tutoriel trouvé"},
    {"noTutorial", "Aucun tutoriel"},
    {"untitled", "Sans titre"},
    {"isPublished", "Publié"},
    {"isUnpublished", "Non publié"},
    {"unpublish", "Dépublier"},
    {"publish", "Publier"},
    {"videoAvailable", "Vidéo disponible"},
    {"tutorialDetails", "Détails du tutoriel"},
    {"fieldTitle", "Titre"},
    {"fieldDescription", "Description"},
    {"fieldLanguage", "Langue"},
    {"fieldPublished", "Publié"},
    {"fieldVideoUrl", "URL vidéo"},
    {"fieldCreated", "Créé le"},
    {"fieldUpdated", "Modifié le"},
    {"createTutorial", "Créer un tutoriel"},
    {"editTutorial", "Modifier le tutoriel"},
    {"videoUrl", "URL de la vidéo"},
    {"videoUrlRule", "Adresse http:// ou https:// uniquement"},
    {"videoUrlRefused", "L'URL de la vidéo doit commencer par http:// ou https://"},
    {"tutorialCreated", "Tutoriel créé"},
    {"tutorialUpdated", "Tutoriel modifié"},
    {"tutorialPublished", "Tutoriel publié"},
    {"tutorialUnpublished", "Tutoriel dépublié"},
    {"tutorialDeleted", "Tutoriel supprimé"},
    {"confirmDelete", "Confirmer la suppression"},
    {"confirmDeleteTutorial", "Êtes-vous sûr de vouloir supprimer ce tutoriel ?"},
    // Bug reports
    {"bugReportsTitle", "Gestion des rapports de bugs"},
    {"bugReportsSearchHint", "Rechercher par sujet, description, utilisateur..."},
    {"statusPending", "En attente"},
    {"statusInProgress", "En cours"},
    {"statusResolved", "Résolu"},
    {"statusClosed", "Fermé"},
    {"chipResolved", "Résolus"},
    {"chipClosed", "Fermés"},
    {"noReportFound", "Aucun rapport trouvé"},
    {"noReport", "Aucun rapport de bug"},
    {"noSubject", "Sans sujet"},
    {"otherCategory", "Autre"},
    {"unknownUser", "Utilisateur inconnu"},
    {"changeStatus", "Changer le statut"},
    {"reportDetails", "Détails du rapport de bug"},
    {"fieldSubject", "Sujet"},
    {"fieldCategory", "Catégorie"},
    {"fieldStatus", "Statut"},
    {"fieldUser", "Utilisateur"},
    {"fieldEmail", "Email"},
    {"statusUpdated", "Statut mis à jour: "},
};

// Copies every row into each language's map, so that this table has the same shape as the
// translated one and can be served by the same kind of class. To translate these texts, the rows
// would need a column per language, as in the table above.
TranslationTable buildSameTable()
{
    TranslationTable table;
    // These codes are the keys that lookups use; AdminContentTranslations::text() asks for "fr",
    // so that entry has to stay.
    for (const char *language : {"fr", "en", "tr"}) {
        // The subscript creates the language's empty map on first use. It has to be taken by
        // reference: with a copy, the inserts below would be lost and the table would hold three
        // empty maps.
        auto &texts = table[QString::fromLatin1(language)];
        // Keys are plain ASCII, so Latin-1 decoding is enough for them. The texts need fromUtf8,
        // since an accented letter takes two bytes in UTF-8: read as Latin-1, "é" would come out
        // as "Ã©".
        for (const SameRow &row : kSameRows)
            texts.insert(QString::fromLatin1(row.key), QString::fromUtf8(row.text));
    }
    return table;
}

} // namespace

// Each class gets its own builder. Both builders have the same signature, so swapping them would
// still compile, and keys found in only one table, such as templates or chipAll, would then be
// looked up in the wrong one.
ZELVO_TRANSLATIONS_DEFINE(AdminNotificationsTranslations, buildNotificationsTable)
ZELVO_TRANSLATIONS_DEFINE(AdminContentTranslations, buildSameTable)
