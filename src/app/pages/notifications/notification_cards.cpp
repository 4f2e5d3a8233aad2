/*
 * Turns one stored notification record into the plain values that a list card shows. card() reads
 * the fields, then hands the type to markOf() for the icon and colour, the image field to
 * imageAddress() and the two times to formatTime(). Nothing here keeps state or reads a clock: the
 * caller passes the current second, so cards built together can share one. A read flag, image or
 * time of the wrong kind falls back to unread, no image or no time.
 */
#include "notification_cards.h"
#include "theme/app_theme.h"

#include "models/record_map.h"
#include "platform/record_text.h"
#include "translate/notifications_translations.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

namespace notifications {

namespace {

QString french(const char *key)
{
    return NotificationsTranslations::t(QStringLiteral("fr"), QLatin1String(key));
}

} // namespace

TypeMark markOf(const QString &type)
{
    if (type == QLatin1String("payment"))
        return {QStringLiteral("attach_money"), true, AppTheme::toneText(Tone::Accent)};
    if (type == QLatin1String("contract"))
        return {QStringLiteral("description"), true, AppTheme::toneText(Tone::Primary)};
    if (type == QLatin1String("reminder"))
        return {QStringLiteral("notifications_active"), true, AppTheme::toneText(Tone::Attention)};
    if (type == QLatin1String("system"))
        return {QStringLiteral("info"), false, AppTheme::toneText(Tone::Info)};
    if (type == QLatin1String("admin"))
        return {QStringLiteral("admin_panel_settings"), true, AppTheme::toneText(Tone::Violet)};
    // A type outside the list still gets a mark, so its card has an icon too.
    return {QStringLiteral("notifications"), true, AppTheme::toneText(Tone::Muted)};
}

QString imageAddress(const Value &imageUrl)
{
    if (!imageUrl.is_string())
        return {};
    const QString text = QString::fromStdString(imageUrl.get<std::string>()).trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme was lowered for this comparison, and a host is required: a bare "a.png" gives an
    // empty string.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url.toString();
}

QString formatTime(qint64 createdAtSeconds, qint64 nowSeconds)
{
    if (createdAtSeconds < 1)
        return {};
    const qint64 elapsed = nowSeconds - createdAtSeconds;
    // A created-at later than now makes the difference negative and ends here too.
    if (elapsed < 60)
        return french("timeJustNow");
    if (elapsed < 3600)
        return QStringLiteral("Il y a %1 min").arg(elapsed / 60);
    // Days are full 24-hour spans, not calendar dates: 90000 s gives 90000 / 86400 = 1,
    // "yesterday", while 80000 s gives 0 days and 80000 / 3600 = 22 h.
    const qint64 days = elapsed / 86400;
    if (days < 1)
        return QStringLiteral("Il y a %1 h").arg(elapsed / 3600);
    if (days == 1)
        return french("timeYesterday");
    if (days < 7)
        return QStringLiteral("Il y a %1 jours").arg(days);
    if (days < 14)
        return french("time1Week");
    if (days < 21)
        return french("time2Weeks");
    return QLocale(QLocale::French).toString(QDateTime::fromSecsSinceEpoch(createdAtSeconds).date(),
                                             QStringLiteral("dd/MM/yyyy"));
}

Card card(const Value &record, qint64 nowSeconds)
{
    const QString type = value::textOf(record, "type");
    // Only a missing type reads as "system"; a stored empty one is a type of its own.
    const TypeMark mark = markOf(presentField(record, "type") ? type : QStringLiteral("system"));
    const Value *isRead = presentField(record, "isRead");
    const Value *createdAt = presentField(record, "createdAt");
    // A fractional number is cut to whole seconds; anything but a number becomes 0, for which
    // formatTime() gives no text.
    const qint64 created = createdAt && createdAt->is_number() ? qint64(createdAt->get<double>()) : 0;
    const Value *image = presentField(record, "imageUrl");
    Card card;
    card.rowKey = value::textOf(record, "id");
    card.type = type;
    card.icon = mark.icon;
    card.iconFilled = mark.filled;
    card.markColor = mark.color;
    card.title = value::textOf(record, "title");
    card.message = value::textOf(record, "message");
    card.isRead = isRead && isRead->is_boolean() && isRead->get<bool>();
    card.imageUrl = image ? imageAddress(*image) : QString();
    card.time = formatTime(created, nowSeconds);
    return card;
}

} // namespace notifications
