#pragma once

#include "platform/record_text.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The console records' times as text (their fields are read through platform/record_text.h).
namespace admin_fields {

// Local time in `format`, "N/A"-style `missing` for 0 or less.
inline QString localTime(qint64 secs, const char *format, const QString &missing)
{
    return secs <= 0 ? missing : QDateTime::fromSecsSinceEpoch(secs).toString(QString::fromLatin1(format));
}

} // namespace admin_fields
