/*
 * Holds the texts of the document vault in French, English and Turkish: filters, the add and edit
 * form, deletion, download, saving a copy, and the errors of these steps. The rows go through
 * tableFromRows into one map per language. The macro at the end keeps that table in a static,
 * offers it through t and registers it under the class name, so QML reaches it through Texts. Some
 * keys double as stored values and some texts carry a placeholder, so take care when renaming the
 * first or rewording the second.
 */
#include "zelvo_vault_translations.h"

#include "translate/translation_rows.h"

namespace {

// The four document types ("contract", "id", "receipt", "other") are keys too: the stored type is
// looked up as it is.
TranslationTable buildVaultTable()
{
    // A stored type "receipt" gives "Quittance" in French; a type without a row would show as its
    // raw key. The filter rows are separate because French and English use plurals there:
    // filterContracts is "Contrats", contract is "Contrat". %1 in openFailed and copySaved is
    // returned as written, to be filled afterwards, and must stay in all three languages.
    // fileMissing, diskFull and the folder rows start in lower case, so they read as the rest of a
    // sentence. close, save, cancel and delete are written out here, so edits to formButtonRows do
    // not reach them.
    return tableFromRows({{
        {"title", "Coffre-fort", "Vault", "Kasa"},
        {"filterAll", "Tous", "All", "Tümü"},
        {"filterContracts", "Contrats", "Contracts", "Sözleşmeler"},
        {"filterIds", "Pièces d'identité", "ID Documents", "Kimlik belgeleri"},
        {"filterReceipts", "Quittances", "Receipts", "Makbuzlar"},
        {"filterOther", "Autres", "Other", "Diğer"},
        {"noDocuments", "Aucun document", "No documents", "Belge yok"},
        {"noDocumentsDesc", "Ajoutez vos documents pour les stocker en sécurité",
         "Add your documents to store them securely", "Belgelerinizi güvenle saklamak için ekleyin"},
        {"addDocument", "Ajouter un document", "Add document", "Belge ekle"},
        {"addDocumentTitle", "Nouveau document", "New document", "Yeni belge"},
        {"editDocument", "Modifier le document", "Edit document", "Belgeyi düzenle"},
        {"deleteDocument", "Supprimer le document", "Delete document", "Belgeyi sil"},
        {"deleteConfirmation", "Êtes-vous sûr de vouloir supprimer ce document ?",
         "Are you sure you want to delete this document?", "Bu belgeyi silmek istediğinizden emin misiniz?"},
        {"download", "Télécharger", "Download", "İndir"},
        {"delete", "Supprimer", "Delete", "Sil"},
        {"cancel", "Annuler", "Cancel", "İptal"},
        {"save", "Enregistrer", "Save", "Kaydet"},
        {"close", "Fermer", "Close", "Kapat"},
        {"documentName", "Nom du document", "Document name", "Belge adı"},
        {"documentNameHint", "Ex : Contrat - Jean Dupont", "E.g. Contract - John Smith", "Örn: Sözleşme - Ahmet Yılmaz"},
        {"documentType", "Type de document", "Document type", "Belge türü"},
        {"documentTypeHint", "Sélectionnez un type", "Select a type", "Bir tür seçin"},
        {"contract", "Contrat", "Contract", "Sözleşme"},
        {"id", "Pièce d'identité", "ID Document", "Kimlik belgesi"},
        {"receipt", "Quittance", "Receipt", "Makbuz"},
        {"other", "Autre", "Other", "Diğer"},
        {"notes", "Notes", "Notes", "Notlar"},
        {"notesHint", "Ajoutez des notes (facultatif)", "Add notes (optional)", "Not ekleyin (isteğe bağlı)"},
        {"linkToProperty", "Lier à un bien", "Link to a property", "Bir mülke bağla"},
        {"linkToPropertyHint", "Sélectionnez un bien (facultatif)", "Select a property (optional)",
         "Bir mülk seçin (isteğe bağlı)"},
        {"noProperty", "Aucun bien", "No property", "Mülk yok"},
        {"selectFile", "Sélectionner un fichier", "Select a file", "Dosya seçin"},
        {"selectFileHint", "PDF, image ou tout autre fichier", "PDF, image or any other file",
         "PDF, görsel veya başka bir dosya"},
        {"fileRequired", "Veuillez sélectionner un fichier", "Please select a file", "Lütfen bir dosya seçin"},
        {"nameRequired", "Veuillez entrer un nom", "Please enter a name", "Lütfen bir ad girin"},
        {"typeRequired", "Veuillez sélectionner un type", "Please select a type", "Lütfen bir tür seçin"},
        {"documentCreated", "Document ajouté avec succès", "Document added successfully", "Belge başarıyla eklendi"},
        {"documentUpdated", "Document modifié avec succès", "Document updated successfully",
         "Belge başarıyla güncellendi"},
        {"documentDeleted", "Document supprimé avec succès", "Document deleted successfully", "Belge başarıyla silindi"},
        {"errorCreatingDocument", "Erreur lors de l'ajout du document", "Error creating document",
         "Belge eklenirken hata"},
        {"errorUpdatingDocument", "Erreur lors de la modification du document", "Error updating document",
         "Belge güncellenirken hata"},
        {"errorDeletingDocument", "Erreur lors de la suppression du document", "Error deleting document",
         "Belge silinirken hata"},
        {"errorDownloadingDocument", "Erreur lors du téléchargement", "Error downloading document", "İndirme hatası"},
        // No application started for the stored file, with its path.
        {"openFailed", "Aucune application n'a pu ouvrir %1", "No application could open %1",
         "%1 açacak bir uygulama bulunamadı"},
        // Saving a copy of the stored file where the landlord chooses; %1 is the copy's path.
        {"saveCopy", "Enregistrer une copie", "Save a copy", "Kopyasını kaydet"},
        {"copySaved", "Copie enregistrée : %1", "Copy saved: %1", "Kopya kaydedildi: %1"},
        {"errorSavingCopy", "Erreur lors de l'enregistrement de la copie", "Error saving the copy",
         "Kopya kaydedilirken hata"},
        {"fileMissing", "le fichier du document est introuvable", "the document's file cannot be found",
         "belgenin dosyası bulunamadı"},
        {"diskFull", "le disque est plein", "the disk is full", "disk dolu"},
        {"folderMissing", "ce dossier n'existe pas", "this folder does not exist", "bu klasör yok"},
        {"folderReadOnly", "ce dossier est en lecture seule", "this folder is read-only", "bu klasör salt okunur"},
        {"folderRefused", "l'écriture dans ce dossier n'est pas autorisée", "writing to this folder is not allowed",
         "bu klasöre yazma izni yok"},
        {"errorLoadingDocuments", "Erreur lors du chargement des documents", "Error loading documents",
         "Belgeler yüklenirken hata"},
        {"errorPickingFile", "Erreur lors de la sélection du fichier", "Error picking file", "Dosya seçilirken hata"},
        {"unnamedDocument", "Document sans nom", "Unnamed document", "İsimsiz belge"},
    }});
}

} // namespace

// Registering also feeds AccessibleCheck, which goes through the registered tables and sorts their
// texts into those of the language under test and those of the others. "Notes" is both the French
// and the English text, so a French run finds it among its own texts and does not report it. A
// filled copySaved matches no entry, since the table holds it with %1 still in place.
ZELVO_TRANSLATIONS_DEFINE(ZelvoVaultTranslations, buildVaultTable)
