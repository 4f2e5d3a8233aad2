// The dashboard's reads for one landlord with 1,000 properties, 1,000 tenants, 1,000 leases and
// 20,000 payments over 24 months, each beside a hand-written SQLite query over the same file that
// gives the same answer, and a whole dashboard load (every read it makes).
#include "app/pages/dashboard/dashboard_sections.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"
#include "services/rent_calendar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace fb;

namespace {

// Times the dashboard's reads through the service and the same questions put to SQLite directly,
// over one seeded file. main fixes the clock, opens the store in a temporary folder, seeds it and
// keeps one set of figures in g_stats before any benchmark runs. Each benchmark leaves its mean
// time in g_ms, from which main prints the store-to-hand ratios at the end. Several store
// benchmarks also leave a count in a global that the hand-written one after it compares with its
// own, so the two must run in that order.
constexpr int kRecords = 1000;
constexpr int kPayments = 20000;
const QString kOwner = QStringLiteral("landlord");

App *g_app = nullptr;
Firestore *g_db = nullptr;
QString g_file;
// Mean milliseconds per iteration, keyed by the name given to record(). main looks the same names
// up again, the hand-written ones with " by hand" appended, so the strings must match exactly.
std::map<std::string, double> g_ms;

// Ids are padded to four digits (7 gives "p0007"), so their text order is also their number order
// for all kRecords.
std::string pid(int i) { return QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(); }
std::string tid(int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(); }
std::string cid(int i) { return QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(); }

void commitAll(const std::vector<std::pair<std::string, Value>> &docs)
{
    // Each batch holds at most 500 writes and is committed before the next is built: the 3,000
    // records take 6 batches, the 20,000 payments 40. An empty list commits nothing.
    for (size_t start = 0; start < docs.size(); start += 500) {
        WriteBatch batch = g_db->batch();
        for (size_t i = start; i < std::min(docs.size(), start + 500); ++i)
            batch.set(g_db->doc(QString::fromStdString(docs[i].first)), docs[i].second);
        waitForTask(batch.commit());
    }
}

void seed()
{
    // Every seeded date is counted from Clock, so main must set the clock before calling this;
    // otherwise the ages seeded here and the windows the benchmarks test would refer to different
    // days.
    const qint64 now = Clock::nowSeconds();
    const QDate today = Clock::now().date();
    std::vector<std::pair<std::string, Value>> docs;
    for (int i = 0; i < kRecords; ++i) {
        docs.push_back({"properties/" + pid(i),
                        Value{{"ownerId", kOwner.toStdString()}, {"title", "Home " + std::to_string(i)},
                              {"address", std::to_string(i) + " Main Street"},
                              {"status", i % 10 < 9 ? "occupied" : "vacant"}, {"monthlyRent", 700.0 + i % 50},
                              {"createdAt", now - i * 3600}}});
        docs.push_back({"tenants/" + tid(i), Value{{"ownerId", kOwner.toStdString()},
                                                   {"fullName", "Tenant " + std::to_string(i)},
                                                   {"phone", "0600000000"}, {"createdAt", now - i * 3600}}});
        // Property, tenant and lease i belong together. The last digit of i decides the lease's
        // end: 0 and 9 ended 1 to 90 days ago, though only 9 has the status "ended"; 1 ends in 1,
        // 11, 21 or 31 days; 2 to 5 end in 400 days; 6 to 8 get no endDate key at all. That makes
        // 900 active leases and 200 whose end date has passed.
        Value c{{"ownerId", kOwner.toStdString()}, {"propertyId", pid(i)}, {"tenantId", tid(i)},
                {"monthlyRent", 700.0 + i % 50}, {"currency", "EUR"}, {"dueDay", 1 + i % 31},
                {"startDate", now - 800 * 86400LL}, {"deposit", 1400.0},
                {"status", i % 10 == 9 ? "ended" : "active"}, {"autoReminders", true},
                {"createdAt", now - i * 600}, {"updatedAt", now - i * 600}};
        // Some leases ended, some end within the month, most later or never.
        if (i % 10 == 0 || i % 10 == 9)
            c["endDate"] = now - (1 + i % 90) * 86400LL;
        else if (i % 10 == 1)
            c["endDate"] = now + (i % 40) * 86400LL;
        else if (i % 10 < 6)
            c["endDate"] = now + 400 * 86400LL;
        docs.push_back({"contracts/" + cid(i), c});
    }
    commitAll(docs);
    // The vector is reused for the payments; without this the second commitAll would write the
    // 3,000 records again.
    docs.clear();
    const QDate first(today.year(), today.month(), 1);
    for (int n = 0; n < kPayments; ++n) {
        const int lease = n % kRecords;
        // Each run of 1,000 payments goes one month further back. Leases divisible by 7 are moved
        // back four more months, so they have nothing for the current month or the three before
        // it, and these 143 leases are the unpaid ones the alerts find. For example n = 7007 is
        // lease 7, 7 + 4 = 11 months back: July 2024 when today is in June 2025.
        const int monthsBack = n / kRecords + (lease % 7 == 0 ? 4 : 0);
        if (monthsBack > 23)
            continue;
        const QDate month = first.addMonths(-monthsBack);
        // The offset is 0 to 24 days, so the payment falls on day 1 to 25 and stays inside the
        // month named by its period, even in February.
        const qint64 paidAt = QDateTime(month.addDays(lease % 25), QTime(9, 0)).toSecsSinceEpoch();
        docs.push_back({"payments/m" + std::to_string(n),
                        Value{{"ownerId", kOwner.toStdString()}, {"contractId", cid(lease)}, {"propertyId", pid(lease)},
                              {"tenantId", tid(lease)}, {"period", rent::periodOf(month).toStdString()},
                              {"amount", 700.0 + lease % 50}, {"currency", "EUR"}, {"paidAt", paidAt},
                              {"paymentMethod", "virement"}, {"isLate", false}, {"lateDays", nullptr},
                              {"receiptUrl", nullptr}, {"notes", nullptr}, {"createdAt", paidAt},
                              {"updatedAt", paidAt}}});
    }
    commitAll(docs);
}

FirestoreService service() { return FirestoreService(g_db); }

// A read-only connection to the store's file for the hand-written queries.
struct Sql {
    sqlite3 *db = nullptr;
    // Read-only mode does not create a missing file, so g_file must be set and the store's
    // database must exist before a Sql is made. The benchmarks make theirs before starting the
    // timer, which keeps the opening out of the figures.
    Sql() { sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~Sql() { sqlite3_close(db); }
    // Rows of text columns.
    std::vector<std::vector<std::string>> rows(const char *sql, const std::vector<std::string> &params = {})
    {
        // The statement is prepared, run and finalized on each call, so a hand-written time
        // includes SQLite's parsing and planning as well as copying every column into strings.
        sqlite3_stmt *s = nullptr;
        // A statement that doesn't compile is reported on stderr and gives no rows, the same
        // result as a query that matches nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "SQL: %s\n", sqlite3_errmsg(db));
            return {};
        }
        // SQLite numbers parameters from 1, so params[0] is ?1. All are bound as text; a query
        // comparing one with a number has to cast it.
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char *t = sqlite3_column_text(s, c);
                // SQL NULL becomes an empty string, so callers see a missing JSON field and an
                // empty one alike.
                row.emplace_back(t ? reinterpret_cast<const char *>(t) : "");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        return out;
    }
};

void record(benchmark::State &state, const char *name, QElapsedTimer &t)
{
    // Nanoseconds to milliseconds, divided by the iterations: 2.5 s over 50 iterations gives 50
    // ms. Google Benchmark may call a function several times while it looks for a suitable
    // iteration count; each call overwrites the entry, so the last one stays. The floor of 1
    // avoids dividing by zero.
    g_ms[name] = double(t.nsecsElapsed()) / 1e6 / double(std::max<qint64>(1, state.iterations()));
}

// --- The figures --------------------------------------------------------------------------------

void BM_Stats(benchmark::State &state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const Value stats = waitForTask(service()._calculateDashboardStats(kOwner));
        if (stats["totalProperties"].get<qint64>() != kRecords)
            state.SkipWithError("wrong figures");
        benchmark::DoNotOptimize(stats);
    }
    record(state, "stats", t);
}

void BM_StatsByHand(benchmark::State &state)
{
    Sql sql;
    const std::string owner = kOwner.toStdString();
    const std::string period = rent::currentPeriod().toStdString();
    const QDate first(Clock::now().date().year(), Clock::now().date().month(), 1);
    // Five months back plus the current one gives the six periods the check below expects, January
    // to June 2025 with the clock main sets.
    const std::string oldest = rent::periodOf(first.addMonths(-5)).toStdString();
    const qint64 nowMs = Clock::nowMs();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // IS NOT, unlike <>, also counts a property that has no status, since it gives 1 rather
        // than NULL when the left side is NULL. The seed leaves 100 properties vacant.
        auto props = sql.rows("SELECT COUNT(*), SUM(json_extract(data, '$.status') IS NOT 'occupied') FROM documents"
                              " WHERE collection = 'properties' AND owner = ?1", {owner});
        auto tenants = sql.rows("SELECT id, data FROM documents WHERE collection = 'tenants' AND owner = ?1"
                                " ORDER BY json_extract(data, '$.createdAt') DESC", {owner});
        auto active = sql.rows("SELECT id, json_extract(data, '$.tenantId'), json_extract(data, '$.monthlyRent'),"
                               " json_extract(data, '$.dueDay'), json_extract(data, '$.endDate'), data FROM documents"
                               " WHERE collection = 'contracts' AND owner = ?1 AND json_extract(data, '$.status') = 'active'"
                               " ORDER BY json_extract(data, '$.createdAt') DESC", {owner});
        // The range is compared as text, so it relies on period strings sorting in date order.
        // TOTAL gives a floating-point sum, and never NULL as SUM can.
        auto months = sql.rows("SELECT json_extract(data, '$.period') AS p, TOTAL(json_extract(data, '$.amount'))"
                               " FROM documents WHERE collection = 'payments' AND owner = ?1 AND p >= ?2 AND p <= ?3"
                               " GROUP BY p", {owner, oldest, period});
        auto paid = sql.rows("SELECT DISTINCT json_extract(data, '$.contractId') FROM documents WHERE collection ="
                             " 'payments' AND owner = ?1 AND json_extract(data, '$.period') = ?2", {owner, period});
        auto recent = sql.rows("SELECT id, data FROM documents WHERE collection = 'payments' AND owner = ?1"
                               " ORDER BY json_extract(data, '$.paidAt') DESC LIMIT 5", {owner});
        // What SQL leaves to the program: the due instants, the late list and its tenants.
        QSet<QString> paidIds;
        for (const auto &r : paid)
            paidIds.insert(QString::fromStdString(r[0]));
        // Tenants of active leases, gathered in the loop below and then matched against the
        // landlord's tenants, so a tenant with several active leases still counts once.
        QSet<QString> leaseTenants;
        double predicted = 0;
        qint64 late = 0, expiring = 0;
        const QDate today = Clock::now().date();
        for (const auto &r : active) {
            leaseTenants.insert(QString::fromStdString(r[1]));
            predicted += std::stod(r[2]);
            // Late means no payment carries the current period for this lease and its due instant
            // has passed. Seeded due days run from 1 to 31, so day 31 is also asked for in a
            // 30-day month.
            if (!paidIds.contains(QString::fromStdString(r[0]))
                && rent::dueInstantMs(today.year(), today.month(), std::stoll(r[3])) < nowMs)
                ++late;
            // Empty means the lease has no end date; std::stoll would throw on it.
            if (!r[4].empty()) {
                // End dates are stored in seconds, while nowMs is in milliseconds. Both ends of
                // the 0 to 30 day window count.
                const qint64 days = rent::wholeDays(nowMs, std::stoll(r[4]) * 1000);
                expiring += days >= 0 && days <= 30;
            }
        }
        qint64 activeTenants = 0;
        for (const auto &r : tenants)
            activeTenants += leaseTenants.contains(QString::fromStdString(r[0]));
        if (std::stoll(props[0][0]) != kRecords || months.size() != 6)
            state.SkipWithError("wrong figures");
        // These results are not read again, so without DoNotOptimize the compiler could drop the
        // work that produces them.
        benchmark::DoNotOptimize(late);
        benchmark::DoNotOptimize(expiring);
        benchmark::DoNotOptimize(activeTenants);
        benchmark::DoNotOptimize(predicted);
        benchmark::DoNotOptimize(recent);
    }
    record(state, "stats by hand", t);
}

// --- Payment alerts -----------------------------------------------------------------------------

size_t g_alertCount = 0;

void BM_Alerts(benchmark::State &state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const auto alerts = waitForTask(service().getPaymentAlerts(kOwner));
        g_alertCount = alerts.size();
        benchmark::DoNotOptimize(alerts);
    }
    record(state, "alerts", t);
}

void BM_AlertsByHand(benchmark::State &state)
{
    Sql sql;
    const std::string owner = kOwner.toStdString();
    const std::string period = rent::currentPeriod().toStdString();
    const qint64 nowMs = Clock::nowMs();
    const QDate today = Clock::now().date();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // The left joins keep a lease whose tenant or property is not found, with empty names. NOT
        // IN matches nothing once its subquery yields a NULL, so this depends on every payment of
        // the period having a contractId, as the seeded ones do.
        auto unpaid = sql.rows(
            "SELECT c.id, json_extract(c.data, '$.dueDay'), json_extract(t.data, '$.fullName'),"
            " json_extract(p.data, '$.title'), json_extract(p.data, '$.address'), c.data FROM documents c"
            " LEFT JOIN documents t ON t.collection = 'tenants' AND t.id = json_extract(c.data, '$.tenantId') AND t.owner = ?1"
            " LEFT JOIN documents p ON p.collection = 'properties' AND p.id = json_extract(c.data, '$.propertyId') AND p.owner = ?1"
            " WHERE c.collection = 'contracts' AND c.owner = ?1 AND json_extract(c.data, '$.status') = 'active'"
            " AND c.id NOT IN (SELECT json_extract(data, '$.contractId') FROM documents WHERE collection = 'payments'"
            " AND owner = ?1 AND json_extract(data, '$.period') = ?2)",
            {owner, period});
        size_t alerts = 0;
        for (const auto &r : unpaid) {
            const qint64 dueMs = rent::dueInstantMs(today.year(), today.month(), std::stoll(r[1]));
            const qint64 days = rent::wholeDays(nowMs, dueMs);
            // Overdue, or due within 10 days. On 15 June the unpaid lease 7 (due day 8) is
            // overdue, lease 21 (day 22) is near enough, and lease 28 (day 29) is left out. Lease
            // 49 is unpaid too, but the query has already dropped it as ended.
            alerts += dueMs < nowMs || (days >= 0 && days <= 10);
        }
        if (alerts != g_alertCount)
            state.SkipWithError("different alerts");
        benchmark::DoNotOptimize(unpaid);
    }
    record(state, "alerts by hand", t);
}

// --- Expiring and expired leases ----------------------------------------------------------------

size_t g_expiring = 0, g_expired = 0;

void BM_Expiring(benchmark::State &state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // Only the stream's first value is awaited, so this times opening the stream up to its
        // initial result, not later updates.
        const auto active = waitForTask(firstValue(service().getActiveContractsStream(kOwner)));
        g_expiring = dashboard::expiringContracts(active, Clock::nowMs()).size();
        benchmark::DoNotOptimize(g_expiring);
    }
    record(state, "expiring", t);
}

void BM_ExpiringByHand(benchmark::State &state)
{
    Sql sql;
    const qint64 nowMs = Clock::nowMs();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // The json_type test drops leases with a null or absent end date, so std::stoll below gets
        // a number on each row.
        auto rows = sql.rows("SELECT id, json_extract(data, '$.endDate'), data FROM documents WHERE collection ="
                             " 'contracts' AND owner = ?1 AND json_extract(data, '$.status') = 'active'"
                             " AND json_type(data, '$.endDate') = 'integer'"
                             " ORDER BY json_extract(data, '$.createdAt') DESC",
                             {kOwner.toStdString()});
        size_t n = 0;
        for (const auto &r : rows) {
            const qint64 days = rent::wholeDays(nowMs, std::stoll(r[1]) * 1000);
            // The same 0 to 30 day window as in the statistics: lease 21 ends in 21 days and
            // counts, lease 31 in 31 days and does not.
            n += days >= 0 && days <= 30;
        }
        if (n != g_expiring)
            state.SkipWithError("different leases");
    }
    record(state, "expiring by hand", t);
}

void BM_Expired(benchmark::State &state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        g_expired = waitForTask(service().getExpiredContracts(kOwner)).size();
        benchmark::DoNotOptimize(g_expired);
    }
    record(state, "expired", t);
}

void BM_ExpiredByHand(benchmark::State &state)
{
    Sql sql;
    // Bound as text like every parameter, hence the CAST in the query. SQLite sorts any integer
    // before any text, so without it every lease with an end date would pass as expired.
    const std::string now = std::to_string(Clock::nowSeconds());
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // Status is not tested: active leases whose end date has passed count along with the ended
        // ones, 200 in the seeded data.
        auto rows = sql.rows("SELECT id, data FROM documents WHERE collection = 'contracts' AND owner = ?1"
                             " AND json_type(data, '$.endDate') = 'integer' AND json_extract(data, '$.endDate') < CAST(?2 AS INTEGER)"
                             " ORDER BY json_extract(data, '$.createdAt') DESC",
                             {kOwner.toStdString(), now});
        if (rows.size() != g_expired)
            state.SkipWithError("different leases");
    }
    record(state, "expired by hand", t);
}

// --- Recent activity: the names of the latest payments' and leases' tenants and properties ---------

size_t g_names = 0;

// Collects one id field from both recent lists, repeats included; the readers remove them, by a
// set or by SQL's IN. Every record in the two lists must hold the field as a string.
QStringList recentIds(const Value &stats, const char *field)
{
    QStringList ids;
    for (const char *list : {"recentPayments", "recentContracts"})
        for (const Value &r : stats[list])
            ids << QString::fromStdString(r[field].get<std::string>());
    return ids;
}

// Filled once by main after seeding, so the recent activity benchmarks get their ids without
// timing the statistics.
Value g_stats;

// As the dashboard reads them: each named property and tenant once, by its id, one after another.
QCoro::Task<size_t> readNamesTask(FirestoreService s, QStringList propertyIds, QStringList tenantIds)
{
    // The sets drop repeated ids, so a tenant with several recent payments is read once. The
    // coroutine takes its lists and service by value, which keeps them alive in its frame while it
    // is suspended.
    const QSet<QString> properties(propertyIds.begin(), propertyIds.end()), tenants(tenantIds.begin(), tenantIds.end());
    size_t n = 0;
    // Each read finishes before the next starts, so the time grows with the number of distinct
    // ids. Only records that were found are counted.
    for (const QString &id : properties)
        n += (co_await s.getProperty(id)).has_value();
    for (const QString &id : tenants)
        n += (co_await s.getTenant(id)).has_value();
    co_return n;
}

size_t readNames(FirestoreService s, const QStringList &propertyIds, const QStringList &tenantIds)
{
    return waitForTask(readNamesTask(s, propertyIds, tenantIds));
}

void BM_RecentActivity(benchmark::State &state)
{
    const QStringList propertyIds = recentIds(g_stats, "propertyId"), tenantIds = recentIds(g_stats, "tenantId");
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        g_names = readNames(service(), propertyIds, tenantIds);
    record(state, "recent activity", t);
}

void BM_RecentActivityByHand(benchmark::State &state)
{
    Sql sql;
    const QStringList propertyIds = recentIds(g_stats, "propertyId"), tenantIds = recentIds(g_stats, "tenantId");
    // Builds the quoted, comma-separated text for IN (...). An empty list gives IN (), which
    // SQLite accepts and which matches nothing.
    auto inList = [](const QStringList &ids) {
        QStringList quoted;
        for (const QString &id : ids)
            quoted << QLatin1Char('\'') + id + QLatin1Char('\'');
        return quoted.join(QLatin1Char(',')).toStdString();
    };
    const std::string query = "SELECT id, json_extract(data, '$.title') FROM documents WHERE collection = 'properties'"
                              " AND owner = ?1 AND id IN (" + inList(propertyIds) + ") UNION ALL SELECT id,"
                              " json_extract(data, '$.fullName') FROM documents WHERE collection = 'tenants' AND owner = ?1"
                              " AND id IN (" + inList(tenantIds) + ")";
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        auto rows = sql.rows(query.c_str(), {kOwner.toStdString()});
        benchmark::DoNotOptimize(rows);
    }
    record(state, "recent activity by hand", t);
}

// --- A whole load: the figures, then every section's read -----------------------------------------

void BM_WholeDashboardLoad(benchmark::State &state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // One service serves all the reads of a load, and they run in sequence, so the time is
        // their sum with no overlap.
        FirestoreService s = service();
        const Value stats = waitForTask(firstValue(s.getDashboardStatsStream(kOwner)));
        const auto alerts = waitForTask(s.getPaymentAlerts(kOwner));
        const auto active = waitForTask(firstValue(s.getActiveContractsStream(kOwner)));
        const auto expired = waitForTask(s.getExpiredContracts(kOwner));
        // The names the expiring, expired and activity sections show.
        QStringList propertyIds = recentIds(stats, "propertyId"), tenantIds = recentIds(stats, "tenantId");
        // The ids of both lease lists join those of the recent lists before the read, so a record
        // named by several sections is still fetched once per load.
        for (const auto &leases : {dashboard::expiringContracts(active, Clock::nowMs()), expired})
            for (const ContractModel &c : leases) {
                propertyIds << c.propertyId();
                tenantIds << c.tenantId();
            }
        const size_t names = readNames(s, propertyIds, tenantIds);
        benchmark::DoNotOptimize(stats);
        benchmark::DoNotOptimize(alerts);
        benchmark::DoNotOptimize(active);
        benchmark::DoNotOptimize(expired);
        benchmark::DoNotOptimize(names);
    }
    record(state, "whole load", t);
}

} // namespace

// Benchmarks run in the order they are registered here. Keep each store read ahead of its
// hand-written counterpart, which checks against the count the former left.
BENCHMARK(BM_Stats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Alerts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlertsByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expiring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiringByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expired)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiredByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentActivity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentActivityByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeDashboardLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    // Must come before seed(): the seeded dates, the current period and the late and expiring
    // windows all derive from this instant.
    Clock::setNow(QDateTime(QDate(2025, 6, 15), QTime(12, 0)));
    // Declared before the App so that it is destroyed after it, and the folder is removed only
    // once the App using it is gone.
    QTemporaryDir dir;
    App app(FirebaseOptions{}, dir.path());
    g_app = &app;
    g_db = Firestore::instance(&app);
    g_file = dir.filePath(Firestore::databaseFileName());
    app.setCurrentUserId(kOwner);
    QElapsedTimer seeding;
    seeding.start();
    seed();
    // Needs the seeded records, and must run before the benchmarks that take their ids from it.
    g_stats = waitForTask(service()._calculateDashboardStats(kOwner));
    std::printf("seeded %d records of each kind and %d payments in %.1f s\n", kRecords, kPayments,
                seeding.elapsed() / 1000.0);

    // Google Benchmark takes its own flags, such as a filter, out of the arguments here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nread                 store ms   by hand ms   ratio (goal at most 3)\n");
    for (const char *name : {"stats", "alerts", "expiring", "expired", "recent activity"}) {
        // A name that was never recorded, for instance because a filter skipped it, reads as 0 and
        // the ratio prints as 0.00. Otherwise 30 ms against 15 ms prints 2.00, within the goal of
        // 3.
        const double store = g_ms[name], hand = g_ms[std::string(name) + " by hand"];
        std::printf("%-20s %9.2f %12.2f %8.2f\n", name, store, hand, hand > 0 ? store / hand : 0.0);
    }
    std::printf("whole dashboard load %9.2f ms (goal under 100 ms)\n", g_ms["whole load"]);
    return 0;
}
