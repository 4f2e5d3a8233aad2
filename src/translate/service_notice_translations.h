#pragma once

#include "translate/translations.h"

// The notice above every screen while the cloud store cannot be reached.
class ServiceNoticeTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language; the English text when the language or the key is missing there.
    static QString t(const QString &language, const QString &key);
};
