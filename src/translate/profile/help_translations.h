#pragma once

#include "translate/translations.h"

// Texts of the help screen: the user guide and the support contact.
class HelpTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language; the English text when the language or the key is missing there.
    static QString t(const QString &language, const QString &key);
};
