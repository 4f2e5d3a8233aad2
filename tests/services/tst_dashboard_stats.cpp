/*
 * Runs the dashboard computation, directly and through its stream, against a temporary store and
 * compares the resulting map figure by figure. Tests about months or lateness set the Clock before
 * they write records, because the month window and the due days are worked out from it. The store
 * is built anew for each test, while the Clock and the read hook are reached through static or
 * free functions and are shared state.
 */
#include "ledger_fixture.h"

#include "platform/firebase/read_refusal.h"
#include "platform/log.h"

using namespace ledger_test;

namespace {

// The order counts: the keys of the map are compared with this list as a sequence, so a new figure
// has to be added here at the place where the map holds it.
const QStringList kKeys{"totalProperties", "freeProperties", "totalTenants",     "activeTenants", "totalCollected",
                        "lateCount",       "latePayments",   "expiringContracts", "revenueByMonth", "predictedRevenue",
                        "tenantsAtRisk",   "recentPayments", "recentContracts",  "activeContracts", "pendingCount"};

// Keeps the order of the list, so a comparison of ids checks the sorting as well as the selection.
// Each entry needs a string under "id".
QStringList idsOf(const Value &list)
{
    QStringList ids;
    for (const Value &v : list)
        ids << QString::fromStdString(v["id"].get<std::string>());
    return ids;
}

} // namespace

class TestDashboardStats : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Gives a new instance over the same store on each call. In a single statement the temporary
    // lives until waitForTask returns; a stream has to live on without it.
    FirestoreService service() { return FirestoreService(m_store->store()); }
    void put(const QString &path, const Value &v) { m_store->put(path, v); }

private slots:
    void init() { m_store = std::make_unique<TempStore>(QStringLiteral("owner1")); }
    void cleanup() { m_store.reset(); }

    void figuresOfTheOwnersRecords_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QStringList>("months");
        // The window is the current month and the five before it, oldest first. This row makes it
        // cross a year boundary.
        QTest::newRow("January") << localMs(2026, 1, 15, 12)
                                 << QStringList{"2025-08", "2025-09", "2025-10", "2025-11", "2025-12", "2026-01"};
        QTest::newRow("June") << localMs(2025, 6, 15, 12)
                              << QStringList{"2025-01", "2025-02", "2025-03", "2025-04", "2025-05", "2025-06"};
        // There is no 31 February, so stepping back by months from this day must not skip a month
        // or name one twice.
        QTest::newRow("31 March") << localMs(2025, 3, 31, 12)
                                  << QStringList{"2024-10", "2024-11", "2024-12", "2025-01", "2025-02", "2025-03"};
    }
    void figuresOfTheOwnersRecords()
    {
        QFETCH(qint64, now);
        QFETCH(QStringList, months);
        Clock::setNowMs(now);
        // Stored dates are in seconds, the Clock is in milliseconds.
        const qint64 nowS = now / 1000;
        put(QStringLiteral("properties/p1"), propertyDoc("owner1", "occupied"));
        // A property without a status counts as free: with the vacant p3 it makes two free out of
        // three.
        Value noStatus = propertyDoc("owner1");
        noStatus.erase("status");
        put(QStringLiteral("properties/p2"), noStatus);
        put(QStringLiteral("properties/p3"), propertyDoc("owner1", "vacant"));
        put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        put(QStringLiteral("tenants/t2"), tenantDoc("owner1", "B"));
        put(QStringLiteral("tenants/t3"), tenantDoc("owner1", "C"));
        Value c1 = leaseDoc("owner1", "p1", "t1", "active", 5, 10);
        // Ends in 10 days and is listed as expiring; c2 ends in 31 days and is not, so the limit
        // lies between the two.
        c1["endDate"] = nowS + 10 * 86400;
        put(QStringLiteral("contracts/c1"), c1);
        Value c2 = leaseDoc("owner1", "p2", "t1", "active", 6, 11);
        // predictedRevenue adds the rents of the active leases: this 700 and the fixture's 500 for
        // c1 give 1200. The ended c3 adds nothing.
        c2["monthlyRent"] = 700;
        c2["endDate"] = nowS + 31 * 86400;
        put(QStringLiteral("contracts/c2"), c2);
        put(QStringLiteral("contracts/c3"), leaseDoc("owner1", "p3", "t2", "ended", 5, 12));
        // The month just before the window: for the January row months[0] is 2025-08, so this is
        // 2025-07. A payment there must stay out of the revenue but still appear among the recent
        // ones.
        const std::string before = QDate::fromString(months[0] + QStringLiteral("-01"), Qt::ISODate)
                                       .addMonths(-1).toString(QStringLiteral("yyyy-MM")).toStdString();
        // The last argument falls from 400 to 100 and so sets the newest-first order m1 to m4.
        // This month's payment belongs to the ended c3, so it counts as collected while c1 and c2
        // remain unpaid.
        put(QStringLiteral("payments/m1"), paymentDoc("owner1", "c3", months[5].toUtf8().constData(), 200.0, 400));
        put(QStringLiteral("payments/m2"), paymentDoc("owner1", "c1", months[4].toUtf8().constData(), 500.0, 300));
        put(QStringLiteral("payments/m3"), paymentDoc("owner1", "c1", months[0].toUtf8().constData(), 300.0, 200));
        put(QStringLiteral("payments/m4"), paymentDoc("owner1", "c1", before.c_str(), 999.0, 100));

        const Value stats = waitForTask(service()._calculateDashboardStats(QStringLiteral("owner1")));
        QCOMPARE(keysOf(stats), kKeys);
        COMPARE_VALUES(stats["totalProperties"], Value(3));
        COMPARE_VALUES(stats["freeProperties"], Value(2));
        COMPARE_VALUES(stats["totalTenants"], Value(3));
        // Tenants are counted once however many leases they have: c1 and c2 are both t1's, and
        // t2's lease has ended.
        COMPARE_VALUES(stats["activeTenants"], Value(1));
        // Collected covers the current month alone, so m2 and m3 are left out although they lie
        // inside the window.
        COMPARE_VALUES(stats["totalCollected"], Value(200.0));
        // c1 is due on the 5th and c2 on the 6th. The days tested are the 15th and the 31st, so
        // both are late in each row.
        COMPARE_VALUES(stats["lateCount"], Value(2));
        QCOMPARE(keysOf(stats["latePayments"][0]).size(), 10);
        QCOMPARE(idsOf(stats["expiringContracts"]), QStringList{"c1"});
        QCOMPARE(keysOf(stats["revenueByMonth"]), months);
        Value revenue = Value::object();
        // Runs parallel to months, oldest first. Months without a payment must be present with
        // 0.0, not absent.
        const double amounts[] = {300.0, 0.0, 0.0, 0.0, 500.0, 200.0};
        for (int i = 0; i < 6; ++i)
            revenue[months[i].toStdString()] = amounts[i];
        COMPARE_VALUES(stats["revenueByMonth"], revenue);
        COMPARE_VALUES(stats["predictedRevenue"], Value(1200.0));
        // Both of t1's leases are late.
        QCOMPARE(idsOf(stats["tenantsAtRisk"]), QStringList{"t1"});
        QCOMPARE(idsOf(stats["recentPayments"]), (QStringList{"m1", "m2", "m3", "m4"}));
        // c3 has the highest last argument of the three leases, yet is left out because it has
        // ended.
        QCOMPARE(idsOf(stats["recentContracts"]), (QStringList{"c2", "c1"}));
        COMPARE_VALUES(stats["activeContracts"], Value(2));
        // Both active leases are unpaid this month.
        COMPARE_VALUES(stats["pendingCount"], Value(2));
    }

    // The late list is worked out from the figures' own reads: each list and each month read once.
    void eachSourceIsReadOnce()
    {
        Clock::setNowMs(localMs(2025, 6, 15, 12));
        put(QStringLiteral("properties/p1"), propertyDoc("owner1", "occupied"));
        put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", 5, 10));
        // Shared, because the hook keeps its own copy of the pointer and may be called while the
        // task runs, outside this function's own statements.
        auto reads = std::make_shared<QStringList>();
        fb::setReadRefusal([reads](const QString &collection) -> std::exception_ptr {
            *reads << collection;
            // A null exception lets the read go ahead, so the hook merely counts here.
            return nullptr;
        });
        const Value stats = waitForTask(service()._calculateDashboardStats(QStringLiteral("owner1")));
        // The hook is not tied to the store, so cleanup() would not remove it and later tests
        // would still run through it.
        fb::setReadRefusal({});
        COMPARE_VALUES(stats["lateCount"], Value(1));
        for (const char *list : {"properties", "tenants", "contracts"})
            QCOMPARE(reads->count(QLatin1String(list)), 1);
        // Six months and the newest payments.
        QCOMPARE(reads->count(QStringLiteral("payments")), 7);
    }

    void anOwnerWithoutRecords()
    {
        Clock::setNowMs(localMs(2025, 6, 15, 12));
        const Value stats = waitForTask(service()._calculateDashboardStats(QStringLiteral("owner1")));
        Value expected = FirestoreService::_getDefaultDashboardStats();
        // The one difference from the default map: the six months are listed with zeros even when
        // there is nothing to add up.
        expected["revenueByMonth"] = Value{{"2025-01", 0.0}, {"2025-02", 0.0}, {"2025-03", 0.0},
                                           {"2025-04", 0.0}, {"2025-05", 0.0}, {"2025-06", 0.0}};
        COMPARE_VALUES(stats, expected);
        // The text also fixes the key order and the kind of number: an integer zero prints as 0, a
        // double as 0.0.
        QCOMPARE(stats.dump(), expected.dump());
    }

    void theDefaultMap()
    {
        const Value d = FirestoreService::_getDefaultDashboardStats();
        QCOMPARE(keysOf(d), kKeys);
        // revenueByMonth is empty here because the default map names no months; the computed map
        // of an owner without records does.
        QCOMPARE(QString::fromStdString(d.dump()),
                 QStringLiteral("{\"totalProperties\":0,\"freeProperties\":0,\"totalTenants\":0,\"activeTenants\":0,"
                                "\"totalCollected\":0.0,\"lateCount\":0,\"latePayments\":[],\"expiringContracts\":[],"
                                "\"revenueByMonth\":{},\"predictedRevenue\":0.0,\"tenantsAtRisk\":[],"
                                "\"recentPayments\":[],\"recentContracts\":[],\"activeContracts\":0,\"pendingCount\":0}"));
    }

    // A failed computation is an error, never zeros shown as real figures.
    void aFailureIsAnError()
    {
        // With nobody signed in the reads are refused, which makes the whole computation fail.
        m_store->signIn(QString());
        LogCapture log;
        bool failed = false;
        try {
            waitForTask(service()._calculateDashboardStats(QStringLiteral("owner1")));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(log.anyContains(QStringLiteral("❌ FirestoreService: Error calculating dashboard stats: ")));

        // Through the stream the same failure arrives as one event that carries an error and no
        // value, so a listener can tell it from an owner with no records.
        StreamRecorder<Value> recorder(service().getDashboardStatsStream(QStringLiteral("owner1")));
        QTRY_COMPARE(recorder.count(), 1);
        QVERIFY(!recorder.last().value);
        QVERIFY(recorder.last().error.contains(QStringLiteral("permission")));
    }

    // An unreadable payment is logged and left out of the figures; the others still count.
    void anUnreadablePaymentIsLeftOut()
    {
        Clock::setNowMs(localMs(2025, 6, 15, 12));
        put(QStringLiteral("payments/good"), paymentDoc("owner1", "c1", "2025-06", 100.0, 100));
        Value bad = paymentDoc("owner1", "c1", "2025-06", 100.0, 200);
        // Text where a number is expected makes this one payment unreadable. It is of the same
        // month as the good one, so a total of 100 shows that it was skipped.
        bad["amount"] = "not a number";
        put(QStringLiteral("payments/bad"), bad);
        LogCapture log;
        StreamRecorder<Value> recorder(service().getDashboardStatsStream(QStringLiteral("owner1")));
        QTRY_COMPARE(recorder.count(), 1);
        QVERIFY(recorder.last().value);
        COMPARE_VALUES(recorder.last().value->at("totalCollected"), Value(100.0));
        COMPARE_VALUES(recorder.last().value->at("revenueByMonth")["2025-06"], Value(100.0));
        QCOMPARE(idsOf(recorder.last().value->at("recentPayments")), QStringList{"good"});
        QVERIFY(log.anyContains(QStringLiteral("❌ FirestoreService: Error parsing payment in stream bad: ")));
        // Skipping a payment must not be reported as a failed computation.
        QVERIFY(!log.anyContains(QStringLiteral("Error calculating dashboard stats")));
    }

    // Unreadable payments among the newest: the read goes on to five readable ones, and each
    // unreadable one is logged once per computation, however many reads meet it.
    void recentPaymentsAreFiveReadableOnes_data()
    {
        QTest::addColumn<QList<int>>("unreadable"); // places, newest first, of eight payments this month
        QTest::addColumn<QStringList>("recent");
        QTest::newRow("none") << QList<int>{} << QStringList{"m0", "m1", "m2", "m3", "m4"};
        // m2 drops out and m5 moves up, so the list still holds five.
        QTest::newRow("one among the five newest") << QList<int>{2} << QStringList{"m0", "m1", "m3", "m4", "m5"};
        // Only three of the eight are readable, and the list is shorter rather than filled up with
        // something else.
        QTest::newRow("five in a row") << QList<int>{0, 1, 2, 3, 4} << QStringList{"m5", "m6", "m7"};
        // m5 is not needed for the five newest, but the read of the month meets it, so it must
        // still be logged once.
        QTest::newRow("the sixth") << QList<int>{5} << QStringList{"m0", "m1", "m2", "m3", "m4"};
    }
    void recentPaymentsAreFiveReadableOnes()
    {
        QFETCH(QList<int>, unreadable);
        QFETCH(QStringList, recent);
        Clock::setNowMs(localMs(2025, 6, 15, 12));
        for (int i = 0; i < 8; ++i) {
            // Falls with i, so m0 is the newest and a place in the list equals the number in the
            // id.
            Value p = paymentDoc("owner1", "c1", "2025-06", 100.0, 1000 - i);
            if (unreadable.contains(i))
                p["amount"] = "not a number";
            put(QStringLiteral("payments/m%1").arg(i), p);
        }
        LogCapture log;
        const Value stats = waitForTask(service()._calculateDashboardStats(QStringLiteral("owner1")));
        QCOMPARE(idsOf(stats["recentPayments"]), recent);
        for (int i : unreadable)
            QCOMPARE(log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error parsing payment in stream m%1: ").arg(i)).size(), 1);
        // The total over all ids shows that no readable payment was logged as unreadable.
        QCOMPARE(log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error parsing payment in stream ")).size(), unreadable.size());
    }

    void aLeaseOwesNothingBeforeItStarts()
    {
        // The 25th is past the due day of both leases, so what separates them is the start date:
        // c1 owes March, c2 does not yet.
        Clock::setNowMs(localMs(2025, 3, 25, 12));
        put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", 5, 10));
        // Signed on the 20th, after its due day: its first rent is due on 5 April.
        Value late = leaseDoc("owner1", "p2", "t1", "active", 5, 11);
        late["startDate"] = localSeconds(2025, 3, 20, 15);
        put(QStringLiteral("contracts/c2"), late);
        const Value stats = waitForTask(service()._calculateDashboardStats(QStringLiteral("owner1")));
        COMPARE_VALUES(stats["lateCount"], Value(1));
        COMPARE_VALUES(stats["latePayments"][0]["contractId"], Value("c1"));
        // One late lease does not put a tenant at risk; in the figures test above t1 has two and
        // is listed.
        COMPARE_VALUES(stats["tenantsAtRisk"], Value::array());
    }

    // The limit of one run a second is measured on the Clock, so the test moves the Clock by 1000
    // ms instead of waiting. The real waits just let the event loop deliver what may come.
    void theStreamFollowsChangesAtMostOnceASecond()
    {
        put(QStringLiteral("properties/p1"), propertyDoc("owner1"));
        // The stream outlives the service instance that made it.
        StreamRecorder<Value> recorder(service().getDashboardStatsStream(QStringLiteral("owner1")));
        QTRY_COMPARE(recorder.count(), 1);
        COMPARE_VALUES(recorder.last().value->at("totalProperties"), Value(1));

        // Within the second after a run: dropped, and nothing runs later for it.
        put(QStringLiteral("properties/p2"), propertyDoc("owner1"));
        // A fixed wait, because QTRY_COMPARE would pass at once on an unchanged count and prove
        // nothing about a late delivery.
        QTest::qWait(200);
        QCOMPARE(recorder.count(), 1);

        Clock::advanceMs(1000);
        put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        QTRY_COMPARE(recorder.count(), 2);
        // p2 was stored while its change was dropped. The next run reads the lists anew, so it is
        // counted now.
        COMPARE_VALUES(recorder.last().value->at("totalProperties"), Value(2));
        COMPARE_VALUES(recorder.last().value->at("totalTenants"), Value(1));

        // A change that leaves the compared figures as they were is not delivered.
        Clock::advanceMs(1000);
        // An active lease raises activeContracts, yet nothing is delivered: that figure is not
        // among those the stream compares.
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", 28));
        QTest::qWait(300);
        QCOMPARE(recorder.count(), 2);
    }
};

QTEST_MAIN(TestDashboardStats)
#include "tst_dashboard_stats.moc"
