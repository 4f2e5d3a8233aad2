/*
 * Gives the tutorials screen its title, category names and messages in French, English and
 * Turkish, built into one table for TutorialsTranslations.
 */
#include "tutorials_translations.h"

#include "translate/translation_rows.h"

namespace {

TranslationTable buildTutorialsTable()
{
    // The key comes first, then French, English and Turkish, so "categoryTenants" reads
    // "Locataires", "Tenants", "Kiracılar". "title" also exists in the profile and bug report
    // tables with other texts, so a key has meaning only together with its class.
    return tableFromRows({{
        {"title", "Tutoriels", "Tutorials", "Eğitimler"},
        {"noTutorials", "Aucun tutoriel disponible pour le moment", "No tutorials available at the moment",
         "Şu anda eğitim mevcut değil"},
        {"errorOpeningVideo", "Impossible d'ouvrir la vidéo", "Unable to open video", "Video açılamıyor"},
        {"categoryGettingStarted", "Démarrage", "Getting Started", "Başlangıç"},
        {"categoryProperties", "Biens", "Properties", "Mülkler"},
        {"categoryTenants", "Locataires", "Tenants", "Kiracılar"},
        {"categoryContracts", "Contrats", "Contracts", "Sözleşmeler"},
        {"categoryPayments", "Paiements", "Payments", "Ödemeler"},
        {"categoryAdvanced", "Avancé", "Advanced", "Gelişmiş"},
        {"categoryGeneral", "Général", "General", "Genel"},
    }});
}

} // namespace

ZELVO_TRANSLATIONS_DEFINE(TutorialsTranslations, buildTutorialsTable)
