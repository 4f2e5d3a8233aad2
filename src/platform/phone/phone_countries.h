#pragma once

#include "platform/lists/in_place_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A country of the phone input: its two-letter code, calling code (digits, no "+"), English name,
// flag and the national-number lengths its numbers may have.
struct PhoneCountry {
    Q_GADGET
    QML_VALUE_TYPE(phoneCountry)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString dialCode MEMBER dialCode)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString flag MEMBER flag)
    Q_PROPERTY(int minLength MEMBER minLength)
    Q_PROPERTY(int maxLength MEMBER maxLength)
public:
    QString code;
    QString dialCode;
    QString name;
    QString flag;
    int minLength = 0;
    int maxLength = 0;
};

namespace phone {

// Every region the phone-number library knows, sorted by name.
const QList<PhoneCountry> &countries();
// The country of a two-letter code (any case); null when unknown.
const PhoneCountry *country(const QString &code);
// The country of a complete number ("+33612345678"): the one whose calling code begins the digits
// after the "+"; where several share a code, the code's main country. Null when none.
const PhoneCountry *countryOfNumber(const QString &completeNumber);
// A national number as typed with the blanks, dots, dashes and brackets people put between its
// digits taken out ("532 123 45 67" → "5321234567"); anything else is kept.
QString withoutSeparators(const QString &nationalNumber);
// Whether the digits of a national number, as typed, fit the country's lengths.
bool fitsLength(const QString &code, const QString &nationalNumber);
// The complete number's check: "+", digits only after it, a known calling code and a national
// number within that country's lengths.
bool isValidNumber(const QString &completeNumber);
// Whether a country matches a search text (name, ignoring case and accents, or calling code).
bool matches(const PhoneCountry &country, const QString &search);

} // namespace phone

// The countries of the picker, narrowed by `filter`; each field of PhoneCountry is a role of its
// name. A new search is a new list: the model is reset, and the view starts again at its top.
class PhoneCountryModel : public InPlaceListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
public:
    explicit PhoneCountryModel(QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString codeAt(int row) const;
    // A row of the picker was chosen.
    Q_INVOKABLE void choose(const QString &code) { emit chosen(code); }

signals:
    void filterChanged();
    void chosen(const QString &code);

private:
    QString m_filter;
    QList<const PhoneCountry *> m_rows;
};

// Look-ups of the phone input for the views.
class PhoneNumbers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The country of a two-letter code; for an unknown code, one whose fields are all empty.
    Q_INVOKABLE PhoneCountry country(const QString &code) const;
    Q_INVOKABLE bool fitsLength(const QString &code, const QString &nationalNumber) const
    {
        return phone::fitsLength(code, nationalNumber);
    }
    Q_INVOKABLE bool isValidNumber(const QString &completeNumber) const { return phone::isValidNumber(completeNumber); }
};
