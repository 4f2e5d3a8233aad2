#include "record_fields.h"

#include <limits>
#include <string_view>

namespace {

QString kindOf(const Value *v)
{
    if (!v)
        return QStringLiteral("nothing");
    switch (v->type()) {
    case Value::value_t::null:
        return QStringLiteral("null");
    case Value::value_t::boolean:
        return QStringLiteral("a boolean");
    case Value::value_t::number_integer:
        return QStringLiteral("an integer");
    case Value::value_t::number_unsigned:
        return v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())
            ? QStringLiteral("an integer out of range")
            : QStringLiteral("an integer");
    case Value::value_t::number_float:
        return QStringLiteral("a double");
    case Value::value_t::string:
        return QStringLiteral("a text");
    case Value::value_t::array:
        return QStringLiteral("a list");
    case Value::value_t::object:
        return QStringLiteral("a map");
    default:
        return QStringLiteral("an unknown value");
    }
}

// Signed integers, and unsigned ones that fit in 64 signed bits (a parser may keep positive
// numbers unsigned).
bool isInteger(const Value &v)
{
    return v.is_number_integer()
        && (!v.is_number_unsigned() || v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()));
}

} // namespace

RecordTypeError::RecordTypeError(const QString &record, const QString &field, const QString &expected,
                                 const QString &found)
    : RecordTypeError(QStringLiteral("%1%2 must be %3, found %4")
                          .arg(record, field.isEmpty() ? QStringLiteral(" fields") : QStringLiteral(".") + field,
                               expected, found),
                      record, field)
{
}

RecordTypeError::RecordTypeError(const QString &message, QString record, QString field)
    : Exception(message, (QStringLiteral("TypeError: ") + message).toStdString())
    , m_record(std::move(record))
    , m_field(std::move(field))
{
}

StoredNumber::StoredNumber(Value stored) : m_stored(std::move(stored)), m_value(m_stored.get<double>()) {}

FieldReader::FieldReader(const Value &fields, QString record) : m_fields(fields), m_record(std::move(record))
{
    if (!m_fields.is_object())
        refuse(QString(), "a map", &m_fields);
}

const Value *FieldReader::present(const char *key) const
{
    // A record reads its fields in the order it writes them, so the search starts after the field
    // found last and mostly ends at its first comparison. Keys of a map are unique.
    const Value::object_t &fields = m_fields.get_ref<const Value::object_t &>();
    const std::string_view wanted(key);
    const std::size_t count = fields.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t at = (m_next + step) % count;
        const auto &[name, stored] = *(fields.begin() + std::ptrdiff_t(at));
        if (std::string_view(name) != wanted)
            continue;
        m_next = at + 1;
        return stored.is_null() ? nullptr : &stored;
    }
    return nullptr;
}

void FieldReader::refuse(const QString &field, const char *expected, const Value *found) const
{
    // Absent and null are told apart in the message, though both are refused alike.
    if (!found && !field.isEmpty()) {
        auto it = m_fields.find(field.toStdString());
        if (it != m_fields.end())
            found = &*it;
    }
    throw RecordTypeError(m_record, field, QString::fromLatin1(expected), kindOf(found));
}

QString FieldReader::textAt(const char *key, const Value *v) const
{
    if (!v || !v->is_string())
        refuse(key, "a text", v);
    return value::toQString(*v);
}

qint64 FieldReader::integerAt(const char *key, const Value *v) const
{
    if (!v || !isInteger(*v))
        refuse(key, "an integer", v);
    return v->get<qint64>();
}

QString FieldReader::text(const char *key) const { return textAt(key, present(key)); }

QString FieldReader::text(const char *key, const QString &whenAbsent) const
{
    const Value *v = present(key);
    return v ? textAt(key, v) : whenAbsent;
}

std::optional<QString> FieldReader::optionalText(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    return textAt(key, v);
}

qint64 FieldReader::integer(const char *key) const { return integerAt(key, present(key)); }

std::optional<qint64> FieldReader::optionalInteger(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    return integerAt(key, v);
}

StoredNumber FieldReader::number(const char *key) const
{
    const Value *v = present(key);
    if (!v || !(v->is_number_float() || isInteger(*v)))
        refuse(key, "a number", v);
    return StoredNumber(*v);
}

bool FieldReader::boolean(const char *key, bool whenAbsent) const
{
    const Value *v = present(key);
    if (!v)
        return whenAbsent;
    if (!v->is_boolean())
        refuse(key, "a boolean", v);
    return v->get<bool>();
}

QStringList FieldReader::textList(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return {};
    if (!v->is_array())
        refuse(key, "a list of texts", v);
    QStringList list;
    list.reserve(qsizetype(v->size()));
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Value &item = (*v)[i];
        if (!item.is_string())
            throw RecordTypeError(m_record, QStringLiteral("%1[%2]").arg(QString::fromLatin1(key)).arg(i),
                                  QStringLiteral("a text"), kindOf(&item));
        list.append(value::toQString(item));
    }
    return list;
}

FieldWriter::FieldWriter(const QString &id) { m_view.insert(QStringLiteral("id"), id); }

FieldWriter &FieldWriter::text(const char *key, const QString &v)
{
    m_fields[key] = v.toStdString();
    m_view.insert(QString::fromLatin1(key), v);
    return *this;
}

FieldWriter &FieldWriter::optionalText(const char *key, const std::optional<QString> &v)
{
    if (v)
        return text(key, *v);
    m_view.insert(QString::fromLatin1(key), QVariant());
    return *this;
}

FieldWriter &FieldWriter::integer(const char *key, qint64 v)
{
    m_fields[key] = v;
    m_view.insert(QString::fromLatin1(key), QVariant::fromValue<qlonglong>(v));
    return *this;
}

FieldWriter &FieldWriter::optionalInteger(const char *key, const std::optional<qint64> &v)
{
    if (v)
        return integer(key, *v);
    m_view.insert(QString::fromLatin1(key), QVariant());
    return *this;
}

FieldWriter &FieldWriter::number(const char *key, const StoredNumber &v)
{
    m_fields[key] = v.stored();
    m_view.insert(QString::fromLatin1(key), v.value());
    return *this;
}

FieldWriter &FieldWriter::boolean(const char *key, bool v)
{
    m_fields[key] = v;
    m_view.insert(QString::fromLatin1(key), v);
    return *this;
}

FieldWriter &FieldWriter::textList(const char *key, const QStringList &v)
{
    Value list = Value::array();
    QVariantList view;
    for (const QString &item : v) {
        list.push_back(item.toStdString());
        view.append(item);
    }
    m_fields[key] = std::move(list);
    m_view.insert(QString::fromLatin1(key), view);
    return *this;
}
