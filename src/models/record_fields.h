#pragma once

#include "platform/exception.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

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

// Strict reading of a document's field map. Every reader throws RecordTypeError when the stored value
// does not fit: a required key absent, null or of another type; an optional key of another type.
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

// Writes a record's fields once into both forms: the store's field map (absent optional fields left
// out, numbers as stored) and the views' map ("id" first, absent optional fields as null).
class FieldWriter {
public:
    explicit FieldWriter(const QString &id);

    FieldWriter &text(const char *key, const QString &v);
    FieldWriter &optionalText(const char *key, const std::optional<QString> &v);
    FieldWriter &integer(const char *key, qint64 v);
    FieldWriter &optionalInteger(const char *key, const std::optional<qint64> &v);
    FieldWriter &number(const char *key, const StoredNumber &v);
    FieldWriter &boolean(const char *key, bool v);
    FieldWriter &textList(const char *key, const QStringList &v);

    const Value &fields() const { return m_fields; }
    const QVariantMap &view() const { return m_view; }

private:
    Value m_fields = Value::object();
    QVariantMap m_view;
};
