#pragma once

#include "models/contract_model.h"
#include "models/payment_model.h"
#include "platform/value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

// What the dashboard's sections show, worked out from the loaded figures and reads, for one
// language and currency. Names of properties and tenants come from a lookup by record id.
namespace dashboard {

using NameLookup = QHash<QString, Value>;

// "dd/MM/yyyy" of the local date of a Unix second, in the language's locale.
QString dateText(qint64 seconds, const QString &language);

// "now", minutes, hours, "yesterday", days, then the date; a time in the future is "now".
QString formatTimeAgo(const QDateTime &time, const QString &language);

// The four figure cards: {key, icon, value, label, subLabel, color}.
QVariantList statCards(const Value &stats, const QString &language, const QString &currency);

// The six months up to `now`'s month, oldest first: {period, label, value, valueText, height,
// showChip, kind ("max", "positive", "zero", "negative")}, with "total", "average", "maximum".
QVariantMap incomeChart(const Value &revenueByMonth, const QString &language, const QString &currency,
                        const QDateTime &now);

// One payment alert; `period` is the rent month the alerts were read for.
QVariantMap alertCard(const Value &alert, const QString &language, const QString &currency, const QString &period);

// Leases ending from 0 to 30 whole days after now, in the list's order.
std::vector<ContractModel> expiringContracts(const std::vector<ContractModel> &active, qint64 nowMs);
QVariantMap expiringCard(const ContractModel &contract, const NameLookup &names, const QString &language,
                         qint64 nowMs);
QVariantMap expiredCard(const ContractModel &contract, const NameLookup &names, const QString &language);

// Up to three tenants at risk: {id, name}.
QVariantList tenantsAtRisk(const Value &tenants, const QString &language);

// The figures' newest payments and leases as records; one that cannot be read is left out.
struct RecentRecords {
    std::vector<PaymentModel> payments;
    std::vector<ContractModel> contracts;
};
RecentRecords recentRecords(const Value &stats);

// Up to five rows, payments first: {key, icon, title, subtitle, amount, color, time}.
QVariantList activityRows(const RecentRecords &recent, const NameLookup &names, const QString &language);

} // namespace dashboard
