/*
 * Converts a lease between its stored document and typed fields, and answers questions about its
 * term. fromFirestore reads each field through a checking reader, and write gathers them again for
 * both toMap and toVariantMap, so the two outputs share one field list. Times are seconds since
 * the epoch, and a missing end date means an open-ended lease.
 */
#include "contract_model.h"

#include "platform/async/clock.h"

#include <QDateTime>
#include <cmath>

namespace {
constexpr qint64 secondsPerDay = 86400;
}

ContractModel ContractModel::fromFirestore(const Value &fields, const QString &id)
{
    const FieldReader read(fields, QStringLiteral("ContractModel"));
    ContractModel c;
    c.m_id = id;
    c.m_ownerId = read.text("ownerId");
    c.m_propertyId = read.text("propertyId");
    c.m_tenantId = read.text("tenantId");
    c.m_monthlyRent = read.number("monthlyRent");
    c.m_currency = read.text("currency");
    c.m_dueDay = read.integer("dueDay");
    c.m_startDate = read.integer("startDate");
    c.m_endDate = read.optionalInteger("endDate");
    c.m_deposit = read.number("deposit");
    // A document without a status counts as active, and one without autoReminders has reminders
    // on, matching the member defaults.
    c.m_status = read.text("status", QStringLiteral("active"));
    c.m_autoReminders = read.boolean("autoReminders", true);
    c.m_notes = read.optionalText("notes");
    c.m_createdAt = read.integer("createdAt");
    c.m_updatedAt = read.integer("updatedAt");
    return c;
}

// Goes by the stored status alone; a lease past its end date can still be active here.
bool ContractModel::isActive() const { return m_status == QLatin1String("active"); }

// An open-ended lease does not expire, and one ending in the present second has not expired yet.
bool ContractModel::isExpired() const { return m_endDate && *m_endDate < Clock::nowSeconds(); }

bool ContractModel::isExpiringSoon() const
{
    if (!m_endDate)
        return false;
    // Integer division truncates toward zero, so a lease already past its end never counts.
    const qint64 days = (*m_endDate - Clock::nowSeconds()) / secondsPerDay;
    // With 86,399 seconds left, days is 0 and the answer is false. 30 days and 23 hours still
    // count as 30; a full 31 days do not.
    return days >= 1 && days <= 30;
}

int ContractModel::getDurationInMonths() const
{
    if (!m_endDate)
        return 0;
    // Local calendar days: a day the clocks changed on still counts as one.
    const qint64 days = QDateTime::fromSecsSinceEpoch(m_startDate).date().daysTo(
        QDateTime::fromSecsSinceEpoch(*m_endDate).date());
    // 45 days give 1.5 and round to 2; 365 days give about 12.17 and round to 12. These are 30-day
    // units, not calendar months.
    return int(std::round(double(days) / 30.0));
}

FieldWriter ContractModel::write() const
{
    // The id goes to the writer separately from the fields. A new field has to be added here and
    // in fromFirestore, or it is lost between reading and writing.
    FieldWriter w(m_id);
    w.text("ownerId", m_ownerId)
        .text("propertyId", m_propertyId)
        .text("tenantId", m_tenantId)
        .number("monthlyRent", m_monthlyRent)
        .text("currency", m_currency)
        .integer("dueDay", m_dueDay)
        .integer("startDate", m_startDate)
        .optionalInteger("endDate", m_endDate)
        .number("deposit", m_deposit)
        .text("status", m_status)
        .boolean("autoReminders", m_autoReminders)
        .optionalText("notes", m_notes)
        .integer("createdAt", m_createdAt)
        .integer("updatedAt", m_updatedAt);
    return w;
}

Value ContractModel::toMap() const { return write().fields(); }

QVariantMap ContractModel::toVariantMap() const { return write().view(); }
