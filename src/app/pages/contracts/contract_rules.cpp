/*
 * Turns lease data into what the lease screens show or check: a badge, a count of days, date and
 * amount texts, parsed numbers, names and failure messages. The functions keep no lease state
 * between calls; besides their arguments, the day counts depend on today's date from Clock.
 * Missing input is answered with an empty optional, a fallback or a strip that is not shown.
 */
#include "contract_rules.h"
#include "theme/app_theme.h"

#include "platform/async/clock.h"
#include "translate/contracts_translations.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace contract_rules {

namespace {

// Gives an empty string for a missing record, a value that is not an object, an absent key or a
// value that is not text, so callers need to test only for emptiness.
QString textField(const std::optional<Value> &record, const char *key)
{
    if (!record || !record->is_object())
        return {};
    const auto it = record->find(key);
    return it != record->end() && it->is_string() ? value::toQString(*it) : QString();
}
} // namespace

// The order matters because several rules can hold at once: a lease still stored as "active" gets
// "expired" when isExpired() holds, and an "ended" one stays "ended" whatever its dates. A status
// not named here ends up as "pending".
Badge badgeOf(const ContractModel &contract)
{
    if (contract.status() == QLatin1String("ended"))
        return {QStringLiteral("ended"), AppTheme::toneColor(Tone::Muted)};
    if (contract.isExpired())
        return {QStringLiteral("expired"), AppTheme::toneColor(Tone::Alert)};
    if (contract.isExpiringSoon())
        return {QStringLiteral("expiring"), AppTheme::toneColor(Tone::Attention)};
    if (contract.status() == QLatin1String("active"))
        return {QStringLiteral("active"), AppTheme::toneColor(Tone::Accent)};
    return {QStringLiteral("pending"), AppTheme::toneColor(Tone::Info)};
}

// Both moments are cut to their dates before subtracting, so hours do not count: from 23:59 today
// to 00:01 tomorrow is 1. A past date gives a negative number.
qint64 calendarDaysUntil(qint64 seconds)
{
    return Clock::now().date().daysTo(QDateTime::fromSecsSinceEpoch(seconds).date());
}

DaysStrip daysStripOf(const ContractModel &contract)
{
    DaysStrip strip;
    if (!contract.endDate() || contract.status() == QLatin1String("ended"))
        return strip;
    strip.shown = true;
    const qint64 days = calendarDaysUntil(*contract.endDate());
    if (contract.isExpired()) {
        strip.expired = true;
        // An end date three days ago gives -3 and is shown as 3.
        strip.days = std::abs(days);
        strip.color = AppTheme::toneColor(Tone::Alert);
    } else {
        // isExpired() picks the form, not the sign of `days`, so a negative count that gets here
        // becomes 0.
        strip.days = std::max<qint64>(days, 0);
        // With 30 days left the tone is still Attention; from 31 it is Accent.
        strip.color = AppTheme::toneColor(days <= 30 ? Tone::Attention : Tone::Accent);
    }
    return strip;
}

QString dateText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<double> readNumber(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    // Text of the right shape can still overflow: "1e999" is turned down here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString amountFieldText(double amount)
{
    QString text = value::doubleText(amount);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

std::optional<double> numberOf(const Value &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return readNumber(value::toQString(v));
    return std::nullopt;
}

QString saveFailureMessage(const QString &failureText, bool editing, const QString &language)
{
    const QString lower = failureText.toLower();
    // The cause is recognised by English fragments of the failure text, and the first hit wins.
    // Rewording those texts where they are raised would send the failure to the general message at
    // the end.
    if (lower.contains(QLatin1String("already occupied")) || lower.contains(QLatin1String("property is already")))
        return ContractsTranslations::t(language, QStringLiteral("propertyOccupied"));
    if (lower.contains(QLatin1String("already has an active contract")) || lower.contains(QLatin1String("tenant already")))
        return ContractsTranslations::t(language, QStringLiteral("tenantHasActiveContract"));
    if (lower.contains(QLatin1String("not found")))
        return QStringLiteral("Ressource introuvable. Veuillez réessayer.");
    if (lower.contains(QLatin1String("does not belong")))
        return QStringLiteral("Cette ressource ne vous appartient pas.");
    return ContractsTranslations::t(language, editing ? QStringLiteral("errorUpdatingContract")
                                                      : QStringLiteral("errorCreatingContract"))
           + QStringLiteral(": ") + failureText;
}

QString propertyName(const std::optional<Value> &property, const QString &fallback)
{
    const QString title = textField(property, "title");
    if (!title.isEmpty())
        return title;
    const QString address = textField(property, "address");
    return address.isEmpty() ? fallback : address;
}

QString tenantName(const std::optional<Value> &tenant, const QString &fallback)
{
    const QString name = textField(tenant, "fullName");
    return name.isEmpty() ? fallback : name;
}

} // namespace contract_rules
