/*
 * Checks what a transaction returns and writes over the network backend, and when it runs again.
 * The three retry tests share one pattern: a pause hook set on the store makes a single outside
 * write while an attempt is under way, and the handler notes what each attempt saw. A shared flag
 * keeps the hook from writing again, so the second attempt can commit. The state is held by shared
 * pointers because the hook, the handler and the test all use it.
 */
#include "cloud_store_case.h"

using namespace fb;

// The network backend's transactions on Google's store emulator: what an attempt read is read again
// inside a transaction at the service, and a change to any of it makes the attempt run again.
class TestCloudTransactions : public QObject, CloudStoreCase {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When either check fails, Qt Test runs none of the test functions.
        QVERIFY2(emulatorsKnown(), "the store or accounts emulator's address is missing");
        QVERIFY2(routeOverTls(), "the TLS route to the store emulator could not be set up");
    }
    void init() { openAsAdmin(); }
    void cleanup()
    {
        // Closed before the route is checked, since a failed check returns at once.
        close();
        QVERIFY2(tookTheRoute(), "the store was not reached through the TLS route");
    }

    void transactionReadsAndWrites()
    {
        put(QStringLiteral("counters/c"), {{"value", 1}});
        const DocumentReference ref = store()->doc(QStringLiteral("counters/c"));
        // The handler's co_return value becomes the result of runTransaction(): it returns the 1
        // it read, while the document ends at 2.
        const qint64 seen = waitForTask(store()->runTransaction([ref](Transaction &t) -> QCoro::Task<qint64> {
            const DocumentSnapshot s = co_await t.get(ref);
            const qint64 v = s.get(QStringLiteral("value")).get<qint64>();
            t.update(ref, {{"value", v + 1}});
            co_return v;
        }));
        QCOMPARE(seen, qint64(1));
        COMPARE_VALUES(fields(ref.path()), (Value{{"value", 2}}));
    }

    // A write between a transaction's read and its commit makes it run again on what is stored then.
    void transactionRetriesAfterAConflict()
    {
        put(QStringLiteral("counters/c"), {{"value", 1}});
        const DocumentReference ref = store()->doc(QStringLiteral("counters/c"));
        auto interfered = std::make_shared<bool>(false);
        Firestore *s = store();
        s->setTransactionPause([ref, interfered](QString path) -> QCoro::Task<> {
            // Acts only on the call with an empty path, and only once. Were it to write on each
            // attempt, each would find its read out of date.
            if (path.isEmpty() && !*interfered) {
                *interfered = true;
                QCoro::Task<> other = ref.set({{"value", 10}});
                co_await std::move(other);
            }
        });
        auto attempts = std::make_shared<int>(0);
        // The first attempt reads 1, but the document is set to 10 before it can commit; the
        // second reads 10 and writes 11. A result of 2 would mean the outside write was lost.
        waitForTask(s->runTransaction([ref, attempts](Transaction &t) -> QCoro::Task<> {
            ++*attempts;
            const DocumentSnapshot snap = co_await t.get(ref);
            t.set(ref, {{"value", snap.get(QStringLiteral("value")).get<qint64>() + 1}});
        }));
        QCOMPARE(*attempts, 2);
        COMPARE_VALUES(fields(ref.path()), (Value{{"value", 11}}));
    }

    // A query read in a transaction: a new matching document makes the attempt run again.
    void transactionRetriesWhenAQueryAnswerChanges()
    {
        put(QStringLiteral("leases/l1"), {{"unit", "A"}});
        Firestore *s = store();
        auto interfered = std::make_shared<bool>(false);
        s->setTransactionPause([s, interfered](QString path) -> QCoro::Task<> {
            if (path.isEmpty() && !*interfered) {
                *interfered = true;
                // The new lease has the unit the query asks for, so the answer changes although
                // the document read before, l1, does not.
                QCoro::Task<> other = s->doc(QStringLiteral("leases/l2")).set({{"unit", "A"}});
                co_await std::move(other);
            }
        });
        auto counts = std::make_shared<std::vector<int>>();
        const Query q = s->collection(QStringLiteral("leases")).where(QStringLiteral("unit"), Op::isEqualTo, "A");
        waitForTask(s->runTransaction([s, q, counts](Transaction &t) -> QCoro::Task<> {
            const QuerySnapshot snap = co_await t.get(q);
            // Noted on each attempt: 1 lease at first, 2 once l2 exists. The count stored in
            // units/A must be that of the second attempt.
            counts->push_back(snap.size());
            t.set(s->doc(QStringLiteral("units/A")), {{"leases", snap.size()}});
        }));
        QCOMPARE(*counts, (std::vector<int>{1, 2}));
        COMPARE_VALUES(fields(QStringLiteral("units/A")), (Value{{"leases", 2}}));
    }

    // A document read as missing and created meanwhile: the transaction runs again and sees it.
    void transactionRetriesWhenAMissingDocumentAppears()
    {
        Firestore *s = store();
        const DocumentReference ref = s->doc(QStringLiteral("locks/l"));
        auto interfered = std::make_shared<bool>(false);
        s->setTransactionPause([ref, interfered](QString path) -> QCoro::Task<> {
            if (path.isEmpty() && !*interfered) {
                *interfered = true;
                QCoro::Task<> other = ref.set({{"holder", "other"}});
                co_await std::move(other);
            }
        });
        auto holders = std::make_shared<QStringList>();
        waitForTask(s->runTransaction([ref, holders](Transaction &t) -> QCoro::Task<> {
            const DocumentSnapshot snap = co_await t.get(ref);
            // Notes "-" for a missing document, otherwise its holder, so the list tells what each
            // attempt found.
            holders->append(snap.exists() ? value::toQString(snap.get(QStringLiteral("holder"))) : QStringLiteral("-"));
            // The second attempt finds the lock held and writes nothing, so "other" must still be
            // the holder at the end.
            if (!snap.exists())
                t.set(ref, {{"holder", "me"}});
        }));
        QCOMPARE(*holders, (QStringList{QStringLiteral("-"), QStringLiteral("other")}));
        COMPARE_VALUES(fields(ref.path()), (Value{{"holder", "other"}}));
    }

    void transactionHandlerFailureWritesNothing()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("counters/c"));
        const QString failure = failureOf(store()->runTransaction([ref](Transaction &t) -> QCoro::Task<> {
            co_await t.get(ref);
            // This write is made before the handler throws, so it must be dropped with the
            // attempt; the document is still missing afterwards.
            t.set(ref, {{"value", 1}});
            throw FirebaseException::invalidArgument(QStringLiteral("stop"));
        }));
        // The handler's exception reaches the caller with its own code and text.
        QCOMPARE(failure, QStringLiteral("[cloud_firestore/invalid-argument] stop"));
        QVERIFY(!waitForTask(ref.get()).exists());
    }
};

// Runs without a display; the moc file below is needed for the Q_OBJECT class defined here.
QTEST_GUILESS_MAIN(TestCloudTransactions)
#include "tst_cloud_transactions.moc"
