/*
 * Makes two writers overlap in a fixed order and checks that the store lets no stale read through.
 * A first transaction does its reads, completes the gate's reached and waits on release; a
 * competing write then goes through, and only after that is the first one let go on to its commit.
 * If something it read has changed, its body runs again, which the attempt counters and the values
 * seen make visible. createLease() and createPayment() supply bodies with a uniqueness check, and
 * outcome() turns the end of a task into text to compare.
 */
#include "store_fixture.h"

#include "platform/async/completer.h"

using namespace fb;

namespace {

// Held by a shared pointer, since the test and the waiting transaction both use it. The order is
// fixed: the test awaits reached, lets the other writer finish, then completes release.
struct Gate {
    Completer<> reached; // the first attempt has done its reads
    Completer<> release; // and may go on to write
};

// Leases: one active lease per tenant. Reads the tenant, checks with a plain query, writes the lease
// and points the tenant at it. The first attempt can be held between its reads and its writes.
QCoro::Task<> createLease(Firestore *db, QString tenantId, QString leaseId, std::shared_ptr<Gate> gate,
                          std::shared_ptr<int> attempts)
{
    // The body can run more than once, so it captures by copy and counts through a shared pointer,
    // which keeps the count from one run to the next.
    QCoro::Task<> run = db->runTransaction([=](Transaction &t) -> QCoro::Task<> {
        ++*attempts;
        DocumentReference tenant = db->doc("tenants/" + tenantId);
        co_await t.get(tenant);
        Query activeQuery = db->collection("contracts")
                                .where("ownerId", Op::isEqualTo, "u1")
                                .where("tenantId", Op::isEqualTo, tenantId.toStdString())
                                .where("status", Op::isEqualTo, "active")
                                .limit(1);
        // This query does not go through the transaction. What two leases for one tenant share is
        // the tenant document, read through t above and updated below, and that makes the later
        // one run again.
        QuerySnapshot active = co_await activeQuery.get();
        if (!active.empty())
            throw Exception("Tenant already has an active contract (" + active.docs().front().id() + ")");
        // Only the first attempt stops here, and with a null gate none does. A second attempt runs
        // straight through.
        if (gate && *attempts == 1) {
            gate->reached.complete();
            co_await gate->release;
        }
        Value lease = json(R"({"ownerId":"u1","status":"active"})");
        lease["tenantId"] = tenantId.toStdString();
        t.set(db->doc("contracts/" + leaseId), lease);
        // Every lease writes to the tenant it has read, so a competing transaction holding the
        // older tenant can't commit on it.
        t.update(tenant, one("currentLeaseId", leaseId.toStdString()));
    });
    co_await std::move(run);
}

// Payments: one per lease and period. The transaction reads the lease and stamps it, so that two
// creations for the same lease conflict; the plain query then sees the first payment.
QCoro::Task<> createPayment(Firestore *db, QString period, std::shared_ptr<Gate> gate, std::shared_ptr<int> attempts)
{
    QCoro::Task<> run = db->runTransaction([=](Transaction &t) -> QCoro::Task<> {
        ++*attempts;
        DocumentReference lease = db->doc("contracts/c1");
        DocumentSnapshot leaseSnap = co_await t.get(lease);
        Query existingQuery = db->collection("payments")
                                  .where("ownerId", Op::isEqualTo, "u1")
                                  .where("contractId", Op::isEqualTo, "c1")
                                  .where("period", Op::isEqualTo, period.toStdString())
                                  .limit(1);
        QuerySnapshot existing = co_await existingQuery.get();
        if (!existing.empty())
            throw Exception("Payment already exists for contract c1 and period " + period);
        if (gate && *attempts == 1) {
            gate->reached.complete();
            co_await gate->release;
        }
        Value payment = json(R"({"ownerId":"u1","contractId":"c1"})");
        payment["period"] = period.toStdString();
        // Each payment gets a generated id, so two of them never meet on one path; only the query
        // above keeps a period from being paid twice.
        t.set(db->collection("payments").doc(), payment);
        // The stamp changes the lease each time. With updatedAt at 0, the competing payment writes
        // 1; the held one then reads 1 on its second run and, if its period is free, writes 2.
        t.update(lease, one("updatedAt", leaseSnap.get("updatedAt").get<qint64>() + 1));
    });
    co_await std::move(run);
}

// Gives "ok" or the error text, which for a plain Exception starts with its type name, as the
// expected strings in the tests do.
QString outcome(QCoro::Task<> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("ok");
}

} // namespace

class TestStoreContention : public QObject {
    Q_OBJECT
private slots:
    void theLaterTransactionRunsAgainAndSeesTheFirstWrite()
    {
        StoreFixture f;
        auto db = f.db;
        auto ref = db->doc("payments/p");
        waitForTask(ref.set(json(R"({"ownerId":"u1","n":0})")));
        auto gate = std::make_shared<Gate>();
        auto attemptsA = std::make_shared<int>(0);
        auto seenByA = std::make_shared<QList<qint64>>();
        // Reads n and writes n + 1, so a commit based on an old read would lose the other
        // transaction's increment.
        QCoro::Task<> a = db->runTransaction([=](Transaction &t) -> QCoro::Task<> {
            ++*attemptsA;
            DocumentSnapshot s = co_await t.get(ref);
            seenByA->append(s.get("n").get<qint64>());
            if (*attemptsA == 1) {
                gate->reached.complete();
                co_await gate->release;
            }
            t.update(ref, one("n", s.get("n").get<qint64>() + 1));
        });
        // Waits until the first transaction has done its read; otherwise the second could finish
        // before it and nothing would conflict. The gate is a parameter and not a capture, so the
        // coroutine frame holds its own reference after the closure is gone.
        waitForTask([](std::shared_ptr<Gate> g) -> QCoro::Task<> { co_await g->reached; }(gate));

        auto attemptsB = std::make_shared<int>(0);
        waitForTask(db->runTransaction([=](Transaction &t) -> QCoro::Task<> {
            ++*attemptsB;
            DocumentSnapshot s = co_await t.get(ref);
            t.update(ref, one("n", s.get("n").get<qint64>() + 1));
        }));
        gate->release.complete();
        QCOMPARE(outcome(std::move(a)), QStringLiteral("ok"));

        // Nothing changed between the second transaction's read and its commit, so one run is
        // enough.
        QCOMPARE(*attemptsB, 1);
        QCOMPARE(*attemptsA, 2);
        // The first run saw 0, the second saw the 1 written meanwhile and stored 2. Without the
        // second run n would have ended at 1.
        QCOMPARE(*seenByA, (QList<qint64>{0, 1}));
        QCOMPARE(waitForTask(ref.get()).get("n").get<qint64>(), qint64(2));
    }

    void oneActiveLeasePerTenantSurvivesInterleaving()
    {
        StoreFixture f;
        waitForTask(f.db->doc("tenants/t1").set(json(R"({"ownerId":"u1","fullName":"A"})")));
        auto gate = std::make_shared<Gate>();
        auto attemptsA = std::make_shared<int>(0), attemptsB = std::make_shared<int>(0);
        QCoro::Task<> a = createLease(f.db, "t1", "leaseA", gate, attemptsA);
        waitForTask([](std::shared_ptr<Gate> g) -> QCoro::Task<> { co_await g->reached; }(gate));
        // Without a gate the second lease runs to its end while the first is held after its reads,
        // when it had found no active lease.
        QCOMPARE(outcome(createLease(f.db, "t1", "leaseB", nullptr, attemptsB)), QStringLiteral("ok"));
        gate->release.complete();
        // The second run finds leaseB and throws. The body's own exception ends the transaction
        // and is not tried again, hence two attempts in all.
        QCOMPARE(outcome(std::move(a)), QStringLiteral("Exception: Tenant already has an active contract (leaseB)"));
        QCOMPARE(*attemptsA, 2);

        QuerySnapshot active = waitForTask(f.db->collection("contracts")
                                               .where("ownerId", Op::isEqualTo, "u1")
                                               .where("status", Op::isEqualTo, "active")
                                               .get());
        QCOMPARE(active.size(), 1);
        QCOMPARE(active.docs().front().id(), QStringLiteral("leaseB"));
        // The tenant points at the lease that was stored, so nothing of the refused transaction
        // reached it.
        QVERIFY(waitForTask(f.db->doc("tenants/t1").get()).get("currentLeaseId") == Value("leaseB"));
    }

    void queryReadInATransactionIsCheckedAtCommit_data()
    {
        QTest::addColumn<QString>("otherWrite");
        QTest::addColumn<int>("attempts");
        // leaseB meets all three filters and changes the answer from none to one, which forces a
        // second run. The other document belongs to tenant t2 and leaves the answer as it was.
        QTest::newRow("a matching document appears") << "contracts/leaseB" << 2;
        QTest::newRow("an unrelated document is written") << "contracts/elsewhere" << 1;
    }
    void queryReadInATransactionIsCheckedAtCommit()
    {
        QFETCH(QString, otherWrite);
        QFETCH(int, attempts);
        StoreFixture f;
        auto db = f.db;
        auto gate = std::make_shared<Gate>();
        auto tries = std::make_shared<int>(0);
        auto seen = std::make_shared<QList<int>>();
        // Reads nothing but the query: its answer alone must hold at commit.
        QCoro::Task<> a = db->runTransaction([=](Transaction &t) -> QCoro::Task<> {
            ++*tries;
            Query activeQuery = db->collection("contracts")
                                    .where("ownerId", Op::isEqualTo, "u1")
                                    .where("tenantId", Op::isEqualTo, "t1")
                                    .where("status", Op::isEqualTo, "active");
            // Unlike the query in createLease(), this one goes through the transaction, so its
            // answer is checked at commit without any document being read.
            QuerySnapshot active = co_await t.get(activeQuery);
            seen->append(active.size());
            if (*tries == 1) {
                gate->reached.complete();
                co_await gate->release;
            }
            // In the matching row the second run finds leaseB and writes nothing, yet the
            // transaction still ends well.
            if (active.empty())
                t.set(db->doc("contracts/leaseA"), json(R"({"ownerId":"u1","tenantId":"t1","status":"active"})"));
        });
        waitForTask([](std::shared_ptr<Gate> g) -> QCoro::Task<> { co_await g->reached; }(gate));
        const bool matching = otherWrite.endsWith("leaseB");
        waitForTask(db->doc(otherWrite).set(matching ? json(R"({"ownerId":"u1","tenantId":"t1","status":"active"})")
                                                     : json(R"({"ownerId":"u1","tenantId":"t2","status":"active"})")));
        gate->release.complete();
        QCOMPARE(outcome(std::move(a)), QStringLiteral("ok"));
        QCOMPARE(*tries, attempts);
        QCOMPARE(waitForTask(db->doc("contracts/leaseA").get()).exists(), !matching);
        // The matching row sees 0 and then 1; the other sees 0 once.
        QCOMPARE(seen->last(), matching ? 1 : 0);
    }

    void onePaymentPerLeaseAndPeriodSurvivesInterleaving_data()
    {
        QTest::addColumn<QString>("secondPeriod");
        QTest::addColumn<QString>("firstOutcome");
        QTest::addColumn<int>("payments");
        QTest::newRow("same period: the later one is refused")
            << "2025-03" << "Exception: Payment already exists for contract c1 and period 2025-03" << 1;
        QTest::newRow("another period: both are stored") << "2025-04" << "ok" << 2;
    }
    void onePaymentPerLeaseAndPeriodSurvivesInterleaving()
    {
        QFETCH(QString, secondPeriod);
        QFETCH(QString, firstOutcome);
        QFETCH(int, payments);
        StoreFixture f;
        // The body adds one to updatedAt as a number, so the lease must start with it.
        waitForTask(f.db->doc("contracts/c1").set(json(R"({"ownerId":"u1","status":"active","updatedAt":0})")));
        auto gate = std::make_shared<Gate>();
        auto attemptsA = std::make_shared<int>(0), attemptsB = std::make_shared<int>(0);
        QCoro::Task<> a = createPayment(f.db, "2025-03", gate, attemptsA);
        waitForTask([](std::shared_ptr<Gate> g) -> QCoro::Task<> { co_await g->reached; }(gate));
        // Both rows stamp the same lease while the first payment is held; only the period decides
        // whether its next run finds a payment and throws.
        QCOMPARE(outcome(createPayment(f.db, secondPeriod, nullptr, attemptsB)), QStringLiteral("ok"));
        gate->release.complete();
        QCOMPARE(outcome(std::move(a)), firstOutcome);
        // Counts what was really stored, so a second payment for the same period would show even
        // if the outcome text were right.
        QCOMPARE(waitForTask(f.db->collection("payments").where("ownerId", Op::isEqualTo, "u1").count()), qint64(payments));
    }
};

QTEST_MAIN(TestStoreContention)
#include "tst_store_contention.moc"
