// The data service at a landlord's scale: one landlord (1,000 properties, tenants and leases) among
// two others, at 1,000, 20,000 and 100,000 payments. Every figure is printed beside a hand-written
// SQLite statement over a plain indexed table holding the same payments, which gives the same answer.
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <vector>

using namespace fb;

const unsigned char *volatile g_sinkValue = nullptr;
void benchmark_sink(const unsigned char *p) { g_sinkValue = p; }

namespace {

constexpr int kRecords = 1000; // properties, tenants and leases of the landlord
const QString kOwner = QStringLiteral("landlord");

App *g_app = nullptr;
Firestore *g_db = nullptr;
sqlite3 *g_hand = nullptr;
int g_payments = 0;

QString leaseId(int i) { return QStringLiteral("lease%1").arg(i, 4, 10, QLatin1Char('0')); }

// Month n (from 0) of the history, as "YYYY-MM", counted back from 2025-12.
QString periodOf(int month)
{
    const int y = 2025 - month / 12, m = 12 - month % 12;
    return QStringLiteral("%1-%2").arg(y).arg(m, 2, 10, QLatin1Char('0'));
}

Value paymentOf(const QString &owner, int n)
{
    const int lease = n % kRecords, month = n / kRecords;
    Value p = Value::object();
    p["ownerId"] = owner.toStdString();
    p["contractId"] = leaseId(lease).toStdString();
    p["propertyId"] = QStringLiteral("property%1").arg(lease).toStdString();
    p["tenantId"] = QStringLiteral("tenant%1").arg(lease).toStdString();
    p["period"] = periodOf(month).toStdString();
    p["amount"] = 650.0 + lease % 7;
    p["currency"] = "EUR";
    p["paidAt"] = qint64(1764547200) - qint64(month) * 2592000 + lease;
    p["paymentMethod"] = "virement";
    p["isLate"] = n % 5 == 0;
    p["lateDays"] = n % 5 == 0 ? Value(qint64(n % 9)) : Value();
    p["receiptUrl"] = nullptr;
    p["notes"] = nullptr;
    p["createdAt"] = qint64(1700000000) + n;
    p["updatedAt"] = qint64(1700000000) + n;
    return p;
}

void handExec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(g_hand, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "hand SQL failed: %s\n", err);
        std::exit(1);
    }
}

void handInsert(const QString &owner, const QString &id, const Value &p)
{
    static sqlite3_stmt *s = nullptr;
    if (!s)
        sqlite3_prepare_v2(g_hand,
                           "INSERT INTO payments (id, owner, contract, period, paid_at, is_late, data) VALUES (?,?,?,?,?,?,?)",
                           -1, &s, nullptr);
    const std::string data = p.dump();
    const QByteArray i = id.toUtf8(), o = owner.toUtf8();
    const std::string c = p["contractId"].get<std::string>(), per = p["period"].get<std::string>();
    sqlite3_bind_text(s, 1, i.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, o.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, c.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, per.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 5, p["paidAt"].get<qint64>());
    sqlite3_bind_int(s, 6, p["isLate"].get<bool>() ? 1 : 0);
    sqlite3_bind_text(s, 7, data.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_reset(s);
}

void addPayments(const QString &owner, int from, int to)
{
    g_app->setCurrentUserId(owner);
    handExec("BEGIN");
    for (int n = from; n < to;) {
        WriteBatch batch = g_db->batch();
        for (int k = 0; k < 400 && n < to; ++k, ++n) {
            const Value p = paymentOf(owner, n);
            const QString id = QStringLiteral("%1-pay%2").arg(owner).arg(n, 6, 10, QLatin1Char('0'));
            batch.set(g_db->collection("payments").doc(id), p);
            handInsert(owner, id, p);
        }
        waitForTask(batch.commit());
    }
    handExec("COMMIT");
    g_app->setCurrentUserId(kOwner);
}

void seedLandlord()
{
    g_app->setCurrentUserId(kOwner);
    WriteBatch batch = g_db->batch();
    for (int i = 0; i < kRecords; ++i) {
        Value property{{"ownerId", kOwner.toStdString()}, {"title", "T2"}, {"status", "occupied"},
                       {"currentLeaseId", leaseId(i).toStdString()}, {"createdAt", i}};
        Value tenant{{"ownerId", kOwner.toStdString()}, {"fullName", "Locataire"}, {"createdAt", i},
                     {"currentLeaseId", leaseId(i).toStdString()}};
        Value lease{{"ownerId", kOwner.toStdString()}, {"propertyId", QStringLiteral("property%1").arg(i).toStdString()},
                    {"tenantId", QStringLiteral("tenant%1").arg(i).toStdString()}, {"monthlyRent", 650.0},
                    {"currency", "EUR"}, {"dueDay", 5}, {"startDate", 0}, {"endDate", nullptr}, {"deposit", 0.0},
                    {"status", "active"}, {"autoReminders", true}, {"notes", nullptr}, {"createdAt", i}, {"updatedAt", i}};
        batch.set(g_db->doc(QStringLiteral("properties/property%1").arg(i)), property);
        batch.set(g_db->doc(QStringLiteral("tenants/tenant%1").arg(i)), tenant);
        batch.set(g_db->doc(QStringLiteral("contracts/") + leaseId(i)), lease);
        if (batch.size() >= 300) {
            waitForTask(batch.commit());
            batch = g_db->batch();
        }
    }
    waitForTask(batch.commit());
    waitForTask(g_db->doc("users/" + kOwner).set(Value{{"fullName", "Bailleur"}, {"stats", Value::object()}}));
}

// Median milliseconds of `runs` calls.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Runs a hand statement to its end; the number of rows.
int handRows(const char *sql, const std::vector<std::string> &texts)
{
    static std::map<std::string, sqlite3_stmt *> cache;
    sqlite3_stmt *&s = cache[sql];
    if (!s)
        sqlite3_prepare_v2(g_hand, sql, -1, &s, nullptr);
    for (size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(s, int(i) + 1, texts[i].c_str(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        benchmark_sink(sqlite3_column_text(s, 0));
        ++rows;
    }
    sqlite3_reset(s);
    return rows;
}

void row(const char *what, double store, double hand)
{
    if (hand > 0)
        std::printf("  %-34s %9.3f ms   hand SQL %9.3f ms   ratio %5.2f\n", what, store, hand, store / hand);
    else
        std::printf("  %-34s %9.3f ms\n", what, store);
}

void measure()
{
    FirestoreService service(g_db);
    const std::string owner = kOwner.toStdString();
    std::printf("\n%d payments of the landlord (+%d of others)\n", g_payments, 2 * 1000);

    // The duplicate check of a payment: the lease's payment of one month.
    int probe = 0;
    const double dupStore = medianMs(200, [&] {
        const int lease = (probe++ * 37) % kRecords;
        Query q = g_db->collection("payments")
                      .where("ownerId", Op::isEqualTo, owner)
                      .where("contractId", Op::isEqualTo, leaseId(lease).toStdString())
                      .where("period", Op::isEqualTo, periodOf(3).toStdString())
                      .limit(1);
        waitForTask(q.get());
    });
    probe = 0;
    const double dupHand = medianMs(200, [&] {
        const int lease = (probe++ * 37) % kRecords;
        handRows("SELECT id FROM payments WHERE owner = ?1 AND contract = ?2 AND period = ?3 LIMIT 1",
                 {owner, leaseId(lease).toStdString(), periodOf(3).toStdString()});
    });
    row("duplicate check", dupStore, dupHand);

    // A payment of the coming month for each lease in turn (a new month: no duplicate).
    static int next = 0;
    const double create = medianMs(50, [&] {
        Value fields{{"contractId", leaseId(next).toStdString()}, {"period", "2026-01"},
                     {"tenantId", QStringLiteral("tenant%1").arg(next).toStdString()},
                     {"propertyId", QStringLiteral("property%1").arg(next).toStdString()},
                     {"amount", 650}, {"currency", "EUR"}, {"paidAt", qint64(1767225600)}, {"paymentMethod", "cash"}};
        ++next;
        waitForTask(service.createPayment(kOwner, fields));
    });
    row("createPayment", create, 0);

    // The landlord's payments, newest first.
    Query all = g_db->collection("payments").where("ownerId", Op::isEqualTo, owner).orderBy("paidAt", true);
    const double listStore = medianMs(5, [&] { waitForTask(all.get()); });
    const double listHand = medianMs(5, [&] {
        handRows("SELECT id, data FROM payments WHERE owner = ?1 ORDER BY paid_at DESC, id DESC", {owner});
    });
    row("payments newest first", listStore, listHand);

    // Late payments.
    Query late = g_db->collection("payments").where("ownerId", Op::isEqualTo, owner).where("isLate", Op::isEqualTo, true);
    const double lateStore = medianMs(5, [&] { waitForTask(late.get()); });
    const double lateHand = medianMs(5, [&] {
        handRows("SELECT id, data FROM payments WHERE owner = ?1 AND is_late = 1 ORDER BY id", {owner});
    });
    row("late payments", lateStore, lateHand);

    // One month's payments.
    Query month = g_db->collection("payments").where("ownerId", Op::isEqualTo, owner).where("period", Op::isEqualTo,
                                                                                         periodOf(0).toStdString());
    const double monthStore = medianMs(9, [&] { waitForTask(month.get()); });
    const double monthHand = medianMs(9, [&] {
        handRows("SELECT id, data FROM payments WHERE owner = ?1 AND period = ?2 ORDER BY id", {owner, periodOf(0).toStdString()});
    });
    row("payments of one month", monthStore, monthHand);

    const double pending = medianMs(5, [&] { waitForTask(service.getPendingPayments(kOwner)); });
    row("getPendingPayments", pending, 0);
    const double byPeriod = medianMs(5, [&] { waitForTask(service.getPaymentsByPeriod(kOwner, periodOf(0))); });
    row("getPaymentsByPeriod", byPeriod, 0);
    const double stats = medianMs(3, [&] { waitForTask(service._calculateDashboardStats(kOwner)); });
    row("dashboard statistics", stats, 0);

    // Commit to the new snapshot of the listener on all the landlord's payments. Each round writes
    // a note of its own: a write that changes nothing gives no snapshot.
    int snapshots = 0;
    Subscription sub = all.snapshots().listen([&](const QuerySnapshot &) { ++snapshots; });
    while (snapshots == 0)
        QCoreApplication::processEvents();
    int n = 0;
    const double toListener = medianMs(30, [&] {
        const int before = snapshots;
        waitForTask(g_db->doc(QStringLiteral("payments/%1-pay%2").arg(kOwner).arg(n++, 6, 10, QLatin1Char('0')))
                        .update(Value{{"notes", "vu à " + std::to_string(g_payments)}}));
        while (snapshots == before)
            QCoreApplication::processEvents();
    });
    row("commit to listener", toListener, 0);
    sub.cancel();
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    QTemporaryDir dir;
    App app(FirebaseOptions{}, dir.path());
    g_app = &app;
    app.setCurrentUserId(kOwner);
    g_db = Firestore::instance(&app);
    sqlite3_open(dir.filePath("hand.sqlite").toUtf8().constData(), &g_hand);
    handExec("PRAGMA journal_mode=WAL");
    handExec("PRAGMA cache_size=-65536");
    handExec("CREATE TABLE payments (id TEXT PRIMARY KEY, owner TEXT, contract TEXT, period TEXT, paid_at INTEGER,"
             " is_late INTEGER, data TEXT)");
    handExec("CREATE INDEX by_lease ON payments (owner, contract, period)");
    handExec("CREATE INDEX by_time ON payments (owner, paid_at, id)");
    handExec("CREATE INDEX by_late ON payments (owner, is_late, id)");
    handExec("CREATE INDEX by_period ON payments (owner, period, id)");

    seedLandlord();
    addPayments(QStringLiteral("other1"), 0, 1000);
    addPayments(QStringLiteral("other2"), 0, 1000);
    // ZELVO_BENCH_PROFILE=N: only the three list reads at 20,000 payments, N times each, for a profiler.
    const int profileRuns = qEnvironmentVariableIntValue("ZELVO_BENCH_PROFILE");
    for (int target : {1000, 20000, 100000}) {
        if (profileRuns && target != 20000)
            continue;
        addPayments(kOwner, g_payments, target);
        g_payments = target;
        if (profileRuns) {
            const std::string owner = kOwner.toStdString();
            Query all = g_db->collection("payments").where("ownerId", Op::isEqualTo, owner).orderBy("paidAt", true);
            Query late = g_db->collection("payments").where("ownerId", Op::isEqualTo, owner).where("isLate", Op::isEqualTo, true);
            Query month = g_db->collection("payments").where("ownerId", Op::isEqualTo, owner).where(
                "period", Op::isEqualTo, periodOf(0).toStdString());
            for (int i = 0; i < profileRuns; ++i) {
                waitForTask(all.get());
                waitForTask(late.get());
                for (int k = 0; k < 20; ++k)
                    waitForTask(month.get());
            }
            break;
        }
        measure();
    }
    sqlite3_close(g_hand);
    return 0;
}
