#pragma once

#include "platform/exception.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reading the fields of a stored record, in two modes over the same kinds (a text, a whole number,
// a number, a flag): the lenient reads below give none (or the empty text, 0, false) for a field
// that is absent or of another kind, for the screens' and services' own maps; FieldReader, the
// strict mode, refuses such a field, for the records that must be whole to be built at all.

namespace value {

// The text stored under `key` of a record map; none when `map` is not a map or the key is absent or
// holds anything but a text.
std::optional<QString> textAt(const Value &map, const char *key);
// The same, empty when there is none.
inline QString textOf(const Value &map, const char *key) { return textAt(map, key).value_or(QString()); }
// The same of a record that may be missing.
inline std::optional<QString> textAt(const std::optional<Value> &map, const char *key)
{
    return map ? textAt(*map, key) : std::nullopt;
}

// The number stored under `key` (whole or not); none when `map` is not a map or the key is absent
// or holds anything but a number.
std::optional<double> numberAt(const Value &map, const char *key);
// A whole number stored as one (and within 64 signed bits); none for a fraction or anything else,
// as for numberAt.
std::optional<qint64> integerAt(const Value &map, const char *key);
// The whole part of the number stored under `key` (Unix seconds, counts); 0 when there is none or
// it is not finite or beyond 64 bits.
qint64 wholeAt(const Value &map, const char *key);
// True only for a stored true.
bool flagAt(const Value &map, const char *key);

} // namespace value

// A stored field that does not have the type its record expects. No partial record is ever built.
class RecordTypeError : public Exception {
public:
    RecordTypeError(const QString &record, const QString &field, const QString &expected, const QString &found);
    const QString &record() const { return m_record; }
    const QString &field() const { return m_field; }
    QString toString() const override { return QStringLiteral("TypeError: ") + message(); }

private:
    RecordTypeError(const QString &message, QString record, QString field);
    QString m_record;
    QString m_field;
};

// A "number" field: read as a double, and remembered as stored so that a map written back keeps an
// integer 3 an integer and a 3.0 a double.
class StoredNumber {
public:
    StoredNumber() = default;
    explicit StoredNumber(Value stored);
    double value() const { return m_value; }
    const Value &stored() const { return m_stored; }
    bool operator==(const StoredNumber &other) const { return m_stored.dump() == other.m_stored.dump(); }

private:
    Value m_stored = 0.0;
    double m_value = 0.0;
};

// The strict mode of the reads above, over one record's field map. Every read throws
// RecordTypeError when the stored value does not fit: a required key absent, null or of another
// kind; an optional key of another kind.
class FieldReader {
public:
    // Throws when `fields` is not a map.
    FieldReader(const Value &fields, QString record);

    QString text(const char *key) const;
    QString text(const char *key, const QString &whenAbsent) const;
    std::optional<QString> optionalText(const char *key) const;
    qint64 integer(const char *key) const;
    std::optional<qint64> optionalInteger(const char *key) const;
    // An integer or a floating-point value.
    StoredNumber number(const char *key) const;
    bool boolean(const char *key, bool whenAbsent) const;
    // Absent or null reads as an empty list; otherwise every element must be a text.
    QStringList textList(const char *key) const;

private:
    // The stored value, or nullptr when the key is absent or holds null.
    const Value *present(const char *key) const;
    QString textAt(const char *key, const Value *v) const;
    qint64 integerAt(const char *key, const Value *v) const;
    [[noreturn]] void refuse(const QString &field, const char *expected, const Value *found) const;

    const Value &m_fields;
    QString m_record;
    // Where the next field is looked for first.
    mutable std::size_t m_next = 0;
};
