#pragma once

#include "platform/value.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of the payment screens that need no store: periods, due dates, lease status lines,
// amounts and method names. Dates are local calendar dates; day counts are calendar days.
namespace payments {


// The six stored payment methods, in the order they are offered.
const QStringList &paymentMethods();
// The text key of a stored method: itself for the first five, "other" for anything else.
QString methodKey(const QString &stored);

// "2025-03" → (2025, 3); none unless it is exactly two whole numbers around "-".
std::optional<std::pair<int, int>> splitPeriod(const QString &period);
QString periodOf(int year, int month);

// Day `dueDay` of the month, limited to 1 and the month's length (31 → 30 April, 28/29 February).
// Months outside 1..12 carry into the neighbouring years.
QDate clampedDueDate(int year, int month, qint64 dueDay);
// Day `dueDay` of the month, a day past its end running into the next month (31 April → 1 May).
QDate rolledDueDate(int year, int month, qint64 dueDay);

// --- The lease status lines of the payment form ---------------------------------------------------
using PaidPeriods = QHash<QString, QSet<QString>>;

enum class LeaseStatus { Paid, Overdue, Muted, Soon };

bool isPeriodPaidForContract(const PaidPeriods &paid, const QString &contractId, const std::optional<QString> &period);
// Never for a paid period or a period that is not two numbers; else the clamped due date is before today.
bool isPeriodOverdue(const PaidPeriods &paid, const QString &contractId, qint64 dueDay, const QString &period,
                     const QDate &today);
// Calendar days from today to this month's clamped due date, or next month's once it has passed.
qint64 daysUntilNextPayment(qint64 dueDay, const QDate &today);
bool isContractStatusOverdue(const PaidPeriods &paid, const QString &contractId, qint64 dueDay,
                             const std::optional<QString> &period, const QDate &today);
LeaseStatus contractStatus(const PaidPeriods &paid, const QString &contractId, qint64 dueDay,
                           const std::optional<QString> &period, const QDate &today);
QString contractStatusSubtitle(const PaidPeriods &paid, const QString &contractId, qint64 dueDay,
                               const std::optional<QString> &period, const QDate &today, const QString &language);
// Green, red, the theme's primary (at `mutedOpacity`), or orange.
QColor statusColor(LeaseStatus status, bool dark, double mutedOpacity);
// The details card's sentence: the period's first and last days and the next due date (clamped to
// the following month's length); empty for a missing or malformed period.
QString periodInfoText(const std::optional<QString> &period, qint64 dueDay, const QString &language);

// --- Amounts ---------------------------------------------------------------------------------------
// The validator's text key: "amountRequired", "amountInvalid", or empty when the amount is good.
QString amountError(const QString &text);
// A decimal number with a point as separator (trimmed); none for anything else, infinities included.
std::optional<double> parseAmount(const QString &text);
// A rent as the amount field shows it: whole, a half going up (750.5 → "751").
QString rentAsAmountText(double rent);
// A stored amount as its plain text form: a floating-point 500 reads "500.0".
QString storedAmountText(double amount, bool isInteger);

// --- Unpaid rents of the payment list and the monthly view ---------------------------------------
struct DueState {
    QDate dueDate;
    bool late = false;
    qint64 days = 0;       // today to the due date, negative once it passed
    qint64 daysLate = 0;   // when late
    qint64 daysRemaining = 0; // when not late
};
DueState dueStateOf(const QDate &dueDate, const QDate &today);
// The badge of an unpaid rent on the monthly view.
QString unpaidBadge(const DueState &state, const QString &language);
// "3 jours de retard" / "1 jour de retard".
QString lateDaysText(qint64 days, const QString &language);

// "dd/MM/yyyy".
QString shownDate(const QDate &date);
// The month as the monthly view names it, French whatever the language: "mars 2025".
QString frenchMonthLabel(const QDate &date);
// The period dialog's month names, French whatever the language.
const QStringList &frenchMonthNames();

} // namespace payments

namespace payments {
// A text of the lease screens' table ("contract", "property", "tenant"); the payment table's text of
// the same key until that table is there.
QString contractsText(const QString &language, const QString &key);
} // namespace payments
