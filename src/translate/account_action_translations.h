#pragma once

#include "translate/translations.h"

// Texts of the page that opens the accounts' mail links (a new password, an address verified).
class AccountActionTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language; the English text when the language or the key is missing there.
    static QString t(const QString &language, const QString &key);
};
