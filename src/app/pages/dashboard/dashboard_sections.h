#pragma once

#include "dashboard_rows.h"
#include "models/contract_model.h"
#include "models/payment_model.h"
#include "platform/value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

// What the dashboard's sections show, worked out from the loaded figures and reads, for one
// language and currency. Names of properties and tenants come from a lookup by record id.
namespace dashboard {

using NameLookup = QHash<QString, Value>;

// "dd/MM/yyyy" of the local date of a Unix second, in the language's locale.
QString dateText(qint64 seconds, const QString &language);

// "now", minutes, hours, "yesterday", days, then the date; a time in the future is "now".
QString formatTimeAgo(const QDateTime &time, const QString &language);

// The four figure cards.
std::vector<DashboardStatCard> statCards(const Value &stats, const QString &language, const QString &currency);

// The six months up to `now`'s month, oldest first, with their total, average and maximum.
struct IncomeChart {
    std::vector<DashboardChartBar> bars;
    QString total;
    QString average;
    QString maximum;
    bool operator==(const IncomeChart &) const = default;
};
IncomeChart incomeChart(const Value &revenueByMonth, const QString &language, const QString &currency,
                        const QDateTime &now);

// One payment alert; `period` is the rent month the alerts were read for.
DashboardAlertRow alertCard(const Value &alert, const QString &language, const QString &currency, const QString &period);

// Leases ending from 0 to 30 whole days after now, in the list's order.
std::vector<ContractModel> expiringContracts(const std::vector<ContractModel> &active, qint64 nowMs);
DashboardExpiringRow expiringCard(const ContractModel &contract, const NameLookup &names, const QString &language,
                                  qint64 nowMs);
DashboardExpiredRow expiredCard(const ContractModel &contract, const NameLookup &names, const QString &language);

// Up to three tenants at risk.
std::vector<DashboardRiskRow> tenantsAtRisk(const Value &tenants, const QString &language);

// The figures' newest payments and leases as records; one that cannot be read is left out.
struct RecentRecords {
    std::vector<PaymentModel> payments;
    std::vector<ContractModel> contracts;
};
RecentRecords recentRecords(const Value &stats);

// Up to five rows, payments first.
std::vector<DashboardActivityRow> activityRows(const RecentRecords &recent, const NameLookup &names,
                                               const QString &language);

} // namespace dashboard
