/*
 * Builds the documents and local times from which the ledger tests make their records. The
 * functions only return values; a test puts them into its store itself and may change fields
 * before that. Small fixed timestamps keep the documents predictable.
 */
#pragma once

// Records for the lease, payment and statistics tests, seeded through the store as their owners.

#include "services/firestore_service.h"
#include "support/store_fixture.h"
#include "support/time_zone.h"

#include <QDateTime>
#include <QTest>

// Lets a Value be a column of test data; it has to stand outside any namespace and before the
// first use in QFETCH.
Q_DECLARE_METATYPE(Value)

namespace ledger_test {

// Reads the date in the process's local zone, so the result depends on the zone the test has set.
inline qint64 localMs(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}
inline qint64 localSeconds(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return localMs(y, m, d, h, mi, s) / 1000;
}

inline Value propertyDoc(const char *owner, const char *status = "vacant")
{
    return Value{{"ownerId", owner}, {"title", "T2 Centre"}, {"address", "1 rue Haute"}, {"status", status},
                 {"createdAt", 1}, {"updatedAt", 1}};
}
inline Value tenantDoc(const char *owner, const char *name = "Awa Diallo")
{
    return Value{{"ownerId", owner}, {"fullName", name}, {"phone", "+33600000000"}, {"createdAt", 1}, {"updatedAt", 1}};
}
// A null status leaves the field out, as in a lease stored without one, whereas endDate is stored
// as an explicit null.
inline Value leaseDoc(const char *owner, const char *propertyId, const char *tenantId, const Value &status = "active",
                   qint64 dueDay = 5, qint64 createdAt = 10)
{
    Value c{{"ownerId", owner}, {"propertyId", propertyId}, {"tenantId", tenantId}, {"monthlyRent", 500.0},
            {"currency", "EUR"}, {"dueDay", dueDay}, {"startDate", 0}, {"endDate", nullptr}, {"deposit", 1000.0}};
    if (!status.is_null())
        c["status"] = status;
    c["createdAt"] = createdAt;
    c["updatedAt"] = createdAt;
    return c;
}
inline Value userDoc(const Value &stats = Value{{"activeContracts", 1}, {"latePayments", 0}, {"pendingPayments", 0}})
{
    return Value{{"fullName", "Owner"}, {"updatedAt", 5}, {"stats", stats}};
}

} // namespace ledger_test

namespace ledger_test {

// Property and tenant are fixed to "p1" and "t1"; paidAt also becomes the creation and update
// time.
inline Value paymentDoc(const char *owner, const char *contractId, const char *period, double amount = 500.0,
                        qint64 paidAt = 100)
{
    return Value{{"ownerId", owner},   {"contractId", contractId}, {"propertyId", "p1"},     {"tenantId", "t1"},
                 {"period", period},   {"amount", amount},         {"currency", "EUR"},      {"paidAt", paidAt},
                 {"paymentMethod", "cash"}, {"isLate", false},     {"createdAt", paidAt},    {"updatedAt", paidAt}};
}

// Keeps the map's own order, so a test can also check which key comes first.
inline QStringList keysOf(const Value &map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace ledger_test
