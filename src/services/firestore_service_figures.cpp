// Figures over the whole service for the administrators, and one landlord's statistics.

#include "firestore_service.h"
#include "ledger_support.h"
#include "rent_calendar.h"

#include "platform/async/clock.h"

using namespace ledger;

namespace {

// In seconds because it is subtracted from Clock::nowSeconds(): 30 × 86,400 = 2,592,000.
constexpr qint64 kActiveWindowSeconds = 2592000; // 30 days

// Both parameters are taken by value, so the coroutine frame owns them while the count is pending;
// callers pass temporaries and return the task at once. A failure is logged under the subject and
// becomes 0, so a caller cannot tell an empty result from a failed query except by the log.
QCoro::Task<qint64> countOrZero(fb::Query query, QString subject)
{
    try {
        const qint64 n = co_await query.count();
        co_return n;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error getting ") + subject + QStringLiteral(": ")
                + errorText(std::current_exception()));
    }
    co_return 0;
}

// A payment's amount as a real number; an absent one counts as 0.
double amountOf(const Value &payment)
{
    // A missing key and a stored null are handled alike, so a payment without an amount adds
    // nothing to a sum.
    auto it = payment.find("amount");
    if (it == payment.end() || it->is_null())
        return 0.0;
    // A stored string such as "850" is refused rather than read as 850. The exception ends the
    // whole sum in the calling method, which then returns its own fallback.
    if (!it->is_number())
        throw Exception(QStringLiteral("amount is not a number"));
    return it->get<double>();
}

// Shared by the month's payment count and the month's revenue, so both figures select payments by
// the same rule. Both ends of the window are inclusive, and a payment without a paidAt field
// matches neither filter.
fb::Query paymentsOfMonth(fb::Firestore *store)
{
    const rent::MonthWindow window = rent::currentMonthWindow();
    return store->collection(QStringLiteral("payments"))
        .where(QStringLiteral("paidAt"), fb::Op::isGreaterThanOrEqualTo, Value(window.start))
        .where(QStringLiteral("paidAt"), fb::Op::isLessThanOrEqualTo, Value(window.end));
}

// Builds one section of a statistics object from name and value pairs. If a name were given twice,
// the later value would replace the earlier one.
Value group(std::initializer_list<std::pair<const char *, Value>> figures)
{
    // Starting from an object makes an empty list give {} and not null.
    Value g = Value::object();
    for (const auto &[name, value] : figures)
        g[name] = value;
    return g;
}

// Loads whole documents and not just a count, because the caller also reads statuses, dates and
// amounts from them. Nothing is caught here: a failed read goes up to the caller and ends its
// whole calculation.
QCoro::Task<std::vector<fb::DocumentSnapshot>> ownedBy(fb::Firestore *store, QString collection, QString ownerId)
{
    const fb::Query query =
        store->collection(collection).where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)));
    const fb::QuerySnapshot snap = co_await query.get();
    co_return snap.docs();
}

} // namespace

// Like the other plain counts below, this has no co_await of its own: it hands on the task of
// countOrZero, and with it the fallback to 0.
QCoro::Task<qint64> FirestoreService::getAllUsersCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("users")), QStringLiteral("all users count"));
}

// The cutoff moves with the clock: at 1,700,000,000 it is 1,697,408,000. The comparison is strict,
// so a login exactly at the cutoff is left out, as is a user with no lastSuccessfulLogin field.
QCoro::Task<qint64> FirestoreService::getActiveUsersCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("users"))
                           .where(QStringLiteral("lastSuccessfulLogin"), fb::Op::isGreaterThan,
                                  Value(Clock::nowSeconds() - kActiveWindowSeconds)),
                       QStringLiteral("active users count"));
}

// Only a stored boolean true matches; a user document without isBanned is not counted.
QCoro::Task<qint64> FirestoreService::getBannedUsersCount()
{
    return countOrZero(
        m_firestore->collection(QStringLiteral("users")).where(QStringLiteral("isBanned"), fb::Op::isEqualTo, Value(true)),
        QStringLiteral("banned users count"));
}

QCoro::Task<qint64> FirestoreService::getAllPropertiesCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("properties")), QStringLiteral("all properties count"));
}

QCoro::Task<qint64> FirestoreService::getAllTenantsCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("tenants")), QStringLiteral("all tenants count"));
}

// Counts leases of any status, so ended ones are included here but not in the active count.
QCoro::Task<qint64> FirestoreService::getAllContractsCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("contracts")), QStringLiteral("all contracts count"));
}

// The match is on the exact text "active", the status a new lease gets by default and loses when
// it is ended.
QCoro::Task<qint64> FirestoreService::getActiveContractsCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("contracts"))
                           .where(QStringLiteral("status"), fb::Op::isEqualTo, Value("active")),
                       QStringLiteral("active contracts count"));
}

QCoro::Task<qint64> FirestoreService::getAllPaymentsCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("payments")), QStringLiteral("all payments count"));
}

QCoro::Task<qint64> FirestoreService::getPaymentsThisMonthCount()
{
    return countOrZero(paymentsOfMonth(m_firestore), QStringLiteral("payments this month count"));
}

// Relies on the isLate flag stored with each payment when it is written; lateness is not worked
// out again here.
QCoro::Task<qint64> FirestoreService::getLatePaymentsCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("payments"))
                           .where(QStringLiteral("isLate"), fb::Op::isEqualTo, Value(true)),
                       QStringLiteral("late payments count"));
}

QCoro::Task<double> FirestoreService::getTotalRevenueThisMonth()
{
    try {
        const fb::Query query = paymentsOfMonth(m_firestore);
        const fb::QuerySnapshot snap = co_await query.get();
        double total = 0.0;
        // One amount of the wrong type throws out of the loop and drops the partial total, so the
        // result is then 0.0 and not the sum so far.
        for (const fb::DocumentSnapshot &doc : snap.docs())
            total += amountOf(doc.data());
        co_return total;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error getting total revenue this month: ")
                + errorText(std::current_exception()));
    }
    co_return 0.0;
}

QCoro::Task<qint64> FirestoreService::getAllDocumentsCount()
{
    return countOrZero(m_firestore->collection(QStringLiteral("documents")), QStringLiteral("all documents count"));
}

QCoro::Task<qint64> FirestoreService::getBugReportsCount()
{
    // The console shows this figure as the reports still to handle.
    return countOrZero(m_firestore->collection(QStringLiteral("bug_reports"))
                           .where(QStringLiteral("status"), fb::Op::isEqualTo, Value("pending")),
                       QStringLiteral("bug reports count"));
}

QCoro::Task<qint64> FirestoreService::getTutorialsCount()
{
    // The console shows this figure as the published tutorials.
    return countOrZero(m_firestore->collection(QStringLiteral("tutorials"))
                           .where(QStringLiteral("isPublished"), fb::Op::isEqualTo, Value(true)),
                       QStringLiteral("tutorials count"));
}

// Starts fourteen independent figures, waits for them, then nests them by subject. Each figure
// catches its own query failure, so one failed query shows as 0 while the others keep their
// values. The catch here covers what remains, such as building the result, and yields an empty
// object.
QCoro::Task<Value> FirestoreService::getAdminDashboardStats()
{
    try {
        // All started before the first is awaited.
        auto users = getAllUsersCount();
        auto activeUsers = getActiveUsersCount();
        auto bannedUsers = getBannedUsersCount();
        auto properties = getAllPropertiesCount();
        auto tenants = getAllTenantsCount();
        auto contracts = getAllContractsCount();
        auto activeContracts = getActiveContractsCount();
        auto payments = getAllPaymentsCount();
        auto paymentsThisMonth = getPaymentsThisMonthCount();
        auto latePayments = getLatePaymentsCount();
        auto revenue = getTotalRevenueThisMonth();
        auto documents = getAllDocumentsCount();
        auto bugReports = getBugReportsCount();
        auto tutorials = getTutorialsCount();

        // Since the queries are already under way, the wait is near that of the slowest one and
        // not the sum of them all. The order of these awaits does not affect the figures. Each
        // task is moved because awaiting it uses it up.
        const qint64 usersTotal = co_await std::move(users);
        const qint64 usersActive = co_await std::move(activeUsers);
        const qint64 usersBanned = co_await std::move(bannedUsers);
        const qint64 propertiesTotal = co_await std::move(properties);
        const qint64 tenantsTotal = co_await std::move(tenants);
        const qint64 contractsTotal = co_await std::move(contracts);
        const qint64 contractsActive = co_await std::move(activeContracts);
        const qint64 paymentsTotal = co_await std::move(payments);
        const qint64 paymentsMonth = co_await std::move(paymentsThisMonth);
        const qint64 paymentsLate = co_await std::move(latePayments);
        // Revenue is the one figure kept as a double; the others are whole counts.
        const double revenueMonth = co_await std::move(revenue);
        const qint64 documentsTotal = co_await std::move(documents);
        const qint64 bugReportsTotal = co_await std::move(bugReports);
        const qint64 tutorialsTotal = co_await std::move(tutorials);

        Value stats = Value::object();
        // With 120 users, 45 of them active and 2 banned, this section reads {"total": 120,
        // "active": 45, "banned": 2}. The groups overlap, so active and banned need not add up to
        // the total.
        stats["users"] = group({{"total", usersTotal}, {"active", usersActive}, {"banned", usersBanned}});
        stats["properties"] = group({{"total", propertiesTotal}});
        stats["tenants"] = group({{"total", tenantsTotal}});
        stats["contracts"] = group({{"total", contractsTotal}, {"active", contractsActive}});
        stats["payments"] = group({{"total", paymentsTotal}, {"thisMonth", paymentsMonth}, {"late", paymentsLate}});
        stats["revenue"] = group({{"thisMonth", revenueMonth}});
        stats["documents"] = group({{"total", documentsTotal}});
        stats["bugReports"] = group({{"total", bugReportsTotal}});
        stats["tutorials"] = group({{"total", tutorialsTotal}});
        co_return stats;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error getting admin dashboard stats: ")
                + errorText(std::current_exception()));
    }
    // Reached only after an exception. An empty object tells the caller that no statistics could
    // be built, unlike an object full of zeros.
    co_return Value::object();
}

// Loads the owner's four collections one after another and counts in memory. Unlike the dashboard,
// a single failed read discards everything and gives an empty object, because ownedBy has no
// fallback of its own.
QCoro::Task<Value> FirestoreService::getUserStatistics(QString ownerId)
{
    try {
        const QString propertiesName = QStringLiteral("properties"), tenantsName = QStringLiteral("tenants"),
                      contractsName = QStringLiteral("contracts"), paymentsName = QStringLiteral("payments");
        const auto properties = co_await ownedBy(m_firestore, propertiesName, ownerId);
        const auto tenants = co_await ownedBy(m_firestore, tenantsName, ownerId);
        const auto contracts = co_await ownedBy(m_firestore, contractsName, ownerId);
        const auto payments = co_await ownedBy(m_firestore, paymentsName, ownerId);

        // A lease whose status is missing or has another value still counts in the total, but not
        // here.
        qint64 activeContracts = 0;
        for (const fb::DocumentSnapshot &c : contracts)
            if (c.get(QStringLiteral("status")) == "active")
                ++activeContracts;
        // Taken once, before the loop, so that all payments are measured against the same month
        // even if the month turns while the loop runs.
        const rent::MonthWindow window = rent::currentMonthWindow();
        qint64 thisMonth = 0, late = 0;
        double revenue = 0.0;
        for (const fb::DocumentSnapshot &p : payments) {
            // A payment without paidAt is given 0, the start of 1970, which falls outside the
            // current month. It then counts in the total but not in this month's count or revenue.
            const qint64 paidAt = FieldReader(p.data(), QStringLiteral("Payment")).optionalInteger("paidAt").value_or(0);
            if (window.contains(paidAt)) {
                ++thisMonth;
                // The amount is read only for payments inside the window, so a malformed amount on
                // an older payment does not disturb the result.
                revenue += amountOf(p.data());
            }
            // Outside the window test on purpose of scope: late covers the owner's payments of all
            // months, while thisMonth and revenue cover the current one.
            if (p.get(QStringLiteral("isLate")) == true)
                ++late;
        }
        Value stats = Value::object();
        // Properties and tenants are bare numbers here, while the dashboard wraps them as
        // {"total": n}; code that reads both results must allow for the two shapes. The cast turns
        // the unsigned size into the signed type used for the other counts.
        stats["properties"] = qint64(properties.size());
        stats["tenants"] = qint64(tenants.size());
        stats["contracts"] = group({{"total", qint64(contracts.size())}, {"active", activeContracts}});
        stats["payments"] = group({{"total", qint64(payments.size())}, {"thisMonth", thisMonth}, {"late", late}});
        stats["revenue"] = group({{"thisMonth", revenue}});
        co_return stats;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error getting user statistics: ") + errorText(std::current_exception()));
    }
    co_return Value::object();
}
