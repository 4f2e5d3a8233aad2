#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The profile editor's phone number and countries: the residence list with its names, the
// calling codes (from the phone library's data for every country), how a stored number is split
// into its country and national number, and how the number to store is composed.
namespace profile_phone {

// What the phone input last reported of an edit: "+" and the calling code, the national number
// as typed, and the country chosen in the input.
struct EnteredNumber {
    QString dialCode;
    QString nationalNumber;
    QString countryCode;
};

// A stored number as the editor starts from it.
struct ReadNumber {
    std::optional<QString> storedPhone; // the stored text, when not empty
    QString countryCode;                // the phone input's country
    QString nationalNumber;             // the input's text
};

// The residence countries, in their order.
const QStringList &residenceCountries();
bool isResidenceCountry(const QString &code);
// The name of a residence country in "fr", "tr" or "en"; the code itself otherwise.
QString getCountryName(const QString &code, const QString &language);
// The calling code (digits) of any country the phone library knows; empty for an unknown code.
QString getPhoneCodeFromCountryCode(const QString &code);
// The country of a calling code (its main country when several share it); none when unknown.
std::optional<QString> getCountryCodeFromPhoneCode(const QString &dialCode);

// Splits the stored phone; `documentCountry` (none when the document has none of the list) stands
// in where the number names no country, and wins over the calling code's main country when it
// shares that code (a Canadian number reads as Canada for a Canadian resident).
ReadNumber readStoredPhone(const QString &stored, const std::optional<QString> &documentCountry);
// The number to store: the entered one; else "+", the input country's calling code and the
// trimmed text; else the stored text.
QString composePhone(const std::optional<EnteredNumber> &entered, const QString &phoneText,
                     const std::optional<QString> &phoneCountryCode, const std::optional<QString> &storedPhone);
// The contact step's phone check: "" when accepted, "phoneRequired", or "-" for a number the
// input refuses itself (its own message, no snack bar).
QString phoneStepError(const std::optional<EnteredNumber> &entered, const QString &phoneText,
                       const std::optional<QString> &phoneCountryCode);

} // namespace profile_phone
