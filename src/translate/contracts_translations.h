#pragma once

#include "translate/translations.h"

// Texts of the lease list, the lease form and the lease detail screen, in French, English and Turkish.
class ContractsTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language, else in English; a key found in neither is logged and comes
    // back as itself, so the screen shows the bare key instead of failing.
    static QString t(const QString &language, const QString &key);
};
