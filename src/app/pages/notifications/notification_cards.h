#pragma once

#include "platform/value.h"

#include <QString>
#include <QVariantMap>

namespace notifications {

// The icon and colour of a notification's type; a card with no type at all counts as "system".
struct TypeMark {
    QString icon;
    bool filled = true;
    QString color;
};
TypeMark markOf(const QString &type);

// The address to load the notification's image from: only an http or https address with a host;
// anything else gives none.
QString imageAddress(const Value &imageUrl);

// "À l'instant", "Il y a 5 min", "Il y a 3 h", "Hier", "Il y a 4 jours", the weeks, then the date;
// always French. Empty for a created-at of less than 1.
QString formatTime(qint64 createdAtSeconds, qint64 nowSeconds);

// The card of one notification record: id, type, icon, iconFilled, color, title, message, isRead,
// imageUrl, time.
QVariantMap card(const Value &record, qint64 nowSeconds);

} // namespace notifications
