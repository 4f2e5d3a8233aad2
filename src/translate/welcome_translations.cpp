/*
 * Holds the wording of the welcome choices: language, theme, currency and acceptance of the
 * privacy policy, in French, English and Turkish. The rows are made into one table during static
 * initialization and registered under the class name for lookups from QML.
 */
#include "welcome_translations.h"

#include "translate/translation_rows.h"

namespace {
TranslationTable buildWelcomeTable()
{
    // Texts that are the same in each language, such as appName and currencyEUR, are still written
    // three times. A row cut short would leave null members, which become empty texts; lookup
    // finds those and returns them, with no fallback to English.
    return tableFromRows({{
        {"appName", "Zelvo512", "Zelvo512", "Zelvo512"},
        {"tagline", "Gérez vos propriétés, loyers et locataires en toute simplicité.",
         "Manage your properties, rents and tenants with ease.",
         "Mülklerinizi, kiralarınızı ve kiracılarını kolayca yönetin."},
        {"selectLanguage", "Choisissez votre langue", "Choose your language", "Dil seçin"},
        {"continue", "Continuer", "Continue", "Devam et"},
        {"selectTheme", "Choisissez votre thème", "Choose your theme", "Temanızı seçin"},
        {"lightTheme", "Clair", "Light", "Açık"},
        {"darkTheme", "Sombre", "Dark", "Koyu"},
        {"systemTheme", "Système", "System", "Sistem"},
        {"selectCurrency", "Choisissez votre devise", "Choose your currency", "Para biriminizi seçin"},
        {"currencyEUR", "Euro (€)", "Euro (€)", "Euro (€)"},
        {"currencyUSD", "Dollar ($)", "Dollar ($)", "Dolar ($)"},
        {"currencyTRY", "Livre turque (₺)", "Turkish Lira (₺)", "Türk Lirası (₺)"},
        {"currencyCFA", "Franc CFA (CFA)", "CFA Franc (CFA)", "CFA Frangı (CFA)"},
        {"acceptPrivacy", "J'accepte la politique de confidentialité.", "I accept the privacy policy.",
         "Gizlilik politikasını kabul ediyorum."},
        {"readPrivacyPolicy", "Lire la politique de confidentialité", "Read privacy policy", "Gizlilik politikasını oku"},
        {"readTermsOfService", "Lire les conditions d'utilisation", "Read terms of service", "Kullanım koşullarını oku"},
    }});
}
} // namespace

ZELVO_TRANSLATIONS_DEFINE(WelcomeTranslations, buildWelcomeTable)
