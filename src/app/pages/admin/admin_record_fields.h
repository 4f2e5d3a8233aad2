#pragma once

#include "platform/value.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Lenient reads of a console record map: a field of another type than expected reads as missing.
namespace admin_fields {

// True only for a stored true.
inline bool flag(const Value &record, const char *field)
{
    auto it = record.find(field);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// Whole seconds; 0 when missing or not a number.
inline qint64 seconds(const Value &record, const char *field)
{
    auto it = record.find(field);
    if (it == record.end() || !it->is_number())
        return 0;
    return it->is_number_float() ? qint64(it->get<double>()) : it->get<qint64>();
}

// Local time in `format`, "N/A"-style `missing` for 0 or less.
inline QString localTime(qint64 secs, const char *format, const QString &missing)
{
    return secs <= 0 ? missing : QDateTime::fromSecsSinceEpoch(secs).toString(QString::fromLatin1(format));
}

} // namespace admin_fields
