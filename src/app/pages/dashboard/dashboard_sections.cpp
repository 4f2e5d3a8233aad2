/*
 * Turns the dashboard's figures, records and looked-up names into finished rows: translated
 * labels, formatted amounts and dates, colours and icon names. The functions keep no state between
 * calls; language, currency and names come in as arguments, and the time comes either as an
 * argument or, for the "ago" texts, from Clock. Missing or wrongly typed data mostly becomes a
 * zero, a fallback word or a skipped row, so a partly filled record still draws. Two steps prepare
 * data for others: expiringContracts picks the leases that expiringCard draws, and recentRecords
 * parses the records that activityRows lists.
 */
#include "dashboard_sections.h"
#include "theme/app_theme.h"

#include "platform/async/clock.h"
#include "platform/record_text.h"
#include "services/currency_service.h"
#include "services/rent_calendar.h"
#include "translate/dashboard_translations.h"

#include <QLocale>
#include <cmath>

namespace dashboard {

namespace {

// Evaluated once, during static initialisation, and kept for the life of the process; alertCard
// instead asks AppTheme for its colour at each call.
const QColor kAccent = AppTheme::toneColor(Tone::Accent);
const QColor kPrimary = AppTheme::toneColor(Tone::Primary);
const QColor kAlert = AppTheme::toneColor(Tone::Alert);

QString tr(const QString &language, const char *key)
{
    return DashboardTranslations::t(language, QLatin1String(key));
}

// The looked-up record's field, or `fallback` when the record or the field is missing.
QString nameOf(const NameLookup &names, const QString &id, const char *field, const QString &fallback)
{
    const auto it = names.constFind(id);
    if (it == names.constEnd())
        return fallback;
    // A name stored as empty text counts as missing too, so a card shows the fallback rather than
    // a blank.
    const QString name = value::textOf(*it, field);
    return name.isEmpty() ? fallback : name;
}

// Takes `text` by value because QString::replace changes the string in place. Each occurrence of
// the placeholder is replaced, and a translation without it comes back unchanged.
QString withPlaceholder(QString text, const char *placeholder, const QString &value)
{
    return text.replace(QLatin1String(placeholder), value);
}

} // namespace

// `seconds` counts from the Unix epoch and is turned into a date in the device's local time zone.
// The pattern is fixed, so the day comes before the month whatever the language.
QString dateText(qint64 seconds, const QString &language)
{
    return QLocale(language).toString(QDateTime::fromSecsSinceEpoch(seconds).date(), QStringLiteral("dd/MM/yyyy"));
}

// Picks the largest unit that has fully elapsed, and the plain date from seven days on. The
// divisions drop the remainder: 90 minutes gives minutes = 90 and hours = 1, so the text says 1
// hour. The result depends on the current clock, so a text already drawn goes stale until it is
// built again.
QString formatTimeAgo(const QDateTime &time, const QString &language)
{
    const qint64 elapsedMs = Clock::nowMs() - time.toMSecsSinceEpoch();
    const qint64 minutes = elapsedMs / 60000;
    const qint64 hours = elapsedMs / 3600000;
    const qint64 days = elapsedMs / rent::kDayMs;
    // A time ahead of the clock gives a negative count and so also reads as "now".
    if (minutes < 1)
        return tr(language, "now");
    if (hours < 1)
        return withPlaceholder(tr(language, "minutesAgo"), "{minutes}", QString::number(minutes));
    if (days < 1)
        return withPlaceholder(tr(language, "hoursAgo"), "{hours}", QString::number(hours));
    // Counts elapsed time, not calendar dates: something from late last evening still reads in
    // hours this morning.
    if (days == 1)
        return tr(language, "yesterday");
    if (days < 7)
        return withPlaceholder(tr(language, "daysAgo"), "{days}", QString::number(days));
    return QLocale(language).toString(time.date(), QStringLiteral("dd/MM/yyyy"));
}

std::vector<DashboardStatCard> statCards(const Value &stats, const QString &language, const QString &currency)
{
    // `key` is both the row's key and the translation key of its label, so renaming one changes
    // the other. It need not be the field shown: the "activeTenants" card has totalTenants as its
    // value and activeTenants in its sub-label.
    auto card = [&language](const char *key, const char *icon, const QString &value, const QString &subLabel,
                            const QColor &color) {
        return DashboardStatCard{.rowKey = QLatin1String(key), .icon = QLatin1String(icon), .value = value,
                                 .label = tr(language, key), .subLabel = subLabel, .markColor = color};
    };
    return {
        card("totalProperties", "home", QString::number(value::wholeAt(stats, "totalProperties")),
             withPlaceholder(tr(language, "propertiesSubLabel"), "{free}",
                             QString::number(value::wholeAt(stats, "freeProperties"))),
             kAccent),
        card("activeTenants", "people", QString::number(value::wholeAt(stats, "totalTenants")),
             withPlaceholder(tr(language, "tenantsSubLabel"), "{active}",
                             QString::number(value::wholeAt(stats, "activeTenants"))),
             kPrimary),
        card("totalCollected", "euro", CurrencyService::formatAmount(currency, value::numberAt(stats, "totalCollected").value_or(0.0)),
             tr(language, "thisMonth"), kAccent),
        card("latePayments", "warning", QString::number(value::wholeAt(stats, "lateCount")), tr(language, "needsAttention"),
             kAlert),
    };
}

// Builds six bars, oldest first, ending with the month of `now`. The months come from the calendar
// and not from the data, so a month without revenue still gets its bar.
IncomeChart incomeChart(const Value &revenueByMonth, const QString &language, const QString &currency,
                        const QDateTime &now)
{
    const QLocale locale(language);
    // Counting back from the first of the month keeps each step on a day that exists in every
    // month. For `now` in March 2025 the loop yields October 2024 to March 2025.
    const QDate first(now.date().year(), now.date().month(), 1);
    struct Month {
        QString period, label;
        double value;
    };
    std::vector<Month> months;
    for (int back = 5; back >= 0; --back) {
        const QDate month = first.addMonths(-back);
        const QString period = rent::periodOf(month);
        const std::string key = period.toStdString();
        // A missing month, or one whose value is not a number, counts as 0; the checks come before
        // the read because get<double> needs a number.
        const double value = revenueByMonth.is_object() && revenueByMonth.contains(key)
                                     && revenueByMonth[key].is_number()
                                 ? revenueByMonth[key].get<double>()
                                 : 0.0;
        months.push_back({period, locale.toString(month, QStringLiteral("MMM")), value});
    }
    // Starts from a real month rather than 0, so the maximum is negative when all six months are.
    // front() is valid because the loop above has added six entries.
    double maximum = months.front().value;
    double total = 0.0;
    for (const Month &m : months) {
        maximum = std::max(maximum, m.value);
        total += m.value;
    }
    // Avoids dividing by zero, or by a negative maximum, when no month has a positive value.
    const double scale = maximum > 0 ? maximum : 1.0;

    // The average divides by all six months, empty ones included: a total of 3000 gives 500.
    IncomeChart chart{.total = CurrencyService::formatAmount(currency, total),
                      .average = CurrencyService::formatAmount(currency, total / 6.0),
                      .maximum = CurrencyService::formatAmount(currency, maximum)};
    for (const Month &m : months) {
        // The tallest bar is 150 high: with a maximum of 1200, a month of 600 gives 600 / 1200 *
        // 150 = 75. Zero and negative months get a height of 2 below, so they remain visible.
        const double height = m.value / scale * 150.0;
        // The order matters: zero is tested before the maximum, so a chart of only zeros has no
        // "max" bar. Months that tie for the maximum are all "max"; the exact comparison works
        // because `maximum` is a copy of one of these values.
        QString kind = m.value < 0 ? QStringLiteral("negative")
                       : m.value == 0 ? QStringLiteral("zero")
                       : m.value == maximum ? QStringLiteral("max")
                                            : QStringLiteral("positive");
        chart.bars.push_back(DashboardChartBar{.period = m.period,
                                               .label = m.label,
                                               .value = m.value,
                                               .valueText = CurrencyService::formatAmount(currency, m.value),
                                               .barHeight = height > 0 ? height : 2.0,
                                               .showChip = m.value > 0,
                                               .kind = kind});
    }
    return chart;
}

DashboardAlertRow alertCard(const Value &alert, const QString &language, const QString &currency, const QString &period)
{
    // Only a real boolean true makes the alert overdue; a missing field or another type makes it
    // an upcoming payment.
    const bool overdue = alert.is_object() && alert.contains("isOverdue") && alert["isOverdue"].is_boolean()
                         && alert["isOverdue"].get<bool>();
    const qint64 days = value::wholeAt(alert, "daysUntilDue");
    // The overdue text shows the count without its sign, so -3 reads as 3.
    const QString status = overdue ? withPlaceholder(tr(language, "overduePayment"), "{days}",
                                                     QString::number(std::llabs(days)))
                                   : withPlaceholder(tr(language, "upcomingPayment"), "{days}", QString::number(days));
    // The alert's own currency wins; the one passed in serves only when the alert names none.
    const QString ownCurrency = value::textOf(alert, "currency");
    return {.contractId = value::textOf(alert, "contractId"),
            .overdue = overdue,
            .markColor = AppTheme::toneColor(overdue ? Tone::Late : Tone::Warning),
            .icon = overdue ? QStringLiteral("warning") : QStringLiteral("schedule"),
            .statusText = status,
            .tenantName = value::textOf(alert, "tenantName"),
            .propertyTitle = value::textOf(alert, "propertyTitle"),
            .propertyAddress = value::textOf(alert, "propertyAddress"),
            .amountText = CurrencyService::formatAmount(ownCurrency.isEmpty() ? currency : ownCurrency,
                                                        value::numberAt(alert, "monthlyRent").value_or(0.0)),
            .dueDateText = dateText(value::wholeAt(alert, "dueDate"), language),
            .period = period};
}

// Keeps leases ending within 0 to 30 whole days, both ends included, in their given order. Leases
// without an end date are left out.
std::vector<ContractModel> expiringContracts(const std::vector<ContractModel> &active, qint64 nowMs)
{
    std::vector<ContractModel> selected;
    for (const ContractModel &c : active) {
        if (!c.endDate())
            continue;
        // End dates are in seconds and `nowMs` in milliseconds, hence the factor of 1000.
        const qint64 days = rent::wholeDays(nowMs, *c.endDate() * 1000);
        if (days >= 0 && days <= 30)
            selected.push_back(c);
    }
    return selected;
}

DashboardExpiringRow expiringCard(const ContractModel &contract, const NameLookup &names, const QString &language,
                                  qint64 nowMs)
{
    // Expects a contract with an end date, as expiringContracts selects; without one the card
    // would show the epoch as its date.
    const qint64 end = contract.endDate().value_or(0);
    const qint64 days = rent::wholeDays(nowMs, end * 1000);
    QString expires = withPlaceholder(tr(language, "expiresOn"), "{date}", dateText(end, language))
                      + QStringLiteral(" • ") + nameOf(names, contract.tenantId(), "fullName", QString());
    const QString remaining = days == 0   ? tr(language, "expiresToday")
                              : days == 1 ? tr(language, "expiresTomorrow")
                                          : withPlaceholder(tr(language, "daysUntilExpiration"), "{days}",
                                                            QString::number(days));
    return {.rowKey = contract.id(),
            .title = nameOf(names, contract.propertyId(), "title", tr(language, "property")),
            .expiresText = expires,
            .remainingText = remaining,
            .days = days,
            .urgent = days <= 7};
}

// The amount uses the lease's own currency, not the one chosen for the dashboard. Without an end
// date the expiry text is empty.
DashboardExpiredRow expiredCard(const ContractModel &contract, const NameLookup &names, const QString &language)
{
    return {.rowKey = contract.id(),
            .tenantName = nameOf(names, contract.tenantId(), "fullName", tr(language, "tenant")),
            .propertyTitle = nameOf(names, contract.propertyId(), "title", tr(language, "property")),
            .amountText = CurrencyService::formatAmount(contract.currency(), contract.monthlyRent()),
            .expiresText = contract.endDate() ? withPlaceholder(tr(language, "expiresOn"), "{date}",
                                                                dateText(*contract.endDate(), language))
                                              : QString()};
}

// Takes the first three entries in the order given, without sorting; anything but an array gives
// no rows.
std::vector<DashboardRiskRow> tenantsAtRisk(const Value &tenants, const QString &language)
{
    std::vector<DashboardRiskRow> cards;
    if (!tenants.is_array())
        return cards;
    for (const Value &t : tenants) {
        if (cards.size() == 3)
            break;
        const QString name = value::textOf(t, "fullName");
        cards.push_back({.rowKey = value::textOf(t, "id"), .name = name.isEmpty() ? tr(language, "tenant") : name});
    }
    return cards;
}

RecentRecords recentRecords(const Value &stats)
{
    RecentRecords recent;
    const auto read = [&stats](const char *list, auto &out, auto fromFirestore) {
        if (!stats.is_object() || !stats.contains(list) || !stats[list].is_array())
            return;
        for (const Value &record : stats[list]) {
            // A record whose fields have the wrong type is dropped alone and the rest are still
            // read; other exceptions pass through to the caller.
            try {
                out.push_back(fromFirestore(record, value::textOf(record, "id")));
            } catch (const RecordTypeError &) {
            }
        }
    };
    read("recentPayments", recent.payments, &PaymentModel::fromFirestore);
    read("recentContracts", recent.contracts, &ContractModel::fromFirestore);
    return recent;
}

// Lists at most five rows, payments first, with contracts filling what is left: three payments
// leave room for two contracts, five leave none. The two kinds are not merged by time.
std::vector<DashboardActivityRow> activityRows(const RecentRecords &recent, const NameLookup &names,
                                               const QString &language)
{
    std::vector<DashboardActivityRow> rows;
    const QString tenantFallback = tr(language, "tenant");
    for (const PaymentModel &p : recent.payments) {
        if (rows.size() == 5)
            break;
        // A payment shows the first eight characters of its property's id, while a contract below
        // shows the property's title.
        const QString subtitle = nameOf(names, p.tenantId(), "fullName", tenantFallback) + QStringLiteral(" • ")
                                 + p.propertyId().left(8) + QStringLiteral("...");
        // The "payment/" and "contract/" prefixes keep the keys distinct even if a payment and a
        // contract share an id.
        rows.push_back({.rowKey = QStringLiteral("payment/") + p.id(),
                        .icon = QStringLiteral("euro"),
                        .markColor = kAccent,
                        .title = tr(language, "paymentReceived"),
                        .subtitle = subtitle,
                        .amount = QStringLiteral("+") + CurrencyService::formatAmount(p.currency(), p.amount()),
                        .time = formatTimeAgo(QDateTime::fromSecsSinceEpoch(p.paidAt()), language)});
    }
    int taken = 0;
    for (const ContractModel &c : recent.contracts) {
        if (rows.size() == 5 || taken == 5)
            break;
        ++taken;
        const QString subtitle = nameOf(names, c.tenantId(), "fullName", tenantFallback) + QStringLiteral(" • ")
                                 + nameOf(names, c.propertyId(), "title", tr(language, "property"));
        rows.push_back({.rowKey = QStringLiteral("contract/") + c.id(),
                        .icon = QStringLiteral("description"),
                        .markColor = kPrimary,
                        .title = tr(language, "contractSigned"),
                        .subtitle = subtitle,
                        .amount = QString(),
                        .time = formatTimeAgo(QDateTime::fromSecsSinceEpoch(c.startDate()), language)});
    }
    return rows;
}

} // namespace dashboard
