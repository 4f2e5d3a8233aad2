#pragma once

#include "platform/value.h"

#include <QObject>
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

// The card of one notification, keyed by the record's id.
struct Card {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(bool isRead MEMBER isRead)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool iconFilled MEMBER iconFilled)
    Q_PROPERTY(QString markColor MEMBER markColor)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl)
    Q_PROPERTY(QString time MEMBER time)
public:
    QString rowKey;
    QString type;
    QString icon;
    bool iconFilled = true;
    QString markColor;
    QString title;
    QString message;
    bool isRead = false;
    QString imageUrl;
    QString time;
    bool operator==(const Card &) const = default;
};

// The card of one notification record.
Card card(const Value &record, qint64 nowSeconds);

} // namespace notifications
