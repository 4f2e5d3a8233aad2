#pragma once

#include "models/contract_model.h"
#include "platform/value.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <optional>

// Rules the lease screens share: the status badge, the days strip, number fields, dates and the
// message of a failed save.
namespace contract_rules {

struct Badge {
    QString key;   // "ended", "expired", "expiring", "active" or "pending"
    QColor color;
};
// The first rule that holds: ended, expired, expiring soon, active, otherwise pending.
Badge badgeOf(const ContractModel &contract);

struct DaysStrip {
    bool shown = false;
    bool expired = false;   // the "expired {days} days ago" form
    qint64 days = 0;        // never negative
    QColor color;
};
// Whole local calendar days from today to the end date; none without an end date and none for an
// ended lease (it has no days left to count).
DaysStrip daysStripOf(const ContractModel &contract);
// Local calendar days from today (on the Clock) to the local date of `seconds`.
qint64 calendarDaysUntil(qint64 seconds);

// "dd/MM/yyyy" of a Unix second in local time.
QString dateText(qint64 seconds);

// A field's trimmed text read as a decimal number ("12.5", "850"); none for a decimal comma,
// blanks or anything else.
std::optional<double> readNumber(const QString &text);
// A stored amount as the field shows it: whole numbers without decimals, others exactly.
QString amountFieldText(double amount);
// A number read from a record: a number, or a text that reads as one.
std::optional<double> numberOf(const Value &v);

// The message of a failed save in `language`.
QString saveFailureMessage(const QString &failureText, bool editing, const QString &language);

// The property's "title", else its "address", else `fallback`.
QString propertyName(const std::optional<Value> &property, const QString &fallback);
// The tenant's "fullName", else `fallback`.
QString tenantName(const std::optional<Value> &tenant, const QString &fallback);

} // namespace contract_rules
