// The console's all-records pages over 100 landlords with 100 properties each and 20,000 payments:
// the first snapshot streamed into the all-payments page's model and a search in it, and the same
// for the all-properties page, each beside a hand-written SQLite query for the same rows.
#include "app/pages/admin/admin_record_pages.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/document_values.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace fb;

namespace {

// 20,000 payments over 100 landlords come to 200 each, so with 100 properties each property gets
// two. The row checks, the seeding loops and the printed summary all derive from these three
// figures.
constexpr int kLandlords = 100;
constexpr int kPropertiesEach = 100;
constexpr int kPayments = 20000;
const QString kAdmin = QStringLiteral("boss");
// A landlord's id: the search looks for one of them.
const char *kNeedle = "l042";

// Set once by main before seeding, then shared by the seeding code and the benchmarks.
Firestore *g_db = nullptr;
QString g_file;
// Row counts by table label. A page's entry and its SQL counterpart differ only by the ending " by
// hand", which main appends to pair them, so the labels here and in main must stay identical.
std::map<std::string, size_t> g_rows;

// Three digits, zero padded: owner(42) gives "l042". The fixed width keeps one landlord's id from
// being found inside another's, as "l4" would be inside "l42", so a substring search selects a
// single landlord.
std::string owner(int i) { return QStringLiteral("l%1").arg(i, 3, 10, QLatin1Char('0')).toStdString(); }

App *g_app = nullptr;

// One landlord's records, written by the landlord as the store's rules want.
void commitAll(const std::vector<std::pair<std::string, Value>> &docs)
{
    // The user is switched once per batch, from the batch's first document, so a batch may hold
    // only one owner's records. seed() passes 100 properties and 200 payments of one landlord, 300
    // documents, which fit in a single batch.
    for (size_t start = 0; start < docs.size(); start += 500) {
        g_app->setCurrentUserId(QString::fromStdString(docs[start].second["ownerId"].get<std::string>()));
        WriteBatch batch = g_db->batch();
        for (size_t i = start; i < std::min(docs.size(), start + 500); ++i)
            batch.set(g_db->doc(QString::fromStdString(docs[i].first)), docs[i].second);
        // Waited for here, so that the commit is over before the next batch or landlord changes
        // the current user.
        waitForTask(batch.commit());
    }
}

// The administrator's own document, which no user may give themselves: written into the file
// before the store opens.
void seedAdministrator(const QString &dataDir)
{
    // SQLite creates a missing database file but not a missing folder.
    QDir().mkpath(dataDir);
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(dataDir).absoluteFilePath(Firestore::databaseFileName()).toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, owner TEXT,"
                 " data TEXT NOT NULL, version INTEGER NOT NULL, PRIMARY KEY (collection, id))",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    // The values are matched by position to collection, id, owner, data and version, so a change
    // in the column order above must be repeated here.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO documents VALUES ('users', ?1, NULL, ?2, 1)", -1, &insert, nullptr);
    const std::string id = kAdmin.toStdString();
    const std::string data =
        detail::encodeDocument(Value{{"isAdmin", true}, {"createdAt", Clock::nowSeconds()}}, QStringLiteral("users/") + kAdmin);
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, data.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    // The statement is finalized first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_close(db);
}

void seed()
{
    // main has fixed the clock by now, so the seeded times are the same in every run.
    const qint64 now = Clock::nowSeconds();
    for (int l = 0; l < kLandlords; ++l) {
        std::vector<std::pair<std::string, Value>> docs;
        // Each property gets its own second: landlord 2's property 5 is created at now - 205.
        // Newest-first order therefore has no ties.
        for (int p = 0; p < kPropertiesEach; ++p)
            docs.push_back({"properties/" + owner(l) + "p" + std::to_string(p),
                            Value{{"ownerId", owner(l)}, {"title", "Home " + std::to_string(p)},
                                  {"address", std::to_string(p) + " Main Street"}, {"type", "apartment"},
                                  {"status", p % 3 ? "occupied" : "vacant"}, {"monthlyRent", 700.0 + p},
                                  {"area", 40 + p % 60}, {"images", Value::array()},
                                  {"createdAt", now - l * kPropertiesEach - p}}});
        // Payments are dealt out in turn: landlord 42 takes 42, 142, 242 and so on up to 19942.
        // Each landlord's payments are thus spread over the whole time range instead of forming
        // one block in date order.
        for (int n = l; n < kPayments; n += kLandlords) {
            // The landlord's own payment count, wrapped over the properties: n = 142 gives
            // property 1, and so does n = 10142, since 101 % 100 is 1.
            const int p = (n / kLandlords) % kPropertiesEach;
            const qint64 paidAt = now - qint64(n) * 3600;
            docs.push_back({"payments/m" + std::to_string(n),
                            Value{{"ownerId", owner(l)}, {"contractId", owner(l) + "c" + std::to_string(p)},
                                  {"propertyId", owner(l) + "p" + std::to_string(p)},
                                  {"tenantId", owner(l) + "t" + std::to_string(p)}, {"period", "2025-06"},
                                  {"amount", 700.0 + p}, {"currency", "EUR"}, {"paidAt", paidAt},
                                  {"paymentMethod", "virement"}, {"isLate", n % 9 == 0}, {"createdAt", paidAt},
                                  {"updatedAt", paidAt}}});
        }
        commitAll(docs);
    }
    // commitAll leaves the last landlord signed in; the benchmarks read everyone's records, so
    // they run as the administrator.
    g_app->setCurrentUserId(kAdmin);
}

// The temporary service lives until the end of the full expression that calls it, which in the
// benchmarks includes the wait for the first value.
FirestoreService service() { return FirestoreService(g_db); }

// A read-only connection to the store's file for the hand-written queries.
struct Sql {
    sqlite3 *db = nullptr;
    Sql() { sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~Sql() { sqlite3_close(db); }
    // Runs the query to its end and returns the number of rows. A non-empty param is bound to ?1,
    // and that one binding serves every ?1 in the text. A query that does not prepare is reported
    // on stderr and counts as 0 rows.
    size_t count(const char *sql, const std::string &param = {})
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "SQL: %s\n", sqlite3_errmsg(db));
            return 0;
        }
        if (!param.empty())
            sqlite3_bind_text(s, 1, param.c_str(), int(param.size()), SQLITE_TRANSIENT);
        size_t n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Every column of the row read as text, as a page would take it.
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            ++n;
        }
        // Released before returning, so that the destructor can close the connection.
        sqlite3_finalize(s);
        return n;
    }
};

// --- payments -----------------------------------------------------------------------------------

void BM_PaymentsFirstSnapshot(benchmark::State &state)
{
    size_t rows = 0;
    for (auto _ : state) {
        // A new page for every iteration, so building, filling and destroying it are all part of
        // the measured time.
        AdminPaymentsPageState page;
        page.setPayments(waitForTask(firstValue(service().getAllPaymentsStream(), 60000)));
        rows = size_t(page.records()->rowCount());
        if (rows != size_t(kPayments))
            state.SkipWithError("wrong payments");
    }
    g_rows["payments first snapshot"] = rows;
}

// What of the first snapshot is the store's: the query, its documents decoded, the records built.
void BM_PaymentsStreamOnly(benchmark::State &state)
{
    // No page is involved, so the gap between this time and BM_PaymentsFirstSnapshot is roughly
    // the page model's share. It has no row in main's table and records no count.
    for (auto _ : state) {
        const std::vector<PaymentModel> list = waitForTask(firstValue(service().getAllPaymentsStream(), 60000));
        if (list.size() != size_t(kPayments))
            state.SkipWithError("wrong payments");
    }
}

void BM_PaymentsFirstSnapshotByHand(benchmark::State &state)
{
    // The connection is opened once, outside the timed loop, while preparing the statement is
    // timed in each iteration by count().
    Sql sql;
    size_t rows = 0;
    for (auto _ : state)
        rows = sql.count("SELECT id, data FROM documents WHERE collection = 'payments'"
                         " ORDER BY json_extract(data, '$.paidAt') DESC, id");
    g_rows["payments first snapshot by hand"] = rows;
}

void BM_PaymentsSearch(benchmark::State &state)
{
    // Loaded once before the loop, so that only the search is timed.
    AdminPaymentsPageState page;
    page.setPayments(waitForTask(firstValue(service().getAllPaymentsStream(), 60000)));
    size_t rows = 0;
    for (auto _ : state) {
        page.setSearchQuery(QString::fromLatin1(kNeedle));
        rows = size_t(page.records()->rowCount());
        // The query is cleared with the timer stopped, so that every timed search starts from the
        // full list and not from one already filtered by the same text.
        state.PauseTiming();
        page.setSearchQuery(QString());
        state.ResumeTiming();
    }
    g_rows["payments search"] = rows;
}

void BM_PaymentsSearchByHand(benchmark::State &state)
{
    // The needle matches through the owner, contract, property and tenant ids, but all of these
    // belong to the same landlord, so 200 rows come back.
    Sql sql;
    size_t rows = 0;
    for (auto _ : state)
        rows = sql.count("SELECT id, data FROM documents WHERE collection = 'payments' AND (instr(lower(id), ?1)"
                         " OR instr(lower(json_extract(data, '$.ownerId')), ?1)"
                         " OR instr(lower(json_extract(data, '$.contractId')), ?1)"
                         " OR instr(lower(json_extract(data, '$.propertyId')), ?1)"
                         " OR instr(lower(json_extract(data, '$.tenantId')), ?1))"
                         " ORDER BY json_extract(data, '$.paidAt') DESC, id",
                         kNeedle);
    g_rows["payments search by hand"] = rows;
}

// --- properties ---------------------------------------------------------------------------------

void BM_PropertiesFirstSnapshot(benchmark::State &state)
{
    size_t rows = 0;
    for (auto _ : state) {
        // As with the payments, the page is rebuilt in each iteration; the expected count here is
        // 100 * 100 = 10,000 rows.
        AdminPropertiesPageState page;
        page.setProperties(waitForTask(firstValue(service().getAllPropertiesStream(), 60000)));
        rows = size_t(page.records()->rowCount());
        if (rows != size_t(kLandlords * kPropertiesEach))
            state.SkipWithError("wrong properties");
    }
    g_rows["properties first snapshot"] = rows;
}

void BM_PropertiesFirstSnapshotByHand(benchmark::State &state)
{
    Sql sql;
    size_t rows = 0;
    for (auto _ : state)
        rows = sql.count("SELECT id, data FROM documents WHERE collection = 'properties'"
                         " ORDER BY json_extract(data, '$.createdAt') DESC, id");
    g_rows["properties first snapshot by hand"] = rows;
}

} // namespace

// The unit also sets the scale of the times MeanTimes collects, and main prints those under "ms"
// headings, so each benchmark in the table needs milliseconds.
BENCHMARK(BM_PaymentsFirstSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsStreamOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsFirstSnapshotByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsSearchByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertiesFirstSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertiesFirstSnapshotByHand)->Unit(benchmark::kMillisecond);

namespace {

// The mean time of each benchmark, from the reporter (the paused search resets are left out).
class MeanTimes : public benchmark::ConsoleReporter {
public:
    // Only iteration runs are kept, not aggregates such as a mean or median. With repetitions, the
    // last one overwrites the earlier ones under the same name. The base class is still called, as
    // it prints the usual console lines.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                means[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by the benchmark function's name, which main rebuilds from its table labels.
    std::map<std::string, double> means;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    // Must come before both seeding steps, which take their times from Clock.
    Clock::setNow(QDateTime(QDate(2025, 6, 15), QTime(12, 0)));
    // Declared before the app, so it is destroyed after it and the folder is removed last.
    QTemporaryDir dir;
    seedAdministrator(dir.path());
    App app(FirebaseOptions{}, dir.path());
    g_app = &app;
    g_db = Firestore::instance(&app);
    // Has to name the same file that seedAdministrator wrote and the store opened, since the SQL
    // connections read it directly.
    g_file = dir.filePath(Firestore::databaseFileName());
    QElapsedTimer seeding;
    seeding.start();
    seed();
    std::printf("seeded %d landlords with %d properties each and %d payments in %.1f s\n", kLandlords,
                kPropertiesEach, kPayments, seeding.elapsed() / 1000.0);

    benchmark::Initialize(&argc, argv);
    MeanTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nread                        page ms   by hand ms   ratio (goal at most 3)   rows\n");
    for (const char *name : {"payments first snapshot", "payments search", "properties first snapshot"}) {
        // The label becomes the benchmark's name by dropping spaces and raising the first letter
        // of each word: "payments first snapshot" gives "BM_PaymentsFirstSnapshot", and adding
        // "ByHand" gives its SQL counterpart. Renaming a benchmark means changing its label too.
        std::string bench = name;
        std::string key = "BM_";
        bool upper = true;
        for (char c : bench) {
            if (c == ' ') {
                upper = true;
                continue;
            }
            key += upper ? char(std::toupper(c)) : c;
            upper = false;
        }
        // A benchmark left out by a command-line filter has no entry, so the lookup yields 0; the
        // ratio is then printed as 0.00 instead of dividing by zero.
        const double page = reporter.means[key], hand = reporter.means[key + "ByHand"];
        std::printf("%-27s %8.2f %12.2f %8.2f %22zu/%zu\n", name, page, hand, hand > 0 ? page / hand : 0.0,
                    g_rows[name], g_rows[std::string(name) + " by hand"]);
    }
    return 0;
}
