/*
 * Works out rent periods, due instants and lateness from the local calendar. Stored period texts
 * go through one parser before they become an instant or a canonical spelling, so both uses refuse
 * the same texts. Due instants are in milliseconds, while lease starts and payment times arrive in
 * seconds.
 */
#include "rent_calendar.h"

#include "platform/async/clock.h"
#include "platform/exception.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace rent {

QString periodOf(const QDate &date)
{
    return QStringLiteral("%1-%2").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString currentPeriod() { return periodOf(Clock::now().date()); }

qint64 dueInstantMs(int year, int month, qint64 dueDay)
{
    // Month and day both carry over, like a calendar date built from out-of-range parts.
    const QDate day = QDate(year, 1, 1).addMonths(month - 1).addDays(dueDay - 1);
    // February 2025 with due day 31 gives 1 February plus 30 days, so midnight of 3 March.
    return QDateTime(day, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

namespace {

// The first day of a period's month; months beyond 12 or below 1 carry into the years around.
QDate firstDayOf(const QString &period)
{
    const QStringList parts = period.split(QLatin1Char('-'));
    bool yearOk = false, monthOk = false;
    const int year = parts.size() == 2 ? parts[0].toInt(&yearOk) : 0;
    const int month = parts.size() == 2 ? parts[1].toInt(&monthOk) : 0;
    // A text without exactly one hyphen, such as "2025" or "2025-03-01", leaves both flags false
    // and ends here too.
    if (!yearOk || !monthOk)
        throw Exception(QStringLiteral("Invalid period: ") + period);
    return QDate(year, 1, 1).addMonths(month - 1);
}

} // namespace

qint64 dueInstantMs(const QString &period, qint64 dueDay)
{
    const QDate first = firstDayOf(period);
    return dueInstantMs(first.year(), first.month(), dueDay);
}

QString canonicalPeriod(const QString &period) { return periodOf(firstDayOf(period)); }

bool isOwed(qint64 dueMs, qint64 leaseStartSeconds)
{
    // The start is cut back to its midnight: a lease begun on 10 March at 15:00 still owes rent
    // due that day, but not rent due on the 5th.
    const QDate startDay = QDateTime::fromSecsSinceEpoch(leaseStartSeconds).date();
    return dueMs >= QDateTime(startDay, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

Lateness latenessOf(qint64 paidAtSeconds, qint64 dueMs, qint64 leaseStartSeconds)
{
    const qint64 paidMs = paidAtSeconds * 1000;
    if (paidMs <= dueMs || !isOwed(dueMs, leaseStartSeconds))
        return {};
    // Paid 36 hours after the due instant is one late day; one hour after is late with zero days.
    return {true, wholeDays(dueMs, paidMs)};
}

MonthWindow currentMonthWindow()
{
    const QDate today = Clock::now().date();
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return {QDateTime(first, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() / 1000,
            QDateTime(last, QTime(23, 59, 59), Qt::LocalTime).toMSecsSinceEpoch() / 1000};
}

} // namespace rent
