/*
 * Fills two maps side by side, one for the store and one for the views. A call with a value adds
 * its key to both and returns the writer, so a record can chain its fields; the optional variants
 * pass a present value on to the plain ones.
 */
#include "record_fields.h"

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
    // Only the views' map gets the key, so a view finds null here while the store's map shows no
    // trace of the field.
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
    // Starts as an array, so an empty list is stored as [] and not as null.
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
