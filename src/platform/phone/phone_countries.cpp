/*
 * Builds a table of phone countries from libphonenumber and answers lookups, length checks and
 * searches from it. The table is made on first use and not changed afterwards, so pointers into
 * its list stay valid until the program ends. The lookups return such pointers, and the list model
 * keeps one for each country that matches its filter. The model takes its roles from the
 * properties of the country type, as the typed row models do.
 */
#include "phone_countries.h"

#include "platform/lists/row_model.h"

#include <QHash>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <phonenumbers/phonenumberutil.h>
#include <set>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// The library keeps lengths per number type but offers no public getter; probing each length
// with the possibility check (which looks at lengths only) recovers them. Fixed-line and mobile
// numbers count; lengths only dialable locally do not.
void possibleLengths(const PhoneNumberUtil &util, int callingCode, int &minLength, int &maxLength)
{
    // Widens the caller's range, where 0 means that nothing is found yet, so both values must be 0
    // at the start. Hits at 7 and 9 digits leave 7 and 9; the second type can only widen that.
    auto probe = [&](PhoneNumberUtil::PhoneNumberType type) {
        for (int length = 1; length <= 17; ++length) {
            PhoneNumber number;
            number.set_country_code(callingCode);
            // The number is stored as an integer, so the repeated digit must not be 0: leading
            // zeros would vanish and every length would look alike. Length 3 gives 555, and 17
            // digits still fit into 64 bits.
            number.set_national_number(std::stoull(std::string(length, '5')));
            if (util.IsPossibleNumberForTypeWithReason(number, type) == PhoneNumberUtil::IS_POSSIBLE) {
                minLength = minLength == 0 ? length : std::min(minLength, length);
                maxLength = std::max(maxLength, length);
            }
        }
    };
    probe(PhoneNumberUtil::FIXED_LINE);
    probe(PhoneNumberUtil::MOBILE);
    // Only when neither type gave a length is the check made without a particular type.
    if (maxLength == 0)
        probe(PhoneNumberUtil::UNKNOWN);
}

QString flagOf(const QString &code)
{
    // The bundled SVG flags (flag-icons, MIT); none for a region without one.
    const QString path = QStringLiteral(":/qt/qml/Zelvo512/platform/phone/flags/%1.svg").arg(code.toLower());
    // QFile wants the path with its leading colon, while a QML source wants a URL; the prefix
    // turns ":/qt" into "qrc:/qt".
    return QFile::exists(path) ? QStringLiteral("qrc") + path : QString();
}

QString englishName(const QString &code)
{
    // A region that QLocale does not know comes back as AnyTerritory and is shown by its code.
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory == QLocale::AnyTerritory ? code : QLocale::territoryToString(territory);
}

struct Data {
    QList<PhoneCountry> list;
    QHash<QString, int> byCode;
    // Calling code → the code's main country.
    QHash<QString, int> byDialCode;
};

const Data &data()
{
    // The lambda runs once, on the first call; the language makes other threads wait until it is
    // done.
    static const Data d = [] {
        Data out;
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        std::set<std::string> regions;
        util.GetSupportedRegions(&regions);
        for (const std::string &region : regions) {
            PhoneCountry c;
            c.code = QString::fromStdString(region);
            const int callingCode = util.GetCountryCodeForRegion(region);
            c.dialCode = QString::number(callingCode);
            c.name = englishName(c.code);
            c.flag = flagOf(c.code);
            // Only the calling code goes in, so countries that share one, such as the United
            // States and Canada, get the same lengths.
            possibleLengths(util, callingCode, c.minLength, c.maxLength);
            out.list.append(c);
        }
        std::sort(out.list.begin(), out.list.end(), [](const PhoneCountry &a, const PhoneCountry &b) {
            return QString::localeAwareCompare(a.name, b.name) < 0;
        });
        // Both indexes hold positions in the list, so they can be filled only after the sort.
        for (int i = 0; i < out.list.size(); ++i)
            out.byCode.insert(out.list[i].code, i);
        for (int i = 0; i < out.list.size(); ++i) {
            std::string main;
            util.GetRegionCodeForCountryCode(out.list[i].dialCode.toInt(), &main);
            // Of the countries sharing code 1, the first in the list takes the entry, the United
            // States replaces it as the main region, and later ones leave it alone. A code whose
            // main region is not in the list keeps its first country.
            if (QString::fromStdString(main) == out.list[i].code || !out.byDialCode.contains(out.list[i].dialCode))
                out.byDialCode.insert(out.list[i].dialCode, i);
        }
        return out;
    }();
    return d;
}

int digitCount(const QString &text)
{
    int n = 0;
    // Compared with the ASCII digits on purpose of range: QChar::isDigit() would also count the
    // digits of other scripts.
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++n;
    return n;
}

// "Curaçao" becomes "curacao". A letter without a decomposition, such as "ø", stays as it is.
QString folded(const QString &text)
{
    // Case and accents ignored: decompose, then drop the combining marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toCaseFolded();
    QString out;
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

} // namespace

namespace phone {

const QList<PhoneCountry> &countries()
{
    return data().list;
}

const PhoneCountry *country(const QString &code)
{
    // The keys are the library's upper-case region codes, so the code may be given in any case.
    const auto it = data().byCode.constFind(code.toUpper());
    return it == data().byCode.constEnd() ? nullptr : &data().list[*it];
}

const PhoneCountry *countryOfNumber(const QString &completeNumber)
{
    if (!completeNumber.startsWith(QLatin1Char('+')))
        return nullptr;
    const QString digits = completeNumber.mid(1);
    // Calling codes are one to three digits and none begins another.
    for (int length = 1; length <= 3 && length <= digits.size(); ++length) {
        // For a number beginning +44 this tries "4", which is no calling code, then "44".
        // Countries that share a code cannot be told apart here: a Canadian number gives the
        // United States.
        const auto it = data().byDialCode.constFind(digits.left(length));
        if (it != data().byDialCode.constEnd())
            return &data().list[*it];
    }
    return nullptr;
}

QString withoutSeparators(const QString &nationalNumber)
{
    QString out;
    out.reserve(nationalNumber.size());
    // isSpace() covers the no-break space too. Other characters stay, letters and a plus sign
    // included.
    for (QChar c : nationalNumber)
        if (!c.isSpace() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('(') && c != QLatin1Char(')'))
            out += c;
    return out;
}

bool fitsLength(const QString &code, const QString &nationalNumber)
{
    const PhoneCountry *c = country(code);
    if (!c)
        return false;
    // Only digits are counted, so separators need not be removed first: "(020) 79" counts as 5.
    const int digits = digitCount(nationalNumber);
    return digits >= c->minLength && digits <= c->maxLength;
}

bool isValidNumber(const QString &completeNumber)
{
    static const QRegularExpression shape(QStringLiteral("^\\+[0-9]+$"));
    if (!shape.match(completeNumber).hasMatch())
        return false;
    const PhoneCountry *c = countryOfNumber(completeNumber);
    if (!c)
        return false;
    // The plus sign and the calling code do not count: +4412345678 has 11 characters, less 1 and
    // 2, which leaves 8 national digits.
    const int national = int(completeNumber.size()) - 1 - int(c->dialCode.size());
    return national >= c->minLength && national <= c->maxLength;
}

bool matches(const PhoneCountry &country, const QString &search)
{
    const QString s = search.trimmed();
    if (s.isEmpty())
        return true;
    QString digits = s;
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
    // A search of digits looks at the calling code only, from its start: "4" and "+4" both find 44
    // and 49. Any other text is sought anywhere in the name.
    if (allDigits.match(digits).hasMatch())
        return country.dialCode.startsWith(digits);
    return folded(country.name).contains(folded(s));
}

} // namespace phone

PhoneCountryModel::PhoneCountryModel(QObject *parent) : InPlaceListModel(parent)
{
    setFilter(QString());
}

void PhoneCountryModel::setFilter(const QString &filter)
{
    // The filter is empty from the start, so the test for rows is what lets the constructor's call
    // with an empty filter fill the model.
    if (filter == m_filter && !m_rows.isEmpty())
        return;
    const qsizetype before = m_rows.size();
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    for (const PhoneCountry &c : phone::countries())
        if (phone::matches(c, filter))
            m_rows.append(&c);
    endResetModel();
    // The signals follow the end of the reset, so that whoever they reach reads the new rows. The
    // count is reported only when it differs.
    if (m_rows.size() != before)
        emit countChanged();
    emit filterChanged();
}

int PhoneCountryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PhoneCountryModel::data(const QModelIndex &index, int role) const
{
    const QMetaObject &gadget = PhoneCountry::staticMetaObject;
    const int field = row_model::propertyOf(gadget, role);
    if (!index.isValid() || index.row() >= m_rows.size() || field < 0)
        return {};
    // The row is already a pointer to the country, so it is passed on without taking an address.
    return gadget.property(field).readOnGadget(m_rows[index.row()]);
}

QHash<int, QByteArray> PhoneCountryModel::roleNames() const { return row_model::rolesOf(PhoneCountry::staticMetaObject); }

QString PhoneCountryModel::codeAt(int row) const
{
    // An index outside the rows, such as the -1 of a view with no selection, gives an empty code.
    return row >= 0 && row < m_rows.size() ? m_rows[row]->code : QString();
}

PhoneCountry PhoneNumbers::country(const QString &code) const
{
    const PhoneCountry *c = phone::country(code);
    // The caller gets a copy, and a default-built country where the code is unknown, so there is
    // no null to handle.
    return c ? *c : PhoneCountry{};
}
