/*
 * Drives the payment calls of FirestoreService against a temporary store and checks the stored
 * documents, the owner's counters and the refusal texts. A payment belongs to a lease and a month;
 * the lease's due day and start date decide isLate and lateDays, and late and on-time payments
 * move different counters under users/owner1. By default init() leaves two late payments counted,
 * so 3 means one more was recorded and 2 means none. Two tests use CommitHold to stop one
 * transaction before its commit while another runs to its end.
 */
#include "ledger_fixture.h"
#include "support/commit_hold.h"

using namespace ledger_test;

namespace {
constexpr qint64 kNow = 1750000000; // the fixture's clock, in seconds

// By default this pays March 2025, due on 5 March under the lease from init(). The amount is an
// integer, and ownerId, isLate and the timestamps are absent, so tests can see what the service
// converts or fills in.
Value paymentFields(qint64 paidAt, const char *period = "2025-03")
{
    return Value{{"contractId", "c1"}, {"period", period},       {"tenantId", "t1"},        {"propertyId", "p1"},
                 {"amount", 500},      {"currency", "EUR"},      {"paidAt", paidAt},        {"paymentMethod", "cash"}};
}
} // namespace

class TestPaymentWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Returns a new service by value. In waitForTask(service().call()) the temporary lives until
    // the end of the full expression, so it outlasts the task; a test that starts a task and waits
    // for it later needs a named service instead.
    FirestoreService service() { return FirestoreService(m_store->store()); }
    Value stored(const QString &path) { return m_store->fields(path); }
    Value stats() { return stored(QStringLiteral("users/owner1"))["stats"]; }
    std::vector<fb::DocumentSnapshot> payments()
    {
        const auto snap = waitForTask(m_store->store()->collection(QStringLiteral("payments"))
                                          .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value("owner1"))
                                          .get());
        return snap.docs();
    }

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        // This admin lets createRefusals() act on a lease that belongs to another owner. It is
        // seeded ahead of the puts below.
        m_store->seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}});
        m_store->put(QStringLiteral("users/owner1"), userDoc(Value{{"latePayments", 2}, {"pendingPayments", 0}}));
        m_store->put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", 5));
    }
    void cleanup() { m_store.reset(); }

    void latenessAroundTheDueInstant_data()
    {
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<QString>("period");
        QTest::addColumn<qint64>("paidAt");
        QTest::addColumn<Value>("isLate");
        QTest::addColumn<Value>("lateDays");
        // Lateness begins strictly after local midnight of the due day. The exact instant is on
        // time and stores a null lateDays; one second later is late with 0 full days, so 0 and
        // null mean different things.
        QTest::newRow("at midnight of the due day") << 5LL << "2025-03" << localSeconds(2025, 3, 5) << Value(false) << Value();
        QTest::newRow("one second after") << 5LL << "2025-03" << localSeconds(2025, 3, 5, 0, 0, 1) << Value(true) << Value(0);
        // 5 March 00:00 to 7 March 10:00 is 58 hours; the part day is dropped, which leaves 2.
        QTest::newRow("two days after") << 5LL << "2025-03" << localSeconds(2025, 3, 7, 10) << Value(true) << Value(2);
        QTest::newRow("before") << 5LL << "2025-03" << localSeconds(2025, 2, 28) << Value(false) << Value();
        // A due day beyond the end of the month overflows into the next one, so a payment for
        // April made on 1 May at midnight is still on time.
        QTest::newRow("31 April is 1 May") << 31LL << "2025-04" << localSeconds(2025, 5, 1) << Value(false) << Value();
        QTest::newRow("just after 1 May") << 31LL << "2025-04" << localSeconds(2025, 5, 1, 0, 0, 1) << Value(true)
                                          << Value(0);
        // 2025 is not a leap year, so 30 February lands on 2 March; noon that day is 12 hours
        // late, which gives 0 days.
        QTest::newRow("30 February is 2 March") << 30LL << "2025-02" << localSeconds(2025, 3, 2, 12) << Value(true)
                                                << Value(0);
        // Lateness counts whole 24-hour periods, across the clock changes.
        QTest::newRow("23 hours after, clocks forward") << 30LL << "2025-03" << localSeconds(2025, 3, 31) << Value(true)
                                                        << Value(0);
        // In Paris 30 March 2025 lasts only 23 hours. Midnight to midnight therefore falls short
        // of a full day, and the first one is complete at 01:00 on the 31st.
        QTest::newRow("24 hours after, clocks forward") << 30LL << "2025-03" << localSeconds(2025, 3, 31, 1) << Value(true)
                                                        << Value(1);
        // 26 October 2025 lasts 25 hours, so 23:30 is already 24.5 hours after its midnight: one
        // day late without leaving the due date.
        QTest::newRow("same day, 24.5 hours after, clocks back") << 26LL << "2025-10" << localSeconds(2025, 10, 26, 23, 30)
                                                                 << Value(true) << Value(1);
        QTest::newRow("25 hours after, clocks back") << 26LL << "2025-10" << localSeconds(2025, 10, 27) << Value(true)
                                                     << Value(1);
    }
    void latenessAroundTheDueInstant()
    {
        QFETCH(qint64, dueDay);
        QFETCH(QString, period);
        QFETCH(qint64, paidAt);
        QFETCH(Value, isLate);
        QFETCH(Value, lateDays);
        // Replaces the lease from init(), since the due day is read from the lease and not from
        // the payment.
        m_store->put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "active", dueDay));
        const QString id = waitForTask(
            service().createPayment(QStringLiteral("owner1"), paymentFields(paidAt, period.toUtf8().constData())));
        const Value p = stored(QStringLiteral("payments/") + id);
        COMPARE_VALUES(p["isLate"], isLate);
        COMPARE_VALUES(p["lateDays"], lateDays);
    }

    void nothingIsLateBeforeTheLeaseStarts_data()
    {
        QTest::addColumn<qint64>("startDate");
        QTest::addColumn<QString>("period");
        QTest::addColumn<qint64>("paidAt");
        QTest::addColumn<Value>("lateDays"); // null: not late
        const qint64 signed20March = localSeconds(2025, 3, 20, 15);
        // March's due date, the 5th, comes before the signature on the 20th, so it cannot make
        // this payment late. The next row's due date, 5 April, follows the start, and 7 April at
        // 10:00 counts 2 days as usual.
        QTest::newRow("signed after the due day, that month paid at once") << signed20March << "2025-03"
                                                                           << signed20March << Value();
        QTest::newRow("signed after the due day, next month paid late") << signed20March << "2025-04"
                                                                        << localSeconds(2025, 4, 7, 10) << Value(2);
        QTest::newRow("starting in a later month") << localSeconds(2025, 6, 1) << "2025-03"
                                                   << localSeconds(2025, 3, 20) << Value();
        // The start is compared by day, so signing at 18:00 does not excuse 5 March. The days run
        // from the due midnight: 58 hours give 2, whereas counting from the signature would give
        // 40 hours and 1.
        QTest::newRow("signed on the due day itself") << localSeconds(2025, 3, 5, 18) << "2025-03"
                                                      << localSeconds(2025, 3, 7, 10) << Value(2);
    }
    void nothingIsLateBeforeTheLeaseStarts()
    {
        QFETCH(qint64, startDate);
        QFETCH(QString, period);
        QFETCH(qint64, paidAt);
        QFETCH(Value, lateDays);
        Value lease = leaseDoc("owner1", "p1", "t1", "active", 5);
        lease["startDate"] = startDate;
        m_store->put(QStringLiteral("contracts/c1"), lease);
        const QString id = waitForTask(
            service().createPayment(QStringLiteral("owner1"), paymentFields(paidAt, period.toUtf8().constData())));
        COMPARE_VALUES(stored(QStringLiteral("payments/") + id)["isLate"], Value(!lateDays.is_null()));
        COMPARE_VALUES(stored(QStringLiteral("payments/") + id)["lateDays"], lateDays);
        // The counter has to agree with the flag: it stays at 2 for a payment that is not late and
        // moves to 3 for one that is.
        COMPARE_VALUES(stats()["latePayments"], Value(lateDays.is_null() ? 2 : 3));
        // A new time for the payment is judged by the same rule.
        waitForTask(service().updatePayment(id, Value{{"paidAt", paidAt + 3600}}));
        // One hour more changes no row's outcome, so a difference here would mean that the update
        // ignores the lease's start date.
        COMPARE_VALUES(stored(QStringLiteral("payments/") + id)["isLate"], Value(!lateDays.is_null()));
    }

    void aPeriodIsStoredInOneSpelling()
    {
        // The month is given without its leading zero. It must be padded before storing, or
        // "2025-3" and "2025-03" would pass as two different months and both could be paid.
        const QString id = waitForTask(
            service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 4), "2025-3")));
        COMPARE_VALUES(stored(QStringLiteral("payments/") + id)["period"], Value("2025-03"));
        QCOMPARE(failureOf(service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 4), "2025-03"))),
                 QStringLiteral("Exception: Payment already exists for contract c1 and period 2025-03 (Payment ID: ") + id
                     + QStringLiteral(")"));
        const QString april = waitForTask(
            service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 4, 4), "2025-04")));
        // The update path needs the same padding before its duplicate check; otherwise April's
        // payment could slip onto March under the short spelling.
        QVERIFY(failureOf(service().updatePayment(april, Value{{"period", "2025-3"}})).startsWith(
            QStringLiteral("Exception: Payment already exists for contract c1 and period 2025-03")));
        waitForTask(service().updatePayment(april, Value{{"period", "2025-5"}}));
        COMPARE_VALUES(stored(QStringLiteral("payments/") + april)["period"], Value("2025-05"));
        // Neither refused call left a document behind: only March and the payment moved to May
        // remain.
        QCOMPARE(int(payments().size()), 2);
    }

    void createStoresEveryKeyInOrder()
    {
        SKIP_ON_STORE_EMULATOR("the network store keeps no key order");
        Value fields = paymentFields(localSeconds(2025, 3, 4));
        // Optional keys differ when left out: notes is given here, while receiptUrl is not and is
        // still stored, as null.
        fields["notes"] = "cash at the door";
        const QString id = waitForTask(service().createPayment(QStringLiteral("owner1"), fields));
        const Value expected{{"ownerId", "owner1"},  {"contractId", "c1"}, {"propertyId", "p1"},
                             {"tenantId", "t1"},     {"period", "2025-03"}, {"amount", 500.0},
                             {"currency", "EUR"},    {"paidAt", localSeconds(2025, 3, 4)}, {"paymentMethod", "cash"},
                             {"isLate", false},      {"lateDays", nullptr}, {"receiptUrl", nullptr},
                             {"notes", "cash at the door"}, {"createdAt", kNow}, {"updatedAt", kNow}};
        COMPARE_VALUES(stored(QStringLiteral("payments/") + id), expected);
        // Comparing the dumped text as well brings in the order of the keys and the form of
        // numbers, such as 500.0 for the integer 500 that was passed in.
        QCOMPARE(QString::fromStdString(stored(QStringLiteral("payments/") + id).dump()),
                 QString::fromStdString(expected.dump()));
    }

    void createRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<Value>("lease");
        QTest::addColumn<Value>("changes");
        QTest::addColumn<QString>("failure");
        const Value active = leaseDoc("owner1", "p1", "t1");
        QTest::newRow("no lease") << "owner1" << Value() << Value::object() << "Exception: Contract not found";
        // The caller is the admin from init(), while the payment is created for owner1 on a lease
        // of owner2, so the refusal expected is the one about ownership.
        QTest::newRow("another owner's lease") << "boss" << leaseDoc("owner2", "p1", "t1") << Value::object()
                                               << "Exception: Contract does not belong to this owner";
        QTest::newRow("ended lease") << "owner1" << leaseDoc("owner1", "p1", "t1", "ended") << Value::object()
                                     << "Exception: Cannot create payment for inactive contract";
        // A null status counts as inactive; a lease has to say that it is active before it can be
        // paid.
        QTest::newRow("lease without status") << "owner1" << leaseDoc("owner1", "p1", "t1", Value()) << Value::object()
                                              << "Exception: Cannot create payment for inactive contract";
        QTest::newRow("other tenant") << "owner1" << active << Value{{"tenantId", "t9"}}
                                      << "Exception: Payment tenantId (t9) does not match contract tenantId (t1)";
        QTest::newRow("other property") << "owner1" << active << Value{{"propertyId", "p9"}}
                                        << "Exception: Payment propertyId (p9) does not match contract propertyId (p1)";
        // A contractId of the wrong type ends in a TypeError instead of one of the worded
        // refusals.
        QTest::newRow("contract id not a text") << "owner1" << active << Value{{"contractId", 7}} << "TypeError";
        QTest::newRow("bad period") << "owner1" << active << Value{{"period", "2025"}} << "Exception: Invalid period: 2025";
    }
    void createRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(Value, lease);
        QFETCH(Value, changes);
        QFETCH(QString, failure);
        // The lease from init() has to go first, or the "no lease" row would find it.
        waitForTask(m_store->store()->doc(QStringLiteral("contracts/c1")).remove());
        if (!lease.is_null())
            m_store->put(QStringLiteral("contracts/c1"), lease, text(lease["ownerId"]));
        // Paid on 9 March against a due date of the 5th, so a payment accepted by mistake would
        // usually show up as a third late one in the counter check below.
        Value fields = paymentFields(localSeconds(2025, 3, 9));
        fields.update(changes);
        m_store->signIn(caller);
        const QString got = failureOf(service().createPayment(QStringLiteral("owner1"), fields));
        // Signs the owner back in before the checks, which read owner1's payments and counters.
        m_store->signIn(QStringLiteral("owner1"));
        // Only the beginning is compared, so the "TypeError" row does not depend on the rest of
        // its message.
        QVERIFY2(got.startsWith(failure), qPrintable(got));
        QVERIFY(payments().empty());
        COMPARE_VALUES(stats()["latePayments"], Value(2));
    }

    void secondPaymentOfAMonthIsRefused()
    {
        const QString first = waitForTask(service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 9))));
        // The later paidAt makes no difference: lease and month alone decide what a duplicate is,
        // and the message names the payment already stored.
        QCOMPARE(failureOf(service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 10)))),
                 QStringLiteral("Exception: Payment already exists for contract c1 and period 2025-03 (Payment ID: ") + first
                     + QStringLiteral(")"));
        QCOMPARE(int(payments().size()), 1);
    }

    void overlappingCreationsStoreOne_data()
    {
        QTest::addColumn<bool>("withUserDocument");
        QTest::newRow("with the owner's user document") << true;
        // The guard holds by itself: nothing else of the two transactions is shared.
        QTest::newRow("without it") << false;
    }
    void overlappingCreationsStoreOne()
    {
        QFETCH(bool, withUserDocument);
        if (!withUserDocument)
            waitForTask(m_store->store()->doc(QStringLiteral("users/owner1")).remove());
        // A named service, because the first task is still unfinished when the statement that
        // starts it ends.
        FirestoreService svc = service();
        // The first creation has made its checks and waits to commit while the second one runs through.
        CommitHold hold(m_store->store());
        auto first = svc.createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 9)));
        // Over the network the attempt reaches the hold after its first reads come back.
        QTRY_VERIFY_WITH_TIMEOUT(hold.holding(), 10000);
        // Started only once the first creation is known to be held; earlier, this one might be
        // caught in its place. It commits and so becomes the payment that the first has to find.
        const QString secondId = waitForTask(svc.createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 9))));
        hold.release();
        // The first creation passed its duplicate check before the second committed, so the
        // refusal must come from checking again after release. It names the second payment's id,
        // which did not exist when the first began.
        QCOMPARE(failureOf(std::move(first)), QStringLiteral("Exception: Payment already exists for contract c1 and period "
                                                             "2025-03 (Payment ID: ") + secondId + QStringLiteral(")"));
        QCOMPARE(int(payments().size()), 1);
        if (withUserDocument)
            COMPARE_VALUES(stats()["latePayments"], Value(3)); // counted once
    }

    void moveOntoAMonthPaidMeanwhileIsRefused()
    {
        FirestoreService svc = service();
        // February's payment is on time and its month is free, so the move to March is the only
        // thing in dispute.
        const QString moved = waitForTask(svc.createPayment(QStringLiteral("owner1"),
                                                            paymentFields(localSeconds(2025, 2, 3), "2025-02")));
        CommitHold hold(m_store->store());
        auto move = svc.updatePayment(moved, Value{{"period", "2025-03"}});
        // Over the network the attempt reaches the hold after its first reads come back.
        QTRY_VERIFY_WITH_TIMEOUT(hold.holding(), 10000);
        // March is still empty when the move makes its checks and is taken while the move waits to
        // commit.
        const QString paid = waitForTask(svc.createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 3))));
        hold.release();
        QCOMPARE(failureOf(std::move(move)), QStringLiteral("Exception: Payment already exists for contract c1 and period "
                                                            "2025-03 (Payment ID: ") + paid + QStringLiteral(")"));
        // The refused move leaves the payment whole in its old month.
        COMPARE_VALUES(stored(QStringLiteral("payments/") + moved)["period"], Value("2025-02"));
    }

    void countersFollowCreationsAndDeletions_data()
    {
        QTest::addColumn<Value>("statsBefore");
        QTest::addColumn<qint64>("paidAt");
        QTest::addColumn<Value>("afterCreate");
        QTest::addColumn<Value>("afterDelete");
        const qint64 late = localSeconds(2025, 3, 9), onTime = localSeconds(2025, 3, 2);
        // A late payment raises latePayments and leaves pendingPayments alone; deleting it takes
        // the one back.
        QTest::newRow("late") << Value{{"latePayments", 2}, {"pendingPayments", 0}} << late
                              << Value{{"latePayments", 3}, {"pendingPayments", 0}}
                              << Value{{"latePayments", 2}, {"pendingPayments", 0}};
        // A missing counter is treated as 0 and created when needed. pendingPayments does not
        // appear, because a late payment does not touch it.
        QTest::newRow("late, no counters") << Value::object() << late << Value{{"latePayments", 1}}
                                           << Value{{"latePayments", 0}};
        // An on-time payment lowers pendingPayments from 3 to 2, and deleting it does not put the
        // 3 back.
        QTest::newRow("on time") << Value{{"latePayments", 2}, {"pendingPayments", 3}} << onTime
                                 << Value{{"latePayments", 2}, {"pendingPayments", 2}}
                                 << Value{{"latePayments", 2}, {"pendingPayments", 2}};
        // pendingPayments stops at 0 and does not go negative.
        QTest::newRow("on time, pending at 0") << Value{{"latePayments", 0}, {"pendingPayments", 0}} << onTime
                                               << Value{{"latePayments", 0}, {"pendingPayments", 0}}
                                               << Value{{"latePayments", 0}, {"pendingPayments", 0}};
    }
    void countersFollowCreationsAndDeletions()
    {
        QFETCH(Value, statsBefore);
        QFETCH(qint64, paidAt);
        QFETCH(Value, afterCreate);
        QFETCH(Value, afterDelete);
        m_store->put(QStringLiteral("users/owner1"), userDoc(statsBefore));
        const QString id = waitForTask(service().createPayment(QStringLiteral("owner1"), paymentFields(paidAt)));
        COMPARE_VALUES(stats(), afterCreate);
        COMPARE_VALUES(stored(QStringLiteral("users/owner1"))["updatedAt"], Value(kNow));
        // Moves the clock on by five seconds, so that the updatedAt written by the deletion can be
        // told from the one written by the creation.
        Clock::advanceMs(5000);
        waitForTask(service().deletePayment(id, QStringLiteral("owner1")));
        QVERIFY(stored(QStringLiteral("payments/") + id).is_null());
        COMPARE_VALUES(stats(), afterDelete);
        COMPARE_VALUES(stored(QStringLiteral("users/owner1"))["updatedAt"], Value(kNow + 5));
        // A payment that is gone already changes nothing.
        waitForTask(service().deletePayment(id, QStringLiteral("owner1")));
        COMPARE_VALUES(stats(), afterDelete);
    }

    void updateFollowsThePaymentAsItWillStand_data()
    {
        QTest::addColumn<Value>("changes");
        QTest::addColumn<Value>("isLate");
        QTest::addColumn<Value>("lateDays");
        // Stored: paid 9 March for March (late by 4 days).
        QTest::newRow("notes only") << Value{{"notes", "n"}} << Value(true) << Value(4);
        // Paid before 5 March, so the stored 4 days must be cleared to null and not merely flagged
        // as not late.
        QTest::newRow("paid earlier") << Value{{"paidAt", localSeconds(2025, 3, 1)}} << Value(false) << Value();
        // Only the month changes: 9 March, late for March, is early for 5 April.
        QTest::newRow("moved to April") << Value{{"period", "2025-04"}} << Value(false) << Value();
        QTest::newRow("moved to February, paid on time") << Value{{"period", "2025-02"}, {"paidAt", localSeconds(2025, 2, 4)}}
                                                         << Value(false) << Value();
        // The stored paidAt is judged against the new month: from 5 February to 9 March is 28 + 4
        // = 32 days.
        QTest::newRow("moved to February, paid late") << Value{{"period", "2025-02"}} << Value(true) << Value(32);
    }
    void updateFollowsThePaymentAsItWillStand()
    {
        QFETCH(Value, changes);
        QFETCH(Value, isLate);
        QFETCH(Value, lateDays);
        const QString id = waitForTask(service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 9))));
        Clock::advanceMs(3000);
        waitForTask(service().updatePayment(id, changes));
        const Value p = stored(QStringLiteral("payments/") + id);
        COMPARE_VALUES(p["isLate"], isLate);
        COMPARE_VALUES(p["lateDays"], lateDays);
        COMPARE_VALUES(p["updatedAt"], Value(kNow + 3));
        // Creation counted this payment as late. An update leaves the counter at 3, also in the
        // rows where the payment is no longer late.
        COMPARE_VALUES(stats()["latePayments"], Value(3));
    }

    void updateRefusals()
    {
        const QString march = waitForTask(service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 3, 9))));
        const QString april = waitForTask(
            service().createPayment(QStringLiteral("owner1"), paymentFields(localSeconds(2025, 4, 2), "2025-04")));
        // The refusal names March's payment, the one in the way, and not the one being moved.
        QCOMPARE(failureOf(service().updatePayment(april, Value{{"period", "2025-03"}})),
                 QStringLiteral("Exception: Payment already exists for contract c1 and period 2025-03 (Payment ID: ")
                     + march + QStringLiteral(")"));
        COMPARE_VALUES(stored(QStringLiteral("payments/") + april)["period"], Value("2025-04"));
        // Keeping its own period is no move.
        waitForTask(service().updatePayment(march, Value{{"period", "2025-03"}, {"amount", 450.0}}));
        COMPARE_VALUES(stored(QStringLiteral("payments/") + march)["amount"], Value(450.0));
        // A missing document surfaces as the store's own not-found text, without the "Exception: "
        // prefix of the service's refusals.
        QCOMPARE(failureOf(service().updatePayment(QStringLiteral("gone"), Value{{"amount", 1}})),
                 QStringLiteral("[cloud_firestore/not-found] Some requested document was not found."));
    }

private:
    // Needs a Value that holds a string. The one caller passes an ownerId, and only after checking
    // that the row has a lease.
    static QString text(const Value &v) { return QString::fromStdString(v.get<std::string>()); }
};

QTEST_MAIN(TestPaymentWrites)
#include "tst_payment_writes.moc"
