/*
 * Turns rows of one key and three texts into a table with a map per language, and keeps groups of
 * rows that several tables can share. A table builder passes its own rows, shared groups or both
 * to tableFromRows, which merges them in the order given.
 */
#include "translation_rows.h"

TranslationTable tableFromRows(std::initializer_list<TranslationRows> groups)
{
    TranslationTable table;
    // operator[] creates each language's map up front, so even a table without rows has all three.
    auto &fr = table[QStringLiteral("fr")];
    auto &en = table[QStringLiteral("en")];
    auto &tr = table[QStringLiteral("tr")];
    for (const TranslationRows &rows : groups) {
        // insert replaces an earlier text, so when two groups hold "close" the later group's
        // wording wins in all three languages.
        for (const TranslationRow &row : rows) {
            const QString key = QString::fromUtf8(row.key);
            fr.insert(key, QString::fromUtf8(row.fr));
            en.insert(key, QString::fromUtf8(row.en));
            tr.insert(key, QString::fromUtf8(row.tr));
        }
    }
    return table;
}

const TranslationRows &formButtonRows()
{
    // Built on the first call, so it is ready for table builders that run during the static
    // initialization of other files.
    static const TranslationRows rows{
        {"close", "Fermer", "Close", "Kapat"},
        {"save", "Enregistrer", "Save", "Kaydet"},
        {"cancel", "Annuler", "Cancel", "İptal"},
        {"delete", "Supprimer", "Delete", "Sil"},
        {"edit", "Modifier", "Edit", "Düzenle"},
        {"next", "Suivant", "Next", "İleri"},
        {"previous", "Précédent", "Previous", "Geri"},
        {"finish", "Terminer", "Finish", "Bitir"},
        {"yes", "Oui", "Yes", "Evet"},
        {"no", "Non", "No", "Hayır"},
    };
    return rows;
}

const TranslationRows &photoRows()
{
    static const TranslationRows rows{
        {"addPhoto", "Ajouter une photo", "Add Photo", "Fotoğraf ekle"},
        {"changePhoto", "Changer la photo", "Change Photo", "Fotoğrafı değiştir"},
        {"removePhoto", "Retirer la photo", "Remove Photo", "Fotoğrafı kaldır"},
        {"errorPickingImage", "Erreur lors de la sélection de l'image", "Error picking image",
         "Görsel seçilirken hata oluştu"},
        {"errorUploadingImage", "Erreur lors de l'envoi de l'image", "Error uploading image",
         "Görsel yüklenirken hata oluştu"},
        {"uploadingImage", "Envoi de l'image en cours...", "Uploading image...", "Görsel yükleniyor..."},
        {"imageUploaded", "Image envoyée avec succès", "Image uploaded successfully", "Görsel başarıyla yüklendi"},
    };
    return rows;
}

const TranslationRows &recordDateRows()
{
    static const TranslationRows rows{
        {"createdAt", "Créé le", "Created on", "Oluşturulma tarihi"},
        {"updatedAt", "Mis à jour le", "Updated on", "Güncellenme tarihi"},
    };
    return rows;
}
