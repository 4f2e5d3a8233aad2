// The data service at a landlord's scale: one landlord (1,000 properties, tenants and leases) among
// two others, at 1,000, 20,000 and 100,000 payments. Every figure is printed beside a hand-written
// SQLite statement over a plain indexed table holding the same payments, which gives the same answer.
// The payments list's figures (a commit reaching its listener, its first snapshot, the memory it
// holds) stand beside hand-written statements on the store's own file.
#include "app/pages/payments/payment_list_model.h"
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "services/record_reads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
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
sqlite3 *g_file = nullptr; // the store's own file, read and written by hand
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

struct Spread {
    double min = 0, median = 0, max = 0;
};

// Fastest, median and slowest milliseconds of `runs` calls.
Spread spreadMs(int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// Median milliseconds of `runs` calls.
double medianMs(int runs, const std::function<void()> &f) { return spreadMs(runs, f).median; }

void spreadRow(const char *what, Spread store, Spread floor)
{
    std::printf("  %-34s %9.3f ms   floor %9.3f ms   ratio %6.2f   (min/median/max %.3f / %.3f / %.3f, floor %.3f / %.3f / %.3f)\n",
                what, store.median, floor.median, store.median / floor.median, store.min, store.median, store.max, floor.min,
                floor.median, floor.max);
}

// A line of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

sqlite3_stmt *fileStatement(const char *sql)
{
    static std::map<std::string, sqlite3_stmt *> cache;
    sqlite3_stmt *&s = cache[sql];
    if (!s && sqlite3_prepare_v2(g_file, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "file SQL failed: %s\n", sqlite3_errmsg(g_file));
        std::exit(1);
    }
    return s;
}

// The landlord's payments newest first, straight from the store's file through its own index.
const char *const kFileNewestFirst =
    "SELECT id, data, version FROM documents WHERE collection = 'payments' AND owner = ?1"
    " AND (CASE WHEN json_valid(data) THEN CASE json_type(data, '$.\"paidAt\"') WHEN 'null' THEN 0 WHEN 'true' THEN 1"
    " WHEN 'false' THEN 1 WHEN 'integer' THEN 2 WHEN 'real' THEN 2 WHEN 'text' THEN 3 WHEN 'array' THEN 4 WHEN 'object'"
    " THEN 5 END END) IS NOT NULL ORDER BY (CASE WHEN json_valid(data) THEN CASE json_type(data, '$.\"paidAt\"') WHEN"
    " 'null' THEN 0 WHEN 'true' THEN 1 WHEN 'false' THEN 1 WHEN 'integer' THEN 2 WHEN 'real' THEN 2 WHEN 'text' THEN 3"
    " WHEN 'array' THEN 4 WHEN 'object' THEN 5 END END) DESC, (CASE WHEN json_valid(data) THEN json_extract(data,"
    " '$.\"paidAt\"') END) DESC, id DESC";

// The rows of that statement, their texts kept as a list would keep them.
std::vector<std::pair<std::string, std::string>> fileNewestFirst(const std::string &owner)
{
    sqlite3_stmt *s = fileStatement(kFileNewestFirst);
    sqlite3_bind_text(s, 1, owner.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::pair<std::string, std::string>> rows;
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                          reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
    sqlite3_reset(s);
    return rows;
}

// A card's texts as the list builds them.
PaymentCard paidCardOf(const PaymentModel &p, const std::optional<Value> &tenant, const std::optional<Value> &property, bool loaded)
{
    auto text = [](const std::optional<Value> &v, const char *key) {
        return v && v->contains(key) && (*v)[key].is_string() ? QString::fromStdString((*v)[key].get<std::string>()) : QString();
    };
    return PaymentCard{.kind = QStringLiteral("paid"),
                       .paymentId = p.id(),
                       .detailsLoaded = loaded,
                       .tenantName = text(tenant, "fullName"),
                       .propertyTitle = text(property, "title"),
                       .amountText = CurrencyService::formatAmount(p.currency(), p.amount()),
                       .periodText = p.getPeriodLabel(),
                       .dateText = QDateTime::fromSecsSinceEpoch(p.paidAt()).date().toString(QStringLiteral("dd/MM/yyyy"))};
}

// The cards' tenants and properties, read together as the screen reads them.
QCoro::Task<std::vector<std::optional<Value>>> readRecord(std::vector<CardReads::Key> keys)
{
    return readRecords(g_db, std::move(keys));
}

constexpr int kShownCards = 10; // a first frame of the list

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

// The cards of the list's first frame, built.
void buildShownCards(const PaymentListModel &model)
{
    for (int r = 0; r < kShownCards && r < model.rowCount(); ++r)
        model.data(model.index(r), PaymentListModel::role("kind"));
}

// Writes `note` on the landlord's payment `n` and waits for the next of the listener's `snapshots`
// (a write that changes nothing gives none).
void writeNote(int n, const std::string &note, const int &snapshots)
{
    const int before = snapshots;
    waitForTask(g_db->doc(QStringLiteral("payments/%1-pay%2").arg(kOwner).arg(n, 6, 10, QLatin1Char('0')))
                    .update(Value{{"notes", note}}));
    while (snapshots == before)
        QCoreApplication::processEvents();
}

// Opens the payments list as its screen does, the one before it closed first: a listener on the
// landlord's payments feeding a new list model, up to its first snapshot with the first cards built.
void openList(FirestoreService &service, std::unique_ptr<PaymentListModel> &model, Subscription &sub, int &snapshots)
{
    sub.cancel();
    model = std::make_unique<PaymentListModel>(paidCardOf, readRecord);
    const int before = snapshots;
    sub = service.getPaymentSnapshots(kOwner).listen([&model, &snapshots, before](const QuerySnapshot &snap) {
        model->show({}, snap, snapshots == before);
        ++snapshots;
    });
    while (snapshots == before)
        QCoreApplication::processEvents();
    buildShownCards(*model);
}

// The payments list as its screen keeps it: a listener on the landlord's payments feeding the list
// model, which builds the cards of the rows shown.
void measureList()
{
    FirestoreService service(g_db);
    const std::string owner = kOwner.toStdString();

    // Open to first frame: the first snapshot in the model, the first cards' texts built.
    std::unique_ptr<PaymentListModel> model;
    Subscription sub;
    int snapshots = 0;
    const Spread open = spreadMs(5, [&] { openList(service, model, sub, snapshots); });
    size_t rowsRead = 0;
    const Spread openFloor = spreadMs(5, [&] {
        const auto rows = fileNewestFirst(owner);
        rowsRead = rows.size();
        for (size_t r = 0; r < rows.size() && r < size_t(kShownCards); ++r)
            benchmark_sink(reinterpret_cast<const unsigned char *>(rows[r].second.data()));
    });
    if (model->rowCount() != int(rowsRead))
        std::fprintf(stderr, "the list shows %d payments, the file holds %zu\n", model->rowCount(), rowsRead);
    spreadRow("payments list first snapshot", open, openFloor);

    // A commit to the list's next snapshot, with the shown cards built again.
    static int n = 0;
    const Spread commit = spreadMs(30, [&] {
        writeNote(n++, "vue à " + std::to_string(g_payments), snapshots);
        buildShownCards(*model);
    });
    // By hand: the one row written and read back, on the file; rows the list has not listened to.
    int m = g_payments - 1;
    const Spread commitFloor = spreadMs(30, [&] {
        const std::string id = QStringLiteral("%1-pay%2").arg(kOwner).arg(m--, 6, 10, QLatin1Char('0')).toStdString();
        const std::string note = "à la main " + std::to_string(m);
        sqlite3_exec(g_file, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *w = fileStatement("UPDATE documents SET data = json_set(data, '$.notes', ?1)"
                                        " WHERE collection = 'payments' AND id = ?2");
        sqlite3_bind_text(w, 1, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(w, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(w);
        sqlite3_reset(w);
        sqlite3_exec(g_file, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt *r = fileStatement("SELECT id, data, version FROM documents WHERE collection = 'payments' AND id = ?1");
        sqlite3_bind_text(r, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(r) == SQLITE_ROW)
            benchmark_sink(sqlite3_column_text(r, 1));
        sqlite3_reset(r);
    });
    spreadRow("commit to the list's snapshot", commit, commitFloor);
    // Scrolled through once: every card's texts built, each document decoded.
    const Spread scroll = spreadMs(1, [&] {
        for (int r = 0; r < model->rowCount(); ++r)
            model->data(model->index(r), PaymentListModel::role("kind"));
    });
    std::printf("  %-34s %9.3f ms   (every card built once)\n", "payments list scrolled through", scroll.median);
    sub.cancel();
    model.reset();

    // Memory, each in a process of its own on this store's folder: the list open (its first frame
    // with the shown cards' documents read, then a commit), beside the same rows' texts read by hand.
    auto child = [](const char *mode) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), g_app->dataDir()});
        p.waitForFinished(-1);
        const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
        return std::pair{out.value(0).toDouble(), out.value(1).toDouble()};
    };
    const auto [listPeak, listBase] = child("--list-memory");
    const auto [floorPeak, floorBase] = child("--floor-memory");
    std::printf("  %-34s %9.1f MB   floor %9.1f MB   ratio %6.2f   (the list +%.1f MB over its %.1f MB at start, the floor"
                " +%.1f MB over %.1f MB)\n",
                "peak resident, payments list open", listPeak, floorPeak, listPeak / floorPeak, listPeak - listBase, listBase,
                floorPeak - floorBase, floorBase);
    std::fflush(stdout);
}

// The child of measureList: opens the store of `dir`, shows the payments list and prints its peak
// resident memory and the memory it started with, in MB.
int listMemory(const QString &dir)
{
    const double base = statusMb("VmRSS");
    App app(FirebaseOptions{}, dir);
    g_app = &app;
    app.setCurrentUserId(kOwner);
    g_db = Firestore::instance(&app);
    FirestoreService service(g_db);
    std::unique_ptr<PaymentListModel> model;
    Subscription sub;
    int snapshots = 0;
    // The shown cards' reads come in meanwhile.
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100)
            QCoreApplication::processEvents();
    };
    openList(service, model, sub, snapshots);
    settle();
    writeNote(0, "vue à " + std::to_string(QDateTime::currentMSecsSinceEpoch()), snapshots);
    buildShownCards(*model);
    settle();
    std::printf("%.1f %.1f\n", statusMb("VmHWM"), base);
    return model->rowCount() > 0 ? 0 : 1;
}

// The floor of listMemory: the same rows' texts, read by hand from the store's file and held.
int floorMemory(const QString &dir)
{
    const double base = statusMb("VmRSS");
    sqlite3_open(QDir(dir).filePath(Firestore::databaseFileName()).toUtf8().constData(), &g_file);
    const auto rows = fileNewestFirst(kOwner.toStdString());
    benchmark_sink(reinterpret_cast<const unsigned char *>(rows.empty() ? "" : rows.front().second.data()));
    std::printf("%.1f %.1f\n", statusMb("VmHWM"), base);
    sqlite3_close(g_file);
    return rows.empty() ? 1 : 0;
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
    const Spread create = spreadMs(50, [&] {
        Value fields{{"contractId", leaseId(next).toStdString()}, {"period", "2026-01"},
                     {"tenantId", QStringLiteral("tenant%1").arg(next).toStdString()},
                     {"propertyId", QStringLiteral("property%1").arg(next).toStdString()},
                     {"amount", 650}, {"currency", "EUR"}, {"paidAt", qint64(1767225600)}, {"paymentMethod", "cash"}};
        ++next;
        waitForTask(service.createPayment(kOwner, fields));
    });
    std::printf("  %-34s %9.3f ms   (min/median/max %.3f / %.3f / %.3f; each commit synced to the disk)\n", "createPayment",
                create.median, create.min, create.median, create.max);
    // What syncing each commit costs on this disk: one payment row committed by hand as the store
    // committed before (synchronous=NORMAL: lost on a power cut) and as it commits now (FULL).
    static int nextProbe = 0;
    for (const char *mode : {"NORMAL", "FULL"}) {
        handExec((std::string("PRAGMA synchronous=") + mode).c_str());
        const Spread commit = spreadMs(50, [&] {
            const QString owner = QStringLiteral("sync-probe");
            handExec("BEGIN");
            handInsert(owner, QStringLiteral("probe%1").arg(nextProbe), paymentOf(owner, nextProbe));
            ++nextProbe;
            handExec("COMMIT");
        });
        std::printf("  %-34s %9.3f ms   (hand SQL, one row; min/median/max %.3f / %.3f / %.3f)\n",
                    (std::string("commit, synchronous=") + mode).c_str(), commit.median, commit.min, commit.median, commit.max);
    }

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
    const double toListener = medianMs(30, [&] { writeNote(n++, "vu à " + std::to_string(g_payments), snapshots); });
    row("commit to listener", toListener, 0);
    sub.cancel();
    std::fflush(stdout);
    measureList();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--list-memory") == 0)
        return listMemory(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--floor-memory") == 0)
        return floorMemory(QString::fromLocal8Bit(argv[2]));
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
    sqlite3_open(dir.filePath(Firestore::databaseFileName()).toUtf8().constData(), &g_file);
    sqlite3_busy_timeout(g_file, 5000);

    seedLandlord();
    addPayments(QStringLiteral("other1"), 0, 1000);
    addPayments(QStringLiteral("other2"), 0, 1000);
    // ZELVO_BENCH_PROFILE=N: only the payments list's opening and the three list reads at 20,000
    // payments, N times each, for a profiler.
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
            FirestoreService service(g_db);
            std::unique_ptr<PaymentListModel> model;
            Subscription sub;
            int snapshots = 0;
            for (int i = 0; i < profileRuns; ++i) {
                openList(service, model, sub, snapshots);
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
    sqlite3_close(g_file);
    return 0;
}
