#include "data_folder_translations.h"

#include "translate/translation_rows.h"

namespace {
TranslationTable buildDataFolderTable()
{
    return tableFromRows({{
        {"folderProblem",
         "Le dossier de données %1 ne peut pas être écrit (%2) : les données sont affichées dans la mesure où elles "
         "peuvent être lues, et rien ne peut être enregistré.",
         "The data folder %1 cannot be written (%2): records are shown as far as they can be read, and nothing can "
         "be saved.",
         "Veri klasörü %1 yazılamıyor (%2): kayıtlar okunabildiği kadarıyla gösteriliyor ve hiçbir şey "
         "kaydedilemiyor."},
        {"cause_notCreated", "le dossier ne peut pas être créé", "the folder cannot be created", "klasör oluşturulamıyor"},
        {"cause_readOnly", "disque en lecture seule", "read-only disk", "disk salt okunur"},
        {"cause_full", "disque plein", "disk full", "disk dolu"},
        {"cause_permission", "accès refusé", "permission denied", "erişim reddedildi"},
        {"cause_lockFile", "le fichier de verrou ne peut pas être écrit", "the lock file cannot be written",
         "kilit dosyası yazılamıyor"},
    }});
}
} // namespace

ZELVO_TRANSLATIONS_DEFINE(DataFolderTranslations, buildDataFolderTable)
