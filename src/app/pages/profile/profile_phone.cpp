/*
 * Holds the editor's residence countries and converts phone numbers between the stored text and
 * the editor's parts. readStoredPhone() splits a number by trying calling codes against the phone
 * library's data, composePhone() builds the text to store, and phoneStepError() decides whether
 * the contact step passes. Apart from the country list, built once, no state is kept.
 */
#include "profile_phone.h"

#include "platform/phone/phone_countries.h"

#include <QHash>

namespace profile_phone {

namespace {

struct CountryNames {
    const char *code;
    const char *fr;
    const char *tr;
    const char *en;
};

// The order of the rows is the order residenceCountries() returns. Codes are read as Latin-1,
// names as UTF-8.
const CountryNames kCountries[] = {
    {"FR", "France", "Fransa", "France"},
    {"TR", "Turquie", "Türkiye", "Turkey"},
    {"US", "États-Unis", "Amerika Birleşik Devletleri", "United States"},
    {"BE", "Belgique", "Belçika", "Belgium"},
    {"CH", "Suisse", "İsviçre", "Switzerland"},
    {"CA", "Canada", "Kanada", "Canada"},
    {"GB", "Royaume-Uni", "Birleşik Krallık", "United Kingdom"},
    {"DE", "Allemagne", "Almanya", "Germany"},
    {"ES", "Espagne", "İspanya", "Spain"},
    {"IT", "Italie", "İtalya", "Italy"},
};

QString countryOrFrance(const std::optional<QString> &country)
{
    return country ? *country : QStringLiteral("FR");
}

} // namespace

const QStringList &residenceCountries()
{
    static const QStringList codes = [] {
        QStringList out;
        for (const CountryNames &c : kCountries)
            out << QString::fromLatin1(c.code);
        return out;
    }();
    return codes;
}

bool isResidenceCountry(const QString &code) { return residenceCountries().contains(code); }

QString getCountryName(const QString &code, const QString &language)
{
    for (const CountryNames &c : kCountries) {
        if (code != QLatin1String(c.code))
            continue;
        if (language == QLatin1String("fr"))
            return QString::fromUtf8(c.fr);
        if (language == QLatin1String("tr"))
            return QString::fromUtf8(c.tr);
        if (language == QLatin1String("en"))
            return QString::fromUtf8(c.en);
        // The country is known but the language is not one of the three, so the code itself is
        // returned: "DE" in "es" gives "DE".
        break;
    }
    return code;
}

QString getPhoneCodeFromCountryCode(const QString &code)
{
    const PhoneCountry *c = phone::country(code);
    return c ? c->dialCode : QString();
}

std::optional<QString> getCountryCodeFromPhoneCode(const QString &dialCode)
{
    // The library is asked about a number, so it may recognise only the beginning of the digits.
    // If "+331" is answered with a country of code 33, the comparison refuses it, and
    // readStoredPhone() goes on to try "33".
    const PhoneCountry *c = phone::countryOfNumber(QStringLiteral("+") + dialCode);
    if (!c || c->dialCode != dialCode)
        return std::nullopt;
    return c->code;
}

ReadNumber readStoredPhone(const QString &stored, const std::optional<QString> &documentCountry)
{
    ReadNumber out;
    out.countryCode = countryOrFrance(documentCountry);
    if (stored.isEmpty())
        return out;
    out.storedPhone = stored;
    // Without a plus there is no calling code to look for: "0612345678" stays whole, under the
    // document's country or "FR".
    if (!stored.startsWith(QLatin1Char('+'))) {
        out.nationalNumber = stored;
        return out;
    }
    QString cleaned = stored;
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('('), QLatin1Char(')')})
        cleaned.remove(c);
    // Calling codes are one to three digits; the longest that names a country wins.
    for (int digits = 3; digits >= 1; --digits) {
        // The extra character is the plus: "+33" has size 3, so the three-digit try is skipped.
        if (cleaned.size() < digits + 1)
            continue;
        const QString dialCode = cleaned.mid(1, digits);
        const std::optional<QString> country = getCountryCodeFromPhoneCode(dialCode);
        if (!country)
            continue;
        // "+1 (514) 555-0100" is cleaned to "+15145550100" and matches at one digit, "1". With
        // "CA" as the document's country, which shares that code, the result is "CA" and
        // "5145550100".
        const bool residentShares = documentCountry && getPhoneCodeFromCountryCode(*documentCountry) == dialCode;
        out.countryCode = residentShares ? *documentCountry : *country;
        out.nationalNumber = cleaned.mid(1 + digits);
        return out;
    }
    // No calling code matched: the national number stays empty, but storedPhone keeps the text,
    // which composePhone() can return unchanged.
    return out;
}

QString composePhone(const std::optional<EnteredNumber> &entered, const QString &phoneText,
                     const std::optional<QString> &phoneCountryCode, const std::optional<QString> &storedPhone)
{
    // An entered dialCode already carries its plus, unlike the digits from
    // getPhoneCodeFromCountryCode() below.
    if (entered)
        return entered->dialCode + entered->nationalNumber;
    if (!phoneText.isEmpty() && phoneCountryCode) {
        const QString dialCode = getPhoneCodeFromCountryCode(*phoneCountryCode);
        if (!dialCode.isEmpty())
            return QStringLiteral("+") + dialCode + phoneText.trimmed();
    }
    return storedPhone.value_or(QString());
}

QString phoneStepError(const std::optional<EnteredNumber> &entered, const QString &phoneText,
                       const std::optional<QString> &phoneCountryCode)
{
    if (entered) {
        if (entered->nationalNumber.isEmpty())
            return QStringLiteral("phoneRequired");
        return phone::isValidNumber(entered->dialCode + entered->nationalNumber) ? QString() : QStringLiteral("-");
    }
    // Without a reported edit only the presence of a text and a country is checked, not the
    // number's validity.
    return !phoneText.trimmed().isEmpty() && phoneCountryCode ? QString() : QStringLiteral("phoneRequired");
}

} // namespace profile_phone
