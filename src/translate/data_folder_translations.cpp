/*
 * Supplies the messages shown when the data folder or one of its files cannot be used, in French,
 * English and Turkish. Two sentence frames, one for the folder and one for a file, have numbered
 * gaps, and the other rows are mostly short pieces worded to fit those gaps.
 */
#include "data_folder_translations.h"

#include "translate/translation_rows.h"

namespace {
TranslationTable buildDataFolderTable()
{
    // In "folderProblem" %1 stands for the folder and %2 for the cause; "storeProblem" adds %3 for
    // the consequence. The cause_ texts start in lower case and have no full stop because they sit
    // inside the parentheses. The consequence texts follow a colon and close the sentence, so they
    // carry the full stop. With "cause_damaged" and "recordsConsequence" the English reads: The
    // file %1 cannot be opened (damaged file): the records are shown as soon as it can be read. A
    // new cause has to follow the same form in the three languages.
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
        {"storeProblem", "Le fichier %1 ne peut pas être ouvert (%2) : %3", "The file %1 cannot be opened (%2): %3",
         "%1 dosyası açılamıyor (%2): %3"},
        {"accountsConsequence",
         "personne ne peut se connecter tant qu'il ne peut pas être lu, et les données restent telles qu'elles sont.",
         "no one can sign in until it can be read, and the records stay as they are.",
         "okunabilene kadar kimse oturum açamaz ve kayıtlar olduğu gibi kalır."},
        {"recordsConsequence", "les données s'afficheront dès qu'il pourra être lu.",
         "the records are shown as soon as it can be read.", "kayıtlar okunabildiği anda gösterilecek."},
        {"keptAs", "Une copie en est gardée sous %1.", "A copy of it is kept as %1.", "Bir kopyası %1 olarak saklanıyor."},
        {"cause_damaged", "fichier endommagé", "damaged file", "dosya bozuk"},
        {"cause_notAFile", "un dossier est à sa place", "a folder stands in its place", "yerinde bir klasör var"},
        {"cause_busy", "occupé par un autre programme", "busy: another program holds it",
         "başka bir program tarafından kullanılıyor"},
        {"recordsNotReadable", "Les données ne peuvent pas encore être lues", "The records cannot be read yet",
         "Kayıtlar henüz okunamıyor"},
        {"recordsNotReadableMessage",
         "Le fichier des données ne s'est pas ouvert. Elles s'afficheront ici dès qu'il s'ouvrira.",
         "The records file has not opened. They appear here as soon as it opens.",
         "Kayıt dosyası açılmadı. Açılır açılmaz burada görünecekler."},
    }});
}
} // namespace

ZELVO_TRANSLATIONS_DEFINE(DataFolderTranslations, buildDataFolderTable)
