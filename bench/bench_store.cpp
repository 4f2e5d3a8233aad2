// The document store against its floor: 100,000 payments of 100 owners.
//   (a) one owner's payments, newest first, through the store and by hand in SQLite;
//   (b) time from a commit to the listener's new snapshot (median);
//   (c) transactions per second on one document.
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

using namespace fb;

namespace {

constexpr int kOwners = 100;
constexpr int kPerOwner = 1000;
const QString kOwner = QStringLiteral("owner042");

App *g_app = nullptr;
Firestore *g_db = nullptr;
// Path of the store's SQLite file; BM_HandWrittenQuery opens it a second time, beside the store's
// own use of it.
QString g_file;

// Each benchmark writes its figure here and main prints them after the run. The library may call a
// function several times while it looks for an iteration count, so the last call's value stays.
double g_storeQueryMs = 0, g_storeDecodedMs = 0, g_handQueryMs = 0, g_txPerSecond = 0;
std::vector<double> g_snapshotMs;

// Pads to three digits, so ownerName(42) gives "owner042", the text in kOwner.
QString ownerName(int i) { return QStringLiteral("owner%1").arg(i, 3, 10, QLatin1Char('0')); }

// Commits one batch of 1000 payments per owner, with that owner as the current user, and leaves
// kOwner current for the benchmarks.
void seed()
{
    for (int o = 0; o < kOwners; ++o) {
        const QString owner = ownerName(o);
        g_app->setCurrentUserId(owner);
        WriteBatch batch = g_db->batch();
        for (int i = 0; i < kPerOwner; ++i) {
            Value p = Value::object();
            p["ownerId"] = owner.toStdString();
            p["contractId"] = QStringLiteral("contract%1").arg(i % 10).toStdString();
            p["propertyId"] = QStringLiteral("property%1").arg(i % 10).toStdString();
            p["tenantId"] = QStringLiteral("tenant%1").arg(i % 10).toStdString();
            p["period"] = QStringLiteral("2025-%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).toStdString();
            p["amount"] = 650.0 + i % 7;
            p["currency"] = "EUR";
            // One day per payment plus one second per owner: owner 42 with i = 1 gets 1735689600 +
            // 86400 + 42 = 1735776042. No two payments share a paidAt, so the newest-first order
            // has no ties.
            p["paidAt"] = qint64(1735689600) + qint64(i) * 86400 + o;
            p["paymentMethod"] = "virement";
            p["isLate"] = i % 5 == 0;
            // Every fifth payment is late, with 0 to 8 days: i = 5 gives 5, i = 45 gives 0.
            p["lateDays"] = i % 5 == 0 ? Value(qint64(i % 9)) : Value();
            p["receiptUrl"] = nullptr;
            p["notes"] = nullptr;
            p["createdAt"] = qint64(1735689600) + i;
            p["updatedAt"] = qint64(1735689600) + i;
            batch.set(g_db->collection("payments").doc(), p);
        }
        waitForTask(batch.commit());
    }
    g_app->setCurrentUserId(kOwner);
}

// Shared by the store benchmarks and the listener. The SQL in BM_HandWrittenQuery must keep the
// same filter and order, or the ratios main prints compare different work.
Query ownerQuery()
{
    return g_db->collection("payments").where("ownerId", Op::isEqualTo, kOwner.toStdString()).orderBy("paidAt", true);
}

void BM_StoreOwnerQuery(benchmark::State &state)
{
    Query q = ownerQuery();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        QuerySnapshot s = waitForTask(q.get());
        if (s.size() != kPerOwner)
            state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(s.docs().front().id());
    }
    // Mean per iteration in milliseconds: 250 iterations in 1e9 ns give 4 ms.
    g_storeQueryMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
}

// Reads a field of every document through data(), a cost BM_StoreOwnerQuery leaves out.
void BM_StoreOwnerQueryDecoded(benchmark::State &state)
{
    Query q = ownerQuery();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        QuerySnapshot s = waitForTask(q.get());
        double total = 0;
        for (const auto &d : s.docs())
            total += d.data()["amount"].get<double>();
        benchmark::DoNotOptimize(total);
    }
    g_storeDecodedMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
}

void BM_HandWrittenQuery(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    // Prepared once, before the clock starts, so the loop times binding, stepping and copying but
    // not the parsing of the SQL.
    sqlite3_prepare_v2(db,
                       "SELECT id, data FROM documents WHERE collection = 'payments' AND owner = ?1"
                       " ORDER BY json_extract(data, '$.paidAt') DESC",
                       -1, &s, nullptr);
    const QByteArray owner = kOwner.toUtf8();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so owner has to live as
        // long as the statement uses it.
        sqlite3_bind_text(s, 1, owner.constData(), owner.size(), SQLITE_STATIC);
        std::vector<std::pair<std::string, std::string>> rows;
        // The text pointers of a row are valid only until the next step, hence the copies into
        // strings.
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                              reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        // A statement that has been stepped must be reset before the next iteration can bind to it
        // again.
        sqlite3_reset(s);
        if (rows.size() != size_t(kPerOwner))
            state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(rows);
    }
    g_handQueryMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    // Finalized first, because sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

void BM_CommitToSnapshot(benchmark::State &state)
{
    int snapshots = 0;
    Subscription sub = ownerQuery().snapshots().listen([&](const QuerySnapshot &) { ++snapshots; });
    // The listener's initial snapshot is waited for here, so it can't be taken for the answer to
    // the first commit.
    while (snapshots == 0)
        QCoreApplication::processEvents();
    // The newest payment of the listened query. An update of its notes leaves paidAt and owner
    // alone, so it stays in the result.
    DocumentReference target = waitForTask(ownerQuery().limit(1).get()).docs().front().reference();
    g_snapshotMs.clear();
    qint64 n = 0;
    for (auto _ : state) {
        // Read before the update, since the snapshot may already arrive while waitForTask runs;
        // the loop below then ends at once.
        const int before = snapshots;
        auto start = std::chrono::steady_clock::now();
        waitForTask(target.update(Value{{"notes", QStringLiteral("change %1").arg(++n).toStdString()}}));
        while (snapshots == before)
            QCoreApplication::processEvents();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        g_snapshotMs.push_back(ms);
        // The library expects seconds, and the registration's UseManualTime makes it report this
        // value instead of its own clock.
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_TransactionsOnOneDocument(benchmark::State &state)
{
    DocumentReference counter = g_db->doc("payments/counter");
    waitForTask(counter.set(Value{{"ownerId", kOwner.toStdString()}, {"n", 0}}));
    QElapsedTimer t;
    t.start();
    // Each transaction is awaited before the next starts, so the figure is for sequential
    // transactions, without contention.
    for (auto _ : state) {
        waitForTask(g_db->runTransaction([counter](Transaction &tx) -> QCoro::Task<> {
            DocumentSnapshot s = co_await tx.get(counter);
            Value next = Value::object();
            next["n"] = s.get("n").get<qint64>() + 1;
            // Carries n alone; an update leaves the document's other fields, such as ownerId, as
            // they are.
            tx.update(counter, next);
        }));
    }
    g_txPerSecond = double(state.iterations()) / (double(t.nsecsElapsed()) / 1e9);
}

} // namespace

BENCHMARK(BM_StoreOwnerQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOwnerQueryDecoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitToSnapshot)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration. This one stays last because it adds another payment
// of kOwner, without a paidAt, which the hand-written SQL doesn't filter out and its check for
// 1000 rows could trip over.
BENCHMARK(BM_TransactionsOnOneDocument)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    // Declared before app, so the folder is removed only after app is destroyed.
    QTemporaryDir dir;
    App app(FirebaseOptions{}, dir.path());
    g_app = &app;
    g_db = Firestore::instance(&app);
    g_file = dir.filePath(Firestore::databaseFileName());
    QElapsedTimer seeding;
    seeding.start();
    seed();
    std::printf("seeded %d payments of %d owners in %.1f s\n", kOwners * kPerOwner, kOwners, seeding.elapsed() / 1000.0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> sorted = g_snapshotMs;
    std::sort(sorted.begin(), sorted.end());
    // The upper middle for an even count: of 300 samples, index 150, the 151st smallest. It is 0
    // when the snapshot benchmark was not run.
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::printf("\n(a) owner query, 1000 of 100000, newest first: store %.3f ms (%.3f ms with every document decoded),"
                " hand-written SQL %.3f ms, ratio %.2f (decoded %.2f); target at most 2\n",
                g_storeQueryMs, g_storeDecodedMs, g_handQueryMs, g_storeQueryMs / g_handQueryMs, g_storeDecodedMs / g_handQueryMs);
    std::printf("(b) commit to listener snapshot: median %.3f ms over %zu commits; target under 5 ms\n", median, sorted.size());
    std::printf("(c) transactions per second on one document: %.0f; target over 1000\n", g_txPerSecond);
    return 0;
}
