#pragma once

#include "translate/translations.h"

// Texts of the payment list, the payment form and the payments-by-month view, in French, English
// and Turkish. Turkish has no "daysRemainingLabel" nor "daysRemainingShort": it shows the English.
class PaymentsTranslations {
public:
    static const TranslationTable &table();
    // The key's text in the language; the English text when the language or the key is missing there.
    static QString t(const QString &language, const QString &key);
};
