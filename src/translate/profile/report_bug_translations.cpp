/*
 * Holds the texts of the bug report form in French, English and Turkish: its labels, categories,
 * validation messages and the outcome of sending. One builder turns the rows into a table, and the
 * closing macro line connects it to ReportBugTranslations.
 */
#include "report_bug_translations.h"

#include "translate/translation_rows.h"

namespace {

// Needs just one group of rows, hence the doubled braces around a single list. The "title" texts
// equal those of "reportBug" in the profile table, so a rewording has to be made in both.
TranslationTable buildReportBugTable()
{
    // "description" is the introduction to the form, while "descriptionLabel" names the input
    // field. The minimum of 20 characters is written out in all three texts of
    // "descriptionMinLength", so a different limit means editing each of them.
    return tableFromRows({{
        {"title", "Signaler un bug", "Report Bug", "Hata bildir"},
        {"description",
         "Aidez-nous à améliorer Zelvo512 en signalant les bugs ou en suggérant de nouvelles fonctionnalités.",
         "Help us improve Zelvo512 by reporting bugs or suggesting new features.",
         "Hataları bildirerek veya yeni özellikler önererek Zelvo512'yi geliştirmemize yardımcı olun."},
        {"category", "Catégorie", "Category", "Kategori"},
        {"categoryBug", "Bug", "Bug", "Hata"},
        {"categoryFeature", "Nouvelle fonctionnalité", "New Feature", "Yeni özellik"},
        {"categoryUI", "Interface utilisateur", "User Interface", "Kullanıcı arayüzü"},
        {"categoryOther", "Autre", "Other", "Diğer"},
        {"subject", "Sujet", "Subject", "Konu"},
        {"subjectRequired", "Le sujet est requis", "Subject is required", "Konu gereklidir"},
        {"descriptionLabel", "Description détaillée", "Detailed Description", "Detaylı açıklama"},
        {"descriptionRequired", "La description est requise", "Description is required", "Açıklama gereklidir"},
        {"descriptionMinLength", "La description doit contenir au moins 20 caractères",
         "Description must be at least 20 characters", "Açıklama en az 20 karakter içermelidir"},
        {"submit", "Envoyer", "Submit", "Gönder"},
        {"submitted", "Rapport envoyé avec succès. Merci !", "Report submitted successfully. Thank you!",
         "Rapor başarıyla gönderildi. Teşekkürler!"},
        {"errorNotAuthenticated", "Vous devez être connecté pour signaler un bug",
         "You must be logged in to report a bug", "Hata bildirmek için giriş yapmanız gerekir"},
        {"errorSubmitting", "Erreur lors de l'envoi du rapport", "Error submitting report",
         "Rapor gönderilirken hata oluştu"},
    }});
}

} // namespace

// Names the builder above, which other files cannot reach.
ZELVO_TRANSLATIONS_DEFINE(ReportBugTranslations, buildReportBugTable)
