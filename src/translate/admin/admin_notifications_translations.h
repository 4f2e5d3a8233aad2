#pragma once

#include "translate/translations.h"

// Texts of the console's notifications page (templates and sending), in French, English and
// Turkish.
class AdminNotificationsTranslations {
public:
    static const TranslationTable &table();
    static QString t(const QString &language, const QString &key);
};

// Texts of the console's notifications, tutorials and bug reports pages that read the same in
// every language (French; the language names as each language writes itself).
class AdminContentTranslations {
public:
    static const TranslationTable &table();
    static QString t(const QString &language, const QString &key);
    static QString text(const QString &key) { return t(QStringLiteral("fr"), key); }
};
