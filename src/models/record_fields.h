#pragma once

#include "platform/record_text.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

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
