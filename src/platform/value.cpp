/*
 * Converts stored values to Qt variants and back, and writes numbers as text. Both conversions
 * choose by the type held and call themselves for the items of lists and maps, so nesting is
 * followed to any depth the stack allows. Integers and doubles take separate branches in both
 * directions, which keeps a 3.0 from turning into a 3. numberText leaves doubles to doubleText,
 * whose output does not depend on the locale.
 */
#include "value.h"

#include <QDateTime>
#include <charconv>
#include <cmath>

namespace value {

Value fromString(const QString &s) { return Value(s.toStdString()); }

QString toQString(const Value &v)
{
    return v.is_string() ? QString::fromStdString(v.get_ref<const std::string &>()) : QString();
}

QVariant toVariant(const Value &v)
{
    switch (v.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
        return QVariant();
    case Value::value_t::boolean:
        return v.get<bool>();
    case Value::value_t::number_integer:
        return QVariant::fromValue<qlonglong>(v.get<std::int64_t>());
    case Value::value_t::number_unsigned:
        return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(v.get<std::uint64_t>()));
    case Value::value_t::number_float:
        return v.get<double>();
    case Value::value_t::string:
        return toQString(v);
    case Value::value_t::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(v.size()));
        for (const auto &item : v)
            list.append(toVariant(item));
        return list;
    }
    case Value::value_t::object: {
        // QVariantMap sorts by key, so the insertion order of the stored map does not reach the
        // views.
        QVariantMap map;
        for (auto it = v.begin(); it != v.end(); ++it)
            map.insert(QString::fromStdString(it.key()), toVariant(it.value()));
        return map;
    }
    case Value::value_t::binary:
        return QVariant();
    }
    return QVariant();
}

Value fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return nullptr;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return static_cast<std::int64_t>(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return fromString(v.toString());
    // The bytes are taken over as they are, with no check that they form UTF-8 text.
    case QMetaType::QByteArray:
        return v.toByteArray().toStdString();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Value list = Value::array();
        for (const QVariant &item : v.toList())
            list.push_back(fromVariant(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        Value map = Value::object();
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            map[it.key().toStdString()] = fromVariant(it.value());
        return map;
    }
    case QMetaType::QVariantHash: {
        Value map = Value::object();
        const QVariantHash m = v.toHash();
        for (auto it = m.begin(); it != m.end(); ++it)
            map[it.key().toStdString()] = fromVariant(it.value());
        return map;
    }
    default:
        break;
    }
    // Other sequences, such as a QList<int>, are rebuilt as a QVariantList, which the second pass
    // meets in the list case above.
    if (v.canConvert<QVariantList>() && v.metaType().id() != QMetaType::QString)
        return fromVariant(QVariant(v.toList()));
    // What has no closer kind is stored as its text, a QUrl for instance; a type without a text
    // form gives an empty string.
    return fromString(v.toString());
}

QString doubleText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero is settled here because it lies below 1e-6 and would otherwise be written with an
    // exponent. Only signbit tells -0.0 from 0.0, as the two compare equal.
    if (d == 0)
        return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buf[64];
    const double magnitude = std::fabs(d);
    std::to_chars_result r;
    // Without a precision, to_chars writes the fewest digits that read back to the same double.
    // The limits keep plain notation to at most 21 digits before the point, well within the
    // buffer: 0.000001 stays plain, 0.0000001 becomes "1e-07".
    if (magnitude >= 1e21 || magnitude < 1e-6)
        r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    std::string text(buf, r.ptr);

    const auto e = text.find('e');
    if (e != std::string::npos) {
        // Exponent without leading zeros and with an explicit sign: "1e+21", "1.5e-7".
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        char sign = '+';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            sign = exponent[0];
            exponent.erase(0, 1);
        }
        // Strips the zero that to_chars pads with, so "1e-07" ends as "1e-7". The size() - 1 bound
        // keeps the last digit even if all are zeros.
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        return QString::fromStdString(mantissa + "e" + sign + exponent);
    }
    // Only plain notation gets here: 85 becomes "85.0", while 0.1 already has its point.
    if (text.find('.') == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

QString numberText(const Value &v)
{
    if (v.is_number_float())
        return doubleText(v.get<double>());
    if (v.is_number_integer())
        return QString::number(v.get<std::int64_t>());
    return QString();
}

} // namespace value
