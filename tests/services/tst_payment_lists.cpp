/*
 * Runs Qt Test cases against the lease and payment queries of FirestoreService: late, pending and
 * alert lists, the paid and unpaid split of one month, and ended leases. Each test writes contract
 * and payment documents into a temporary store that already holds one tenant and one property,
 * waits for the task a query returns, then compares the entries, their order and in places the
 * captured log. The three list queries measure against Clock, which init() does not set, so the
 * tests that call them set it first. The split by month takes its period as an argument instead.
 */
#include "ledger_fixture.h"

#include "platform/log.h"

using namespace ledger_test;

class TestPaymentLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Builds a new service over the current store on each call, so a test shares data between
    // queries only through the documents it has put. It needs m_store, so it can be called only
    // between init() and cleanup().
    FirestoreService service() { return FirestoreService(m_store->store()); }
    void put(const QString &path, const Value &v) { m_store->put(path, v); }

    // Reduces entries to their contract ids in the order received, so that one comparison checks
    // membership, order and duplicates together. Each entry must hold contractId as a string.
    static QStringList contractIds(const std::vector<Value> &entries)
    {
        QStringList ids;
        for (const Value &e : entries)
            ids << QString::fromStdString(e["contractId"].get<std::string>());
        return ids;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a contract
    // written for one row is not left in m_store for the next. The t1 and p1 records are what
    // leases refer to when a test expects real names.
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        put(QStringLiteral("properties/p1"), propertyDoc("owner1", "occupied"));
    }
    void cleanup() { m_store.reset(); }

    // Qt Test calls a _data slot before init(), so rows must be plain values and must not touch
    // m_store. A null Value means no entry is expected, while Value(0) means an entry that shows
    // zero days.
    void lateStateAroundTheDueInstant_data()
    {
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<qint64>("now");
        // True in every row, because an unpaid month stays pending both before and after its due
        // instant.
        QTest::addColumn<bool>("pending");
        QTest::addColumn<Value>("daysLate");     // null: not late
        QTest::addColumn<Value>("daysUntilDue"); // null: no alert
        QTest::addColumn<Value>("type");
        // The LL suffix matters: Qt Test checks each cell against its column type, and a plain 5
        // would be an int, not a qint64. Here 14 hours remain until midnight on 5 March, which
        // counts as 0 whole days.
        QTest::newRow("the day before") << 5LL << localMs(2025, 3, 4, 10) << true << Value() << Value(0) << Value("upcoming");
        // Exactly at midnight on the due day the payment is still upcoming; lateness starts
        // strictly after that instant, as the next row shows with one second more.
        QTest::newRow("at the due instant") << 5LL << localMs(2025, 3, 5) << true << Value() << Value(0) << Value("upcoming");
        QTest::newRow("one second after") << 5LL << localMs(2025, 3, 5, 0, 0, 1) << true << Value(0) << Value(0)
                                          << Value("late");
        QTest::newRow("three days after") << 5LL << localMs(2025, 3, 8, 10) << true << Value(3) << Value(-3) << Value("late");
        // From 9 March 10:00 to 20 March 00:00 is 10 days and 14 hours, cut to 10, the furthest
        // distance that still raises an alert.
        QTest::newRow("ten whole days ahead") << 20LL << localMs(2025, 3, 9, 10) << true << Value() << Value(10)
                                              << Value("upcoming");
        // Exactly 11 days remain here, so there is no alert, though the payment is still pending.
        QTest::newRow("eleven days ahead") << 20LL << localMs(2025, 3, 9) << true << Value() << Value() << Value();
        // April has 30 days, so due day 31 runs over to 1 May 00:00 and is not pulled back to 30
        // April. From 20 April 00:00 that is exactly 11 days; one second later it drops to 10
        // whole days and the alert appears.
        QTest::newRow("31 April, eleven days ahead") << 31LL << localMs(2025, 4, 20) << true << Value() << Value() << Value();
        QTest::newRow("31 April, a second later") << 31LL << localMs(2025, 4, 20, 0, 0, 1) << true << Value() << Value(10)
                                                  << Value("upcoming");
        // One hour before 1 May 00:00, so 0 days remain and the payment is not yet late.
        QTest::newRow("31 April, on 30 April") << 31LL << localMs(2025, 4, 30, 23) << true << Value() << Value(0)
                                               << Value("upcoming");
        // Whole 24-hour periods across the clocks going forward on 30 March.
        QTest::newRow("23.5 hours late") << 30LL << localMs(2025, 3, 31, 0, 30) << true << Value(0) << Value(0)
                                         << Value("late");
        // Wall clocks show 25.5 hours since 30 March 00:00, but one hour was skipped, so 24.5
        // really passed and one whole day is counted. Both rows depend on a local time zone that
        // changes its clocks that day.
        QTest::newRow("24.5 hours late") << 30LL << localMs(2025, 3, 31, 1, 30) << true << Value(1) << Value(-1)
                                         << Value("late");
    }
    void lateStateAroundTheDueInstant()
    {
        QFETCH(qint64, dueDay);
        QFETCH(qint64, now);
        QFETCH(bool, pending);
        QFETCH(Value, daysLate);
        QFETCH(Value, daysUntilDue);
        QFETCH(Value, type);
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", dueDay));
        Clock::setNowMs(now);
        // The expected month comes from the row's own time in local time, with the month padded to
        // two digits, as in 2025-03.
        const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
        const QString period = QStringLiteral("%1-%2").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0'));
        // Counts days on from the first of the month, so a due day past the month's end lands in
        // the next one: 1 April plus 30 days is 1 May. The result is local midnight in seconds,
        // whereas Clock takes milliseconds.
        const qint64 dueDate = QDateTime(QDate(today.year(), today.month(), 1).addDays(dueDay - 1), QTime(0, 0))
                                   .toMSecsSinceEpoch() / 1000;

        const auto late = waitForTask(service().getLatePayments(QStringLiteral("owner1")));
        // A failed QCOMPARE returns from the test, so the size check also protects the late[0]
        // reads that follow.
        QCOMPARE(late.size(), daysLate.is_null() ? size_t(0) : size_t(1));
        if (!daysLate.is_null()) {
            // QStringList comparison depends on order, so this fixes the order of the keys as well
            // as their names.
            QCOMPARE(keysOf(late[0]), (QStringList{"contractId", "contract", "tenant", "property", "amount", "currency",
                                                   "period", "dueDay", "dueDate", "daysLate"}));
            COMPARE_VALUES(late[0]["daysLate"], daysLate);
            COMPARE_VALUES(late[0]["dueDate"], Value(dueDate));
            COMPARE_VALUES(late[0]["period"], Value(period.toStdString()));
            COMPARE_VALUES(late[0]["amount"], Value(500.0));
            COMPARE_VALUES(late[0]["contract"]["id"], Value("c1"));
            COMPARE_VALUES(late[0]["tenant"]["fullName"], Value("Awa Diallo"));
        }
        const auto pendingList = waitForTask(service().getPendingPayments(QStringLiteral("owner1")));
        QCOMPARE(pendingList.size(), pending ? size_t(1) : size_t(0));
        // A pending entry has the fields of a late one except dueDate and daysLate.
        QCOMPARE(keysOf(pendingList.at(0)),
                 (QStringList{"contractId", "contract", "tenant", "property", "amount", "currency", "period", "dueDay"}));

        const auto alerts = waitForTask(service().getPaymentAlerts(QStringLiteral("owner1")));
        QCOMPARE(alerts.size(), daysUntilDue.is_null() ? size_t(0) : size_t(1));
        if (!daysUntilDue.is_null()) {
            QCOMPARE(keysOf(alerts[0]), (QStringList{"contractId", "tenantId", "propertyId", "tenantName", "propertyTitle",
                                                     "propertyAddress", "monthlyRent", "currency", "dueDate",
                                                     "daysUntilDue", "isOverdue", "type"}));
            COMPARE_VALUES(alerts[0]["daysUntilDue"], daysUntilDue);
            COMPARE_VALUES(alerts[0]["type"], type);
            // The sign of daysUntilDue cannot tell the two states apart, since 0 occurs both just
            // before and just after the due instant; isOverdue has to follow type.
            COMPARE_VALUES(alerts[0]["isOverdue"], Value(type == "late"));
            COMPARE_VALUES(alerts[0]["dueDate"], Value(dueDate));
            COMPARE_VALUES(alerts[0]["tenantName"], Value("Awa Diallo"));
            COMPARE_VALUES(alerts[0]["propertyTitle"], Value("T2 Centre"));
        }
    }

    // The due day is 5 in all these rows; only the start of the lease and the current time vary.
    // startDate is in seconds and now is in milliseconds.
    void nothingIsOwedBeforeTheLeaseStarts_data()
    {
        QTest::addColumn<qint64>("startDate");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<Value>("daysLate");     // null: not late
        QTest::addColumn<Value>("daysUntilDue"); // null: neither pending nor alerted
        const qint64 signed20March = localSeconds(2025, 3, 20, 15);
        // The lease begins on 20 March, after 5 March, so nothing is owed for March, even at the
        // month's end. The first due date is 5 April, which is 3 whole days past on 8 April at
        // 10:00.
        QTest::newRow("signed after the due day, that day") << signed20March << localMs(2025, 3, 20, 16) << Value() << Value();
        QTest::newRow("signed after the due day, month's end") << signed20March << localMs(2025, 3, 31, 23) << Value() << Value();
        QTest::newRow("signed after the due day, next month") << signed20March << localMs(2025, 4, 8, 10) << Value(3) << Value(-3);
        QTest::newRow("starting in a later month") << localSeconds(2025, 4, 1) << localMs(2025, 3, 10, 10) << Value() << Value();
        QTest::newRow("starting next month, its first due day near") << localSeconds(2025, 4, 1) << localMs(2025, 4, 2, 10)
                                                                     << Value() << Value(2);
        // The start at 18:00 is later than the due instant at 00:00 on the same day, yet the month
        // is owed. The start must therefore be compared by calendar day and not by time.
        QTest::newRow("signed on the due day itself") << localSeconds(2025, 3, 5, 18) << localMs(2025, 3, 8, 10) << Value(3)
                                                      << Value(-3);
        QTest::newRow("signed the evening before the due day") << localSeconds(2025, 3, 4, 23) << localMs(2025, 3, 5, 10)
                                                               << Value(0) << Value(0);
    }
    void nothingIsOwedBeforeTheLeaseStarts()
    {
        QFETCH(qint64, startDate);
        QFETCH(qint64, now);
        QFETCH(Value, daysLate);
        QFETCH(Value, daysUntilDue);
        Value lease = leaseDoc("owner1", "p1", "t1", "active", 5);
        // Replaces the start date given by leaseDoc, which must happen before the document is
        // stored.
        lease["startDate"] = startDate;
        put(QStringLiteral("contracts/c1"), lease);
        Clock::setNowMs(now);
        const auto late = waitForTask(service().getLatePayments(QStringLiteral("owner1")));
        QCOMPARE(late.size(), daysLate.is_null() ? size_t(0) : size_t(1));
        if (!late.empty())
            COMPARE_VALUES(late[0]["daysLate"], daysLate);
        const auto pending = waitForTask(service().getPendingPayments(QStringLiteral("owner1")));
        // Pending and alerts share one expectation here: a month that is not owed must be missing
        // from both lists.
        QCOMPARE(pending.size(), daysUntilDue.is_null() ? size_t(0) : size_t(1));
        const auto alerts = waitForTask(service().getPaymentAlerts(QStringLiteral("owner1")));
        QCOMPARE(alerts.size(), daysUntilDue.is_null() ? size_t(0) : size_t(1));
        if (!alerts.empty())
            COMPARE_VALUES(alerts[0]["daysUntilDue"], daysUntilDue);
    }

    void alertsSortOverdueFirstThenBySoonest()
    {
        Clock::setNowMs(localMs(2025, 3, 10, 12));
        // Stored out of due order; c25 falls due beyond ten days and has no alert.
        const std::pair<const char *, qint64> leases[] = {{"c14", 14}, {"c9", 9}, {"c5", 5}, {"c11", 11}, {"c10", 10}, {"c21", 21}, {"c25", 25}};
        // Gives each lease its own creation value, rising in the order stored, which differs from
        // the order of due days.
        qint64 created = 10;
        for (const auto &[id, day] : leases)
            put(QStringLiteral("contracts/") + QLatin1String(id), leaseDoc("owner1", "p1", "t1", "active", day, created++));
        const auto alerts = waitForTask(service().getPaymentAlerts(QStringLiteral("owner1")));
        QCOMPARE(contractIds(alerts), (QStringList{"c5", "c9", "c10", "c11", "c14", "c21"}));
        QStringList days;
        for (const Value &a : alerts)
            days << QString::number(a["daysUntilDue"].get<qint64>()) + QLatin1Char(' ') + QString::fromStdString(a["type"].get<std::string>());
        // At noon on 10 March, c10 is 12 hours late and c11 is 12 hours ahead, so both show 0 and
        // only type separates them; the late one must come first. c21 is 10.5 days away and is
        // kept as 10.
        QCOMPARE(days, (QStringList{"-5 late", "-1 late", "0 late", "0 upcoming", "3 upcoming", "10 upcoming"}));
    }

    void paymentsAndMissingRecords()
    {
        Clock::setNowMs(localMs(2025, 3, 8, 10));
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", 5, 10));
        // Neither the property gone nor the tenant ghost is stored, so this lease tests how each
        // list copes with missing records.
        put(QStringLiteral("contracts/c2"), leaseDoc("owner1", "gone", "ghost", "active", 5, 11));
        // Any amount pays the month; another month's payment does not.
        put(QStringLiteral("payments/m1"), paymentDoc("owner1", "c1", "2025-03", 1.0));
        put(QStringLiteral("payments/m2"), paymentDoc("owner1", "c2", "2025-02"));
        // A payment with an empty contractId must not settle a lease or stop the query; it is
        // passed over with a warning that names the payment.
        Value noLease = paymentDoc("owner1", "", "2025-03");
        put(QStringLiteral("payments/m3"), noLease);
        LogCapture log;
        const auto late = waitForTask(service().getLatePayments(QStringLiteral("owner1")));
        QCOMPARE(contractIds(late), QStringList{"c2"});
        // Late entries hold null for a missing tenant or property, whereas the alerts checked
        // below use placeholder names and an empty address.
        COMPARE_VALUES(late[0]["tenant"], Value());
        COMPARE_VALUES(late[0]["property"], Value());
        const auto pending = waitForTask(service().getPendingPayments(QStringLiteral("owner1")));
        QCOMPARE(contractIds(pending), QStringList{"c2"});
        QVERIFY(log.contains(QStringLiteral("⚠️ FirestoreService: Payment m3 has null or empty contractId")));
        const auto alerts = waitForTask(service().getPaymentAlerts(QStringLiteral("owner1")));
        QCOMPARE(contractIds(alerts), QStringList{"c2"});
        COMPARE_VALUES(alerts[0]["tenantName"], Value("Locataire inconnu"));
        COMPARE_VALUES(alerts[0]["propertyTitle"], Value("Bien inconnu"));
        COMPARE_VALUES(alerts[0]["propertyAddress"], Value(""));
    }

    void paymentsByPeriod()
    {
        put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", 5, 10));
        put(QStringLiteral("contracts/c2"), leaseDoc("owner1", "p1", "t1", "active", 5, 11));
        // The only lease here that is not active; it must appear in neither the paid nor the
        // unpaid list.
        put(QStringLiteral("contracts/c3"), leaseDoc("owner1", "p1", "t1", "ended", 5, 12));
        put(QStringLiteral("contracts/c4"), leaseDoc("owner1", "gone", "ghost", "active", 5, 13));
        put(QStringLiteral("payments/m1"), paymentDoc("owner1", "c1", "2025-01"));
        // An unpaid lease's names, empty where its record is missing.
        auto unpaidOf = [](const PeriodPayments &month) {
            QStringList rows;
            for (const PeriodPayments::Unpaid &u : month.unpaid)
                rows << QStringList{u.contract.id(), u.tenantName, u.propertyTitle, u.propertyAddress}.join(QLatin1Char('|'));
            return rows;
        };
        LogCapture log;
        const PeriodPayments jan =
            waitForTask(service().getPaymentsByPeriod(QStringLiteral("owner1"), QStringLiteral("2025-01")));
        QCOMPARE(jan.paid.size(), size_t(1));
        QCOMPARE(jan.paid[0].id(), QStringLiteral("c1"));
        QCOMPARE(jan.paid[0].monthlyRent(), 500.0);
        // The order runs from the highest creation value to the lowest, 13 for c4 and then 11 for
        // c2. The three bars after c4 enclose empty names and an empty address, not the
        // placeholders used in alerts.
        QCOMPARE(unpaidOf(jan), (QStringList{"c4|||", "c2|Awa Diallo|T2 Centre|1 rue Haute"}));
        QCOMPARE(jan.unpaid[1].contract.tenantId(), QStringLiteral("t1"));
        QCOMPARE(jan.payments.size(), size_t(1));
        QCOMPARE(jan.payments[0].id(), QStringLiteral("m1"));
        QCOMPARE(jan.payments[0].contractId(), QStringLiteral("c1"));
        // Compares the whole captured log, so an added, removed or reordered message in this query
        // breaks the test.
        QCOMPARE(log.lines(), (QStringList{
                                  "📊 FirestoreService: getPaymentsByPeriod - ownerId: owner1, period: 2025-01",
                                  "✅ FirestoreService: Found 3 active contracts",
                                  "✅ FirestoreService: Found 1 payments for period 2025-01",
                                  "✅ FirestoreService: Paid contract IDs: {c1}",
                                  "✅ FirestoreService: Paid contracts: 1, Unpaid contracts: 2",
                              }));

        const PeriodPayments feb =
            waitForTask(service().getPaymentsByPeriod(QStringLiteral("owner1"), QStringLiteral("2025-02")));
        QVERIFY(feb.paid.empty());
        // The only payment is for January, so in February c1 joins the unpaid leases, last because
        // its creation value, 10, is the lowest.
        QCOMPARE(unpaidOf(feb), (QStringList{"c4|||", "c2|Awa Diallo|T2 Centre|1 rue Haute",
                                             "c1|Awa Diallo|T2 Centre|1 rue Haute"}));
        QVERIFY(feb.payments.empty());

        if (onStoreEmulator())
            return; // it evaluates no access rules
        // Signing in with an empty user makes the store refuse the read. The query must then
        // finish normally with three empty lists and log the error, so callers cannot tell a
        // failure from an empty month by the result alone.
        m_store->signIn(QString());
        // Drops the lines from the two earlier queries, so the error found below must come from
        // the refused one.
        log.clear();
        const PeriodPayments failed =
            waitForTask(service().getPaymentsByPeriod(QStringLiteral("owner1"), QStringLiteral("2025-01")));
        QVERIFY(failed.paid.empty());
        QVERIFY(failed.unpaid.empty());
        QVERIFY(failed.payments.empty());
        QVERIFY(log.anyContains(QStringLiteral("❌ FirestoreService: Error in getPaymentsByPeriod: [cloud_firestore/permission-denied]")));
    }

    void expiredContracts()
    {
        // Serves only as a base for the two endDate values; it is not passed to Clock.
        const qint64 now = 1750000000;
        Value ended = leaseDoc("owner1", "p1", "t1", "ended", 5, 10);
        ended["endDate"] = now - 1;
        Value running = leaseDoc("owner1", "p1", "t1", "active", 5, 11);
        // This lease is active and its endDate equals the base value, one second after that of the
        // ended lease; it must not be returned.
        running["endDate"] = now;
        // Keeps whatever end date leaseDoc gives it, and must not be returned either.
        Value open = leaseDoc("owner1", "p1", "t1", "active", 5, 12);
        put(QStringLiteral("contracts/ended"), ended);
        put(QStringLiteral("contracts/running"), running);
        put(QStringLiteral("contracts/open"), open);
        const auto expired = waitForTask(service().getExpiredContracts(QStringLiteral("owner1")));
        QCOMPARE(expired.size(), size_t(1));
        QCOMPARE(expired[0].id(), QStringLiteral("ended"));
    }
};

// Supplies main() and runs the private slots as tests. Because the Q_OBJECT class is defined in a
// .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestPaymentLists)
#include "tst_payment_lists.moc"
