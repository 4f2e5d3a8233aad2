#pragma once

#include "models/contract_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class FirestoreService;

// The rules of the tenant screens that do not depend on a view.
namespace tenants {

// The tenant of an active lease keeps its property: the refusal in "fr", "tr" or English.
QString leasePropertyLocked(const QString &language);

// The key of the first failed check of each form step; empty when the step passes.
QString checkName(const QString &fullName);
QString checkContact(const QString &phone, const QString &email);
QString checkIdentity(const std::optional<QString> &idType, const QString &idNumber);
bool isValidEmail(const QString &email);

// The label key of a stored identity type ("CNI" → "idTypeCNI"); empty for any other value.
QString idTypeLabelKey(const QString &idType);

// The fields a save writes, in their stored order; empty texts become null.
struct TenantFields {
    QString fullName, phone, email;
    std::optional<QString> idType;
    QString idNumber, nationality;
    std::optional<QString> propertyId;
    QString notes;
    std::optional<QString> profilePhotoUrl;
};
Value tenantFieldMap(const TenantFields &fields);

// The rent month of a local date, "2025-03".
QString periodOf(const QDate &date);
// Day `dueDay` of the month at local midnight; days beyond the month's end carry into the next.
QDate dueDateIn(int year, int month, qint64 dueDay);
// The next due date seen from `today`: this month's when the due day is today or later, else next
// month's.
QDate nextDueDate(const QDate &today, qint64 dueDay);
// Calendar days from `today` to `due`, never negative; a day that lost or gained an hour to a
// clock change still counts as one.
qint64 daysUntil(const QDate &today, const QDate &due);

// The owner's active leases that hold `tenantId` (newest first).
QCoro::Task<std::vector<ContractModel>> activeLeasesOf(FirestoreService &service, QString ownerId, QString tenantId);

// Ids of the owner's active leases with no payment recorded for the current month.
QCoro::Task<QSet<QString>> unpaidLeaseIds(FirestoreService &service, QString ownerId,
                                          std::vector<ContractModel> activeLeases);

} // namespace tenants
