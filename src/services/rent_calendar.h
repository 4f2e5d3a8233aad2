#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// Rent months and due instants, all in the computer's local time zone.
namespace rent {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// "2025-03": the year as a plain number, a hyphen, the month on two digits.
QString periodOf(const QDate &date);
// The period of the local date now (on the Clock).
QString currentPeriod();

// Local midnight of day `dueDay` of the month; days beyond the month's end carry into the next.
qint64 dueInstantMs(int year, int month, qint64 dueDay);
// The same for a stored period ("2025-03"); an Exception when it is not two numbers around "-".
qint64 dueInstantMs(const QString &period, qint64 dueDay);
// A period as it is stored: "2025-3" is "2025-03", so that one rent month has one spelling. An
// Exception when it is not two numbers around "-".
QString canonicalPeriod(const QString &period);

// Whether a lease owes the rent due at `dueMs`: only when that instant is at or after local midnight
// of the day the lease starts (Unix seconds). A period it does not owe is never late, pending or
// reminded; the first rent of a lease signed after its due day is due on the next due day.
bool isOwed(qint64 dueMs, qint64 leaseStartSeconds);

// Whole 24-hour periods from `fromMs` to `toMs`, rounded toward zero.
inline qint64 wholeDays(qint64 fromMs, qint64 toMs) { return (toMs - fromMs) / kDayMs; }

// Late: paid strictly after the due instant; late days only for a late payment.
struct Lateness {
    bool isLate = false;
    qint64 lateDays = 0;
};
// Never late for a period the lease, started at `leaseStartSeconds`, does not owe.
Lateness latenessOf(qint64 paidAtSeconds, qint64 dueMs, qint64 leaseStartSeconds);

// The current local month, first second to last second, in whole Unix seconds.
struct MonthWindow {
    qint64 start = 0;
    qint64 end = 0;
    bool contains(qint64 seconds) const { return seconds >= start && seconds <= end; }
};
MonthWindow currentMonthWindow();

} // namespace rent
