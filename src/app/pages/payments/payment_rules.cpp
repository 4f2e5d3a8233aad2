/*
 * Holds the date, status and text rules for rent payments as functions that keep no changing
 * state; the current day is passed in by the caller. A period is text that is split into year and
 * month, turned into a due date and compared with today. Status and subtitle test in the same
 * order, paid, overdue, then days left, so colour and text agree. The rest checks and formats
 * amounts and dates.
 */
#include "payment_rules.h"
#include "theme/app_theme.h"

#include "translate/payments_translations.h"

#include <QLocale>
#include <algorithm>
#include <QRegularExpression>
#include <cmath>

namespace payments {

const QStringList &paymentMethods()
{
    static const QStringList methods{QStringLiteral("cash"), QStringLiteral("virement"), QStringLiteral("om"),
                                     QStringLiteral("momo"), QStringLiteral("card"), QStringLiteral("other")};
    return methods;
}

QString methodKey(const QString &stored)
{
    const QStringList &methods = paymentMethods();
    // The match is case-sensitive. The 5 leaves out the last entry, "other", which is the fallback
    // anyway; a new method has to go before it and raise the 5.
    return methods.indexOf(stored) >= 0 && methods.indexOf(stored) < 5 ? stored : QStringLiteral("other");
}

std::optional<std::pair<int, int>> splitPeriod(const QString &period)
{
    // A leading minus makes three parts and is refused. The month is not held to 1..12: "2024-13"
    // gives {2024, 13}, which firstOfMonth() turns into January 2025.
    const QStringList parts = period.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    bool yearOk = false, monthOk = false;
    const int year = parts[0].trimmed().toInt(&yearOk);
    const int month = parts[1].trimmed().toInt(&monthOk);
    if (!yearOk || !monthOk)
        return std::nullopt;
    return std::pair{year, month};
}

QString periodOf(int year, int month)
{
    // Paid periods are compared as text, so the zero matters: March 2024 is "2024-03", and
    // "2024-3" would not match it.
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

namespace {
QDate firstOfMonth(int year, int month)
{
    // Counting from January lets callers pass month + 1 in December: month 13 becomes January of
    // the next year, where QDate(year, 13, 1) would be invalid.
    return QDate(year, 1, 1).addMonths(month - 1);
}
} // namespace

QDate clampedDueDate(int year, int month, qint64 dueDay)
{
    const QDate first = firstOfMonth(year, month);
    // Due day 31 gives 29 in February 2024, and 0 gives 1. The result takes year and month from
    // first, as month may have been 13.
    const qint64 day = std::clamp<qint64>(dueDay, 1, first.daysInMonth());
    return QDate(first.year(), first.month(), int(day));
}

QDate rolledDueDate(int year, int month, qint64 dueDay)
{
    // Runs on into the next month instead of stopping at its end: due day 31 for February 2023 is
    // 1 February plus 30 days, 3 March.
    return firstOfMonth(year, month).addDays(dueDay - 1);
}

bool isPeriodPaidForContract(const PaidPeriods &paid, const QString &contractId, const std::optional<QString> &period)
{
    if (!period)
        return false;
    const auto it = paid.constFind(contractId);
    return it != paid.cend() && it->contains(*period);
}

bool isPeriodOverdue(const PaidPeriods &paid, const QString &contractId, qint64 dueDay, const QString &period,
                     const QDate &today)
{
    if (isPeriodPaidForContract(paid, contractId, period))
        return false;
    const auto parts = splitPeriod(period);
    if (!parts)
        return false;
    // Strictly before today, so rent is not overdue on its due day.
    return clampedDueDate(parts->first, parts->second, dueDay) < today;
}

qint64 daysUntilNextPayment(qint64 dueDay, const QDate &today)
{
    // Due day 5 on 20 December: the 5th has passed, so 5 January counts, 16 days away. Due day 31
    // on 30 April is clamped to that day and gives 0.
    QDate due = clampedDueDate(today.year(), today.month(), dueDay);
    if (due < today)
        due = clampedDueDate(today.year(), today.month() + 1, dueDay);
    return std::max<qint64>(0, today.daysTo(due));
}

bool isContractStatusOverdue(const PaidPeriods &paid, const QString &contractId, qint64 dueDay,
                             const std::optional<QString> &period, const QDate &today)
{
    return period && !isPeriodPaidForContract(paid, contractId, period)
           && isPeriodOverdue(paid, contractId, dueDay, *period, today);
}

LeaseStatus contractStatus(const PaidPeriods &paid, const QString &contractId, qint64 dueDay,
                           const std::optional<QString> &period, const QDate &today)
{
    if (isPeriodPaidForContract(paid, contractId, period))
        return LeaseStatus::Paid;
    if (isContractStatusOverdue(paid, contractId, dueDay, period, today))
        return LeaseStatus::Overdue;
    // Exactly 7 days left is still Soon. The count runs from today to the next due day, whatever
    // month the period names.
    return daysUntilNextPayment(dueDay, today) > 7 ? LeaseStatus::Muted : LeaseStatus::Soon;
}

QString contractStatusSubtitle(const PaidPeriods &paid, const QString &contractId, qint64 dueDay,
                               const std::optional<QString> &period, const QDate &today, const QString &language)
{
    if (isPeriodPaidForContract(paid, contractId, period))
        return PaymentsTranslations::t(language, QStringLiteral("contractPaidForPeriod"));
    if (isContractStatusOverdue(paid, contractId, dueDay, period, today))
        return PaymentsTranslations::t(language, QStringLiteral("contractMustBePaidForPeriod"));
    const qint64 days = daysUntilNextPayment(dueDay, today);
    if (days == 0)
        return PaymentsTranslations::t(language, QStringLiteral("contractDueToday"));
    return PaymentsTranslations::t(language, QStringLiteral("contractNextPaymentIn"))
        .replace(QStringLiteral("{days}"), QString::number(days));
}

QColor statusColor(LeaseStatus status, bool dark, double mutedOpacity)
{
    switch (status) {
    case LeaseStatus::Paid:
        return AppTheme::toneColor(Tone::Success);
    case LeaseStatus::Overdue:
        return AppTheme::toneColor(Tone::Late);
    case LeaseStatus::Muted: {
        QColor muted = dark ? AppTheme::toneColor(Tone::InkOnFill) : AppTheme::toneColor(Tone::Primary);
        muted.setAlphaF(float(mutedOpacity));
        return muted;
    }
    case LeaseStatus::Soon:
        break;
    }
    return AppTheme::toneColor(Tone::Warning);
}

QString periodInfoText(const std::optional<QString> &period, qint64 dueDay, const QString &language)
{
    const auto parts = period ? splitPeriod(*period) : std::nullopt;
    if (!parts)
        return {};
    const QDate start = firstOfMonth(parts->first, parts->second);
    // "2024-01" with due day 31 gives 01/01/2024, 31/01/2024 and, as the next date, 29/02/2024.
    const QDate end = start.addMonths(1).addDays(-1);
    // The next due date keeps within the following month, like the day counts.
    const QDate next = clampedDueDate(start.year(), start.month() + 1, dueDay);
    return PaymentsTranslations::t(language, QStringLiteral("paymentPeriodInfo"))
        .replace(QStringLiteral("{startDate}"), shownDate(start))
        .replace(QStringLiteral("{endDate}"), shownDate(end))
        .replace(QStringLiteral("{nextDate}"), shownDate(next));
}

std::optional<double> parseAmount(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString amountError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("amountRequired");
    const auto value = parseAmount(text);
    // parseAmount() accepts a sign, so zero and negative amounts are refused here.
    if (!value || *value <= 0)
        return QStringLiteral("amountInvalid");
    return {};
}

QString rentAsAmountText(double rent)
{
    // Halves go up, 2.5 to 3, and 'f' keeps large rents free of an exponent.
    return QString::number(std::floor(rent + 0.5), 'f', 0);
}

QString storedAmountText(double amount, bool isInteger)
{
    if (isInteger)
        return QString::number(qint64(amount));
    // A whole amount that is not flagged as an integer keeps one decimal: 1500 gives "1500.0" here
    // and "1500" above. From 1e15 up, the shortest form that reads back the same is used.
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
        return QString::number(amount, 'f', 1);
    return QString::number(amount, 'g', QLocale::FloatingPointShortest);
}

DueState dueStateOf(const QDate &dueDate, const QDate &today)
{
    DueState s;
    s.dueDate = dueDate;
    s.days = today.daysTo(dueDate);
    s.late = today > dueDate;
    // Due on the 10th, today the 13th: days is -3, daysLate 3, daysRemaining 0. On the due day
    // itself late is false and all three are 0.
    s.daysLate = s.late ? -s.days : 0;
    s.daysRemaining = s.late ? 0 : std::max<qint64>(0, s.days);
    return s;
}

QString lateDaysText(qint64 days, const QString &language)
{
    return QString::number(days) + QLatin1Char(' ')
           + PaymentsTranslations::t(language, days == 1 ? QStringLiteral("dayLate") : QStringLiteral("lateDays"));
}

QString unpaidBadge(const DueState &state, const QString &language)
{
    if (state.late)
        return lateDaysText(state.daysLate, language);
    if (state.days == 0)
        return PaymentsTranslations::t(language, QStringLiteral("paymentDueToday"));
    if (state.days == 1)
        return QStringLiteral("1 ") + PaymentsTranslations::t(language, QStringLiteral("dayUntilPayment"));
    return QString::number(state.days) + QLatin1Char(' ')
           + PaymentsTranslations::t(language, QStringLiteral("daysUntilPayment"));
}

QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString frenchMonthLabel(const QDate &date)
{
    // French whatever the app's language; the month comes in lower case, unlike in
    // frenchMonthNames().
    return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("MMMM yyyy"));
}

const QStringList &frenchMonthNames()
{
    static const QStringList names{
        QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"), QStringLiteral("Avril"),
        QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juillet"), QStringLiteral("Août"),
        QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
    return names;
}

} // namespace payments

namespace payments {
QString contractsText(const QString &language, const QString &key)
{
    // The choice is made by table, not by key: PaymentsTranslations is asked only when the
    // contracts table is not found.
    if (const TranslationTable *table = translate::table(QStringLiteral("ContractsTranslations")))
        return translate::lookup(*table, language, key);
    return PaymentsTranslations::t(language, key);
}
} // namespace payments
