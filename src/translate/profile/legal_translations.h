#pragma once

#include "translate/translations.h"

// The privacy policy, section by section.
class PrivacyPolicyTranslations {
public:
    static const TranslationTable &table();
    static QString t(const QString &language, const QString &key);
};

// The terms of service, section by section.
class TermsOfServiceTranslations {
public:
    static const TranslationTable &table();
    static QString t(const QString &language, const QString &key);
};
