/*
 * Turns payments, leases and raw property or tenant records into one kind of entry, and entries
 * into the cards of a feed. The path is entries per source, sorting, `describe` to look up names,
 * then `card` to put them into words for a language and a moment. `describe` and `card` are apart
 * because names need other lists, while a change of language needs only the details already found.
 * The functions keep no state of their own; the caller holds entries and details and pairs them by
 * `Entry::key`.
 */
#include "activity_feed.h"
#include "theme/app_theme.h"

#include "models/record_map.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "services/currency_service.h"
#include "translate/activity_translations.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace activity {

namespace {

// A name field: absent gives none, a text gives the text, anything else is a fault of the record.
std::optional<QString> nameOf(const Value &map, const char *key)
{
    // An absent field is not a fault: the card then uses a general word for the tenant or
    // property. A wrong type throws, and the caller decides what to show instead.
    const Value *v = presentField(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw Exception(QStringLiteral("\"%1\" is a %2, not a text")
                            .arg(QLatin1String(key), QString::fromStdString(std::string(v->type_name()))));
    return QString::fromStdString(v->get<std::string>());
}

// Returns a reference into `records`, so the list must outlive its use. When no record has the id,
// the result is a static empty map, in which `nameOf` finds no name; a payment whose tenant is
// gone therefore still gets its card.
const Value &findById(const std::vector<Value> &records, const QString &id)
{
    static const Value empty = Value::object();
    const std::string wanted = id.toStdString();
    for (const Value &record : records) {
        const Value *v = presentField(record, "id");
        if (v && v->is_string() && v->get<std::string>() == wanted)
            return record;
    }
    return empty;
}

QString fill(QString text, const char *placeholder, qint64 n)
{
    return text.replace(QLatin1String(placeholder), QString::number(n));
}

} // namespace

// Takes the first 50 payments in the order given, without sorting, so the source must put its
// newest first. `contractEntries` follows the same rule.
std::vector<Entry> paymentEntries(const std::vector<PaymentModel> &payments)
{
    std::vector<Entry> out;
    for (size_t i = 0; i < payments.size() && i < size_t(kPerSource); ++i)
        out.push_back(Entry{QStringLiteral("payment"), payments[i].id(), payments[i].paidAt(), payments[i], {}, {}});
    return out;
}

std::vector<Entry> contractEntries(const std::vector<ContractModel> &contracts)
{
    std::vector<Entry> out;
    for (size_t i = 0; i < contracts.size() && i < size_t(kPerSource); ++i)
        out.push_back(Entry{QStringLiteral("contract"), contracts[i].id(), contracts[i].createdAt(), {}, contracts[i], {}});
    return out;
}

std::vector<Entry> recordEntries(const QString &type, const std::vector<Value> &records)
{
    std::vector<Entry> out;
    // The limit counts records looked at, not entries made: with 60 records and 2 unreadable ones
    // among the first 50, the result has 48 entries.
    for (size_t i = 0; i < records.size() && i < size_t(kPerSource); ++i) {
        const Value &record = records[i];
        const Value *id = presentField(record, "id");
        const Value *createdAt = presentField(record, "createdAt");
        if (!id || !id->is_string() || !createdAt || !createdAt->is_number_integer()) {
            // One unreadable record leaves only itself out of the feed.
            logLine(QStringLiteral("⚠️ ActivityPage: Skipping %1 %2: \"id\" must be a text and \"createdAt\" a whole number")
                        .arg(type, id ? QString::fromStdString(id->dump()) : QStringLiteral("null")));
            continue;
        }
        out.push_back(Entry{type, QString::fromStdString(id->get<std::string>()), createdAt->get<qint64>(), {}, {}, record});
    }
    return out;
}

void sortNewestFirst(std::vector<Entry> &entries)
{
    // The comparison must stay strict, as a sort needs; with `>=`, two entries of equal time would
    // each come before the other.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.timestamp > b.timestamp; });
}

Details describe(const Entry &entry, const std::vector<Value> &tenants, const std::vector<Value> &properties)
{
    Details d;
    d.kind = entry.type;
    // Payments and leases hold only the ids of their tenant and property, so both names are looked
    // up in the lists. Properties and tenants carry their own name in `record`, and the lists are
    // not used for them.
    if (entry.payment || entry.contract) {
        const QString tenantId = entry.payment ? entry.payment->tenantId() : entry.contract->tenantId();
        const QString propertyId = entry.payment ? entry.payment->propertyId() : entry.contract->propertyId();
        d.tenantName = nameOf(findById(tenants, tenantId), "fullName");
        d.propertyTitle = nameOf(findById(properties, propertyId), "title");
        if (entry.payment) {
            d.currency = entry.payment->currency();
            d.amount = entry.payment->amount();
        }
    } else if (entry.type == QLatin1String("property")) {
        d.propertyTitle = nameOf(entry.record, "title");
    } else if (entry.type == QLatin1String("tenant")) {
        d.tenantName = nameOf(entry.record, "fullName");
        d.tenantId = entry.id;
    } else {
        // An entry of another type is not an error; it gets the card that leads nowhere.
        return fallbackDetails();
    }
    return d;
}

Details fallbackDetails()
{
    Details d;
    d.kind = QStringLiteral("fallback");
    return d;
}

Card card(const Entry &entry, const Details &details, const QString &language, qint64 nowSeconds)
{
    const auto t = [&language](const char *key) { return ActivityTranslations::t(language, QLatin1String(key)); };
    const QString tenant = details.tenantName.value_or(t("tenant"));
    const QString property = details.propertyTitle.value_or(t("property"));
    // These starting values are the whole fallback card: an "info" icon, the general title, and no
    // subtitle or amount. The branches below replace what their kind needs; a lease, for example,
    // keeps the primary color.
    QString icon = QStringLiteral("info"), title = t("activity"), subtitle, amount;
    QString color = AppTheme::toneText(Tone::Primary);
    if (details.kind == QLatin1String("payment")) {
        icon = QStringLiteral("euro");
        title = t("paymentReceived");
        subtitle = tenant + QStringLiteral(" • ") + property;
        amount = QStringLiteral("+") + CurrencyService::formatAmount(details.currency, details.amount);
        color = AppTheme::toneText(Tone::Accent);
    } else if (details.kind == QLatin1String("contract")) {
        icon = QStringLiteral("description");
        title = t("contractSigned");
        subtitle = tenant + QStringLiteral(" • ") + property;
    } else if (details.kind == QLatin1String("property")) {
        icon = QStringLiteral("home");
        title = t("propertyAdded");
        subtitle = property;
        color = AppTheme::toneText(Tone::Accent);
    } else if (details.kind == QLatin1String("tenant")) {
        icon = QStringLiteral("person_add");
        title = t("tenantAdded");
        subtitle = tenant;
    }
    return Card{entry.key(), entry.type, icon, color, title, subtitle, amount,
                formatTime(entry.timestamp, nowSeconds, language)};
}

// The choice rests on the details, not on the entry, so a payment whose description failed has
// kind "fallback" and opens no screen.
std::optional<Route> routeOf(const Details &details)
{
    if (details.kind == QLatin1String("payment"))
        return Route{QStringLiteral("PaymentsPage"), {}};
    if (details.kind == QLatin1String("contract"))
        return Route{QStringLiteral("ContractsPage"), {}};
    if (details.kind == QLatin1String("property"))
        return Route{QStringLiteral("PropertiesPage"), {}};
    if (details.kind == QLatin1String("tenant"))
        return Route{QStringLiteral("TenantSummaryPage"), {{QStringLiteral("tenantId"), details.tenantId}}};
    return std::nullopt;
}

// Works on elapsed seconds, not on calendar days. 150 s gives 2 minutes, 7199 s gives 1 hour, and
// 172799 s (one second short of 48 hours) still counts as yesterday. From 604800 s, seven full
// days, the date is shown. The divisions round down, so the limits must be tested from the
// smallest up.
QString formatTime(qint64 timeSeconds, qint64 nowSeconds, const QString &language)
{
    const auto t = [&language](const char *key) { return ActivityTranslations::t(language, QLatin1String(key)); };
    const qint64 elapsed = nowSeconds - timeSeconds;
    // A time ahead of the clock gives a negative difference and also reads as "now".
    if (elapsed < 60)
        return t("now");
    if (elapsed < 3600)
        return fill(t("minutesAgo"), "{minutes}", elapsed / 60);
    const qint64 days = elapsed / 86400;
    if (days < 1)
        return fill(t("hoursAgo"), "{hours}", elapsed / 3600);
    if (days == 1)
        return t("yesterday");
    if (days < 7)
        return fill(t("daysAgo"), "{days}", days);
    return QLocale(language).toString(QDateTime::fromSecsSinceEpoch(timeSeconds).date(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace activity
