#pragma once

#include "translate/translations.h"

// Texts of the settings screen and of the password change it opens.
class SettingsTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language; the English text when the language or the key is missing there.
    static QString t(const QString &language, const QString &key);
};
