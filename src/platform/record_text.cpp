/*
 * Reads typed fields out of stored maps, leniently or strictly, on top of the same kind tests,
 * which yield none for a missing value or one of another kind. The lenient functions pass that
 * none on or replace it with 0 or false. FieldReader turns it into a RecordTypeError that names
 * the record, the field and the kind found, except that optional reads first let an absent or null
 * field through. Its reads share a search position, so even const reads change the reader and one
 * reader must not be used from two threads at once.
 */
#include "record_text.h"

#include <cmath>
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
        // Told apart so that a refusal does not read "must be an integer, found an integer".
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
    // is_number_integer is true for unsigned storage too, hence the second test:
    // 9223372036854775807 passes, 9223372036854775808 does not.
    return v.is_number_integer()
        && (!v.is_number_unsigned() || v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()));
}

// The kinds both modes read, each decided here once. An absent field (nullptr) is of no kind.
std::optional<QString> asText(const Value *v)
{
    if (!v || !v->is_string())
        return std::nullopt;
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<qint64> asInteger(const Value *v)
{
    if (!v || !isInteger(*v))
        return std::nullopt;
    return v->get<qint64>();
}

std::optional<bool> asFlag(const Value *v)
{
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

// The pointer leads into the map itself and holds only while the map lives unchanged. A stored
// null is returned as a value, which the kind tests then turn down.
const Value *fieldAt(const Value &map, const char *key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

} // namespace

namespace value {

std::optional<QString> textAt(const Value &map, const char *key) { return asText(fieldAt(map, key)); }

std::optional<double> numberAt(const Value &map, const char *key)
{
    const Value *v = fieldAt(map, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<qint64> integerAt(const Value &map, const char *key) { return asInteger(fieldAt(map, key)); }

// Cuts toward zero: 3.9 gives 3 and -3.9 gives -3. Integers are returned before the double path
// because doubles cannot hold all of them above 2^53: 9007199254740993 would come back as
// 9007199254740992.
qint64 wholeAt(const Value &map, const char *key)
{
    const Value *v = fieldAt(map, key);
    if (!v || !v->is_number())
        return 0;
    if (const std::optional<qint64> whole = asInteger(v))
        return *whole;
    if (v->is_number_integer())
        return 0; // unsigned, beyond 64 signed bits
    // Converting a double outside the range of qint64 is undefined behaviour, so the range is
    // tested before the cast.
    const double d = v->get<double>();
    // 2^63: the first double beyond qint64.
    if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0)
        return 0;
    return qint64(d);
}

bool flagAt(const Value &map, const char *key) { return asFlag(fieldAt(map, key)).value_or(false); }

} // namespace value

// Gives "Order.total must be a number, found a text" for a field, and "Order fields must be a map,
// found a list" when the field name is empty. The four texts are filled in by one arg call, so a
// "%1" inside a name is not expanded again.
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

// The double is read from the member, as the parameter has already been moved from; m_stored must
// therefore stay declared before m_value.
StoredNumber::StoredNumber(Value stored) : m_stored(std::move(stored)), m_value(m_stored.get<double>()) {}

// Only a reference to the map is kept, so the map must outlive the reader. The check lets present
// take the object without testing again.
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
    // The search wraps around, so fields may be read in any order: with a, b, c stored and b just
    // found, it tries c, a, b. A miss costs a full round and leaves the position as it was. An
    // empty map skips the loop, and with it the division by zero in the remainder.
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t at = (m_next + step) % count;
        const auto &[name, stored] = *(fields.begin() + std::ptrdiff_t(at));
        if (std::string_view(name) != wanted)
            continue;
        // This may equal count after the last field; the remainder above brings it back to 0. A
        // null field moves the position too, since it was found.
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
    if (std::optional<QString> text = asText(v))
        return *std::move(text);
    // refuse does not return, so no value is needed after it.
    refuse(key, "a text", v);
}

qint64 FieldReader::integerAt(const char *key, const Value *v) const
{
    if (const std::optional<qint64> whole = asInteger(v))
        return *whole;
    refuse(key, "an integer", v);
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
    // An unsigned integer beyond 64 signed bits is refused here, though numberAt would read it as
    // a double.
    if (!v || !(v->is_number_float() || isInteger(*v)))
        refuse(key, "a number", v);
    return StoredNumber(*v);
}

bool FieldReader::boolean(const char *key, bool whenAbsent) const
{
    const Value *v = present(key);
    if (!v)
        return whenAbsent;
    if (const std::optional<bool> flag = asFlag(v))
        return *flag;
    refuse(key, "a boolean", v);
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
        std::optional<QString> text = asText(&item);
        // Names the element instead of the list: a number in third place under "tags" is reported
        // as "tags[2]". A null element is refused as well, unlike a null list.
        if (!text)
            throw RecordTypeError(m_record, QStringLiteral("%1[%2]").arg(QString::fromLatin1(key)).arg(i),
                                  QStringLiteral("a text"), kindOf(&item));
        list.append(*std::move(text));
    }
    return list;
}

