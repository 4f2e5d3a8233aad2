#pragma once

#include "translate/translations.h"

// What the icon-only controls do, as a screen reader names them, and the other names the views
// give controls that show no text of their own.
class AccessibilityTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language; the English text when the language or the key is missing there.
    static QString t(const QString &language, const QString &key);
};
