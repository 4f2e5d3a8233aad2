/*
 * Checks the counts and sums that FirestoreService works out for an administrator's dashboard and
 * for a single landlord. The store is filled anew for every run and the clock is fixed, because
 * the expected numbers hold only for that moment. A test signs in a caller where the caller
 * matters, waits for the service's task and compares the returned map. A refused read shows up
 * differently in the two calls: the dashboard puts 0 in place of the figure and logs an error,
 * while the landlord statistics come back as an empty map.
 */
#include "ledger_fixture.h"

#include "platform/log.h"

using namespace ledger_test;

namespace {
// The middle of a month leaves room for payments before, inside and after it. Payment and sign-in
// times below are in seconds, so they are offset from kNowS, not from kNowMs.
const qint64 kNowMs = localMs(2025, 6, 15, 12);
const qint64 kNowS = kNowMs / 1000;

// A null amount leaves the key out instead of storing null. The period is 2025-06 even for the
// payments made in May and July, so the monthly figures have to come from paidAt. The contract is
// c1 whoever the owner is, so m5 names owner1's contract and must still stay out of owner1's
// figures.
Value paymentAt(const char *owner, qint64 paidAt, const Value &amount, bool late = false)
{
    Value p{{"ownerId", owner}, {"contractId", "c1"}, {"period", "2025-06"}, {"paidAt", paidAt}, {"isLate", late}};
    if (!amount.is_null())
        p["amount"] = amount;
    return p;
}
} // namespace

class TestAdminFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Returned by value: in the calls below the temporary lives until the end of the full
    // expression, so it outlasts the wait for its task. Keep the call and waitForTask() in one
    // statement.
    FirestoreService service() { return FirestoreService(m_store->store()); }
    void put(const QString &path, const Value &v, const char *as) { m_store->put(path, v, QString::fromLatin1(as)); }

private slots:
    // Qt Test runs this before every test function and again for every data row, so no row sees
    // what another one changed.
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("boss"));
        Clock::setNowMs(kNowMs);
        // There is no lastSuccessfulLogin here, so this account adds to the user total but not to
        // the active users.
        m_store->seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}, {"createdAt", 1}});
        // Exactly 30 days since the last sign-in is no longer active; one second less still is.
        m_store->seedBeforeOpen(QStringLiteral("users/owner1"),
                                Value{{"lastSuccessfulLogin", kNowS - 2592000}, {"isBanned", false}, {"createdAt", 2}});
        put(QStringLiteral("properties/p1"), propertyDoc("owner1"), "owner1");
        put(QStringLiteral("properties/q1"), propertyDoc("owner2"), "owner2");
        put(QStringLiteral("tenants/t1"), tenantDoc("owner1"), "owner1");
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1"), "owner1");
        put(QStringLiteral("contracts/c2"), leaseDoc("owner1", "p1", "t1", "ended"), "owner1");
        put(QStringLiteral("contracts/c9"), leaseDoc("owner2", "q1", "u1"), "owner2");
        // June takes m1, m3 and m5. m1 lies after the fixed present but still inside the month,
        // and m3 falls on its first second. m2, at the first second of July, and m4, at the last
        // second of May, are just outside.
        put(QStringLiteral("payments/m1"), paymentAt("owner1", localSeconds(2025, 6, 30, 18), 100.0), "owner1");
        put(QStringLiteral("payments/m2"), paymentAt("owner1", localSeconds(2025, 7, 1), 900.0, true), "owner1");
        put(QStringLiteral("payments/m3"), paymentAt("owner1", localSeconds(2025, 6, 1), Value()), "owner1");
        put(QStringLiteral("payments/m4"), paymentAt("owner1", localSeconds(2025, 5, 31, 23, 59, 59), 7.0), "owner1");
        put(QStringLiteral("payments/m5"), paymentAt("owner2", localSeconds(2025, 6, 2), 50), "owner2");
        put(QStringLiteral("documents/d1"), Value{{"ownerId", "owner1"}, {"name", "bail.pdf"}}, "owner1");
        // Only pending reports and published tutorials are counted.
        put(QStringLiteral("bug_reports/b1"), Value{{"userId", "owner1"}, {"subject", "crash"}, {"status", "pending"}},
            "owner1");
        put(QStringLiteral("bug_reports/b2"), Value{{"userId", "owner1"}, {"subject", "typo"}, {"status", "resolved"}},
            "owner1");
        put(QStringLiteral("tutorials/v1"), Value{{"title", "A"}, {"isPublished", true}}, "boss");
        put(QStringLiteral("tutorials/v2"), Value{{"title", "B"}, {"isPublished", false}}, "boss");
        // Banned once their records were made: a banned landlord writes nothing.
        m_store->seedBeforeOpen(QStringLiteral("users/owner2"),
                                Value{{"lastSuccessfulLogin", kNowS - 2592000 + 1}, {"isBanned", true}, {"createdAt", 3}});
    }
    void cleanup() { m_store.reset(); }

    void figuresOfTheWholeService_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<Value>("expected");
        QTest::addColumn<int>("failures");
        // Active users is 1 because of owner2, who is also the banned one: a ban does not take an
        // account out of the active count. Revenue is 100 + 50 = 150, with m3 adding nothing for
        // lack of an amount. The late payment is m2, counted although it is outside the month.
        QTest::newRow("administrator")
            << "boss"
            << Value{{"users", {{"total", 3}, {"active", 1}, {"banned", 1}}},
                     {"properties", {{"total", 2}}},
                     {"tenants", {{"total", 1}}},
                     {"contracts", {{"total", 3}, {"active", 2}}},
                     {"payments", {{"total", 5}, {"thisMonth", 3}, {"late", 1}}},
                     {"revenue", {{"thisMonth", 150.0}}},
                     {"documents", {{"total", 1}}},
                     {"bugReports", {{"total", 1}}},
                     {"tutorials", {{"total", 1}}}}
            << 0;
        // Every collection the store refuses to a landlord counts 0; the rest is complete.
        QTest::newRow("landlord")
            << "owner1"
            << Value{{"users", {{"total", 0}, {"active", 0}, {"banned", 0}}},
                     {"properties", {{"total", 0}}},
                     {"tenants", {{"total", 0}}},
                     {"contracts", {{"total", 0}, {"active", 0}}},
                     {"payments", {{"total", 0}, {"thisMonth", 0}, {"late", 0}}},
                     {"revenue", {{"thisMonth", 0.0}}},
                     {"documents", {{"total", 0}}},
                     {"bugReports", {{"total", 0}}},
                     {"tutorials", {{"total", 1}}}}
            << 13;
    }
    void figuresOfTheWholeService()
    {
        QFETCH(QString, caller);
        QFETCH(Value, expected);
        QFETCH(int, failures);
        m_store->signIn(caller);
        // Created after the sign-in, so that only lines logged from here on are counted.
        LogCapture log;
        const Value stats = waitForTask(service().getAdminDashboardStats());
        // The text is compared, so a figure must also be written in the same form as expected,
        // such as 150.0 for the revenue although m5 holds the integer 50.
        QCOMPARE(QString::fromStdString(stats.dump()), QString::fromStdString(expected.dump()));
        // One line is expected for each refused figure, not for each collection: 3 for users, 1
        // for properties, 1 for tenants, 2 for contracts, 3 for payments, and 1 each for revenue,
        // documents and bug reports make 13.
        QCOMPARE(log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error getting ")).size(), failures);
        if (failures)
            QVERIFY(log.contains(QStringLiteral("❌ FirestoreService: Error getting all users count: "
                                                "[cloud_firestore/permission-denied] The caller does not have permission "
                                                "to execute the specified operation.")));
    }

    void statisticsOfOneLandlord_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<Value>("expected");
        // Of the five payments, m5 belongs to owner2, which leaves 4. Those in June are m1 and m3,
        // and only m1 has an amount, hence 100.
        QTest::newRow("owner1") << "owner1"
                                << Value{{"properties", 1},
                                         {"tenants", 1},
                                         {"contracts", {{"total", 2}, {"active", 1}}},
                                         {"payments", {{"total", 4}, {"thisMonth", 2}, {"late", 1}}},
                                         {"revenue", {{"thisMonth", 100.0}}}};
        // An owner without records gets the complete map filled with zeros, which keeps this case
        // apart from the empty map of a failure.
        QTest::newRow("no records") << "owner3"
                                    << Value{{"properties", 0},
                                             {"tenants", 0},
                                             {"contracts", {{"total", 0}, {"active", 0}}},
                                             {"payments", {{"total", 0}, {"thisMonth", 0}, {"late", 0}}},
                                             {"revenue", {{"thisMonth", 0.0}}}};
    }
    void statisticsOfOneLandlord()
    {
        QFETCH(QString, owner);
        QFETCH(Value, expected);
        const Value stats = waitForTask(service().getUserStatistics(owner));
        QCOMPARE(QString::fromStdString(stats.dump()), QString::fromStdString(expected.dump()));
    }

    void statisticsFailGivesAnEmptyMap()
    {
        // The caller asks for somebody else's records, and is banned as well.
        m_store->signIn(QStringLiteral("owner2"));
        LogCapture log;
        // One refusal empties the whole result; no partial figures are returned, unlike in the
        // dashboard.
        COMPARE_VALUES(waitForTask(service().getUserStatistics(QStringLiteral("owner1"))), Value::object());
        QVERIFY(log.anyContains(QStringLiteral("❌ FirestoreService: Error getting user statistics: [cloud_firestore/permission-denied]")));
    }
};

QTEST_MAIN(TestAdminFigures)
#include "tst_admin_figures.moc"
