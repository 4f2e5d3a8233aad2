#pragma once

#include "translate/translations.h"

#include <initializer_list>
#include <vector>

// One key of a text table with its French, English and Turkish texts (UTF-8).
struct TranslationRow {
    const char *key;
    const char *fr;
    const char *en;
    const char *tr;
};
using TranslationRows = std::vector<TranslationRow>;

// The three language maps of a table written row by row, so that no language can miss a key.
TranslationTable tableFromRows(std::initializer_list<TranslationRows> groups);

// Rows that the property and tenant screens word alike.
// Buttons of the step forms and the delete dialog: close, save, cancel, delete, edit, next,
// previous, finish, yes, no.
const TranslationRows &formButtonRows();
// The photo's captions and messages: addPhoto, changePhoto, removePhoto, errorPickingImage,
// errorUploadingImage, uploadingImage, imageUploaded.
const TranslationRows &photoRows();
// Labels of a record's dates: createdAt, updatedAt.
const TranslationRows &recordDateRows();
