#pragma once

#include "translate/translations.h"

// Texts of the assistant's settings screen, in French, English and Turkish.
class AdminTranslations {
public:
    static const TranslationTable &table();
    static QString t(const QString &language, const QString &key);
};

// Texts of the administration console. The console speaks French in every language (its drawer
// title "Admin Panel" English), so each key has one text, the same in the three maps.
class AdminConsoleTranslations {
public:
    static const TranslationTable &table();
    static QString t(const QString &language, const QString &key);
    // The text whatever the language.
    static QString text(const QString &key) { return t(QStringLiteral("fr"), key); }
};

// The console's text of `key`, for the console's states (the console speaks one language).
inline QString tx(const char *key)
{
    return AdminConsoleTranslations::text(QString::fromLatin1(key));
}
