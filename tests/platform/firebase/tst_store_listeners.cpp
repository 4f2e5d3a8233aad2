// Query listeners kept up to date from each commit's own writes: after every commit each listener's
// latest snapshot is what a fresh read of its query answers, and a listener whose answer did not
// change hears nothing.
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QtTest>

using namespace fb;

namespace {

// A snapshot as ids with their stored fields, in order.
QStringList rowsOf(const QuerySnapshot &snap)
{
    // Each row carries its stored data beside the id, so comparing two lists catches a changed
    // field as well as a changed order or membership.
    QStringList rows;
    for (const DocumentSnapshot &d : snap.docs())
        rows << d.id() + QLatin1Char('=') + QString::fromStdString(d.data().dump());
    return rows;
}

// The same rows read through the snapshot's places, without listing them.
QStringList rowsByPlace(const QuerySnapshot &snap)
{
    QStringList rows;
    for (int i = 0; i < snap.size(); ++i)
        rows << snap.at(i).id() + QLatin1Char('=') + QString::fromStdString(snap.at(i).data().dump());
    return rows;
}

// Gives queued deliveries several turns of the event loop. A listener that rightly hears nothing
// offers no condition to wait for, so the caller lets the loop run a fixed number of turns and
// then checks the counts. One turn may queue work for the next, hence more than one.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Each data row drives one store through a list of steps, one batch a step, while nine or so lines
// of queries listen at once; the two later cases look at sharing between snapshots and at commits
// made through a second App.
class TestStoreListeners : public QObject {
    Q_OBJECT

    // The queries listened to together on every commit of a case.
    std::vector<std::pair<QString, Query>> queries(Firestore *db)
    {
        // The shared base: the variants below are built from this constant query, and all keep its
        // owner filter.
        const Query mine = db->collection("payments").where("ownerId", Op::isEqualTo, "owner1");
        return {
            {"by id", mine},
            {"by id, first 2", mine.limit(2)},
            {"amount up", mine.orderBy("amount")},
            {"amount down", mine.orderBy("amount", true)},
            {"amount down, first 3", mine.orderBy("amount", true).limit(3)},
            {"amount up, first 2", mine.orderBy("amount").limit(2)},
            {"late, amount up", mine.where("isLate", Op::isEqualTo, true).orderBy("amount")},
            {"late, amount down, first 2", mine.where("isLate", Op::isEqualTo, true).orderBy("amount", true).limit(2)},
        };
    }

    // One step's writes, in one batch: "set ID AMOUNT [late]", "bare ID" (no amount), "note ID TEXT",
    // "del ID", "seed N" (N payments p000.. with amounts spread over the order).
    void apply(Firestore *db, const QStringList &ops)
    {
        // All of a step's writes go into one commit, so a listener may hear at most one snapshot
        // for the step, however many rows it touches.
        WriteBatch batch = db->batch();
        for (const QString &op : ops) {
            // A word past the end reads as an empty string, so "set a 10" without "late" stores
            // isLate as false instead of leaving the field out.
            const QStringList w = op.split(QLatin1Char(' '));
            const DocumentReference ref = db->collection("payments").doc(w.value(1));
            const QString verb = w.first();
            if (verb == QLatin1String("set") || verb == QLatin1String("bare")) {
                Value fields{{"ownerId", "owner1"}, {"isLate", w.value(3) == QLatin1String("late")}};
                // Since set replaces the whole document, "bare a" after "set a 10" takes the
                // amount away, and the row must leave the lists ordered by amount while staying in
                // those by id.
                if (verb == QLatin1String("set"))
                    fields["amount"] = w.value(2).toLongLong();
                batch.set(ref, fields);
            } else if (verb == QLatin1String("note")) {
                // An update needs a document that is already there, so a step may note only an id
                // set before it.
                batch.update(ref, Value{{"notes", w.value(2).toStdString()}});
            } else if (verb == QLatin1String("del")) {
                batch.remove(ref);
            } else if (verb == QLatin1String("seed")) {
                const int n = w.value(1).toInt();
                // 7919 is prime, so for an N it does not divide the amounts are 0 to N-1 in
                // scattered order, each once. With 700, p0001 gets 7919 % 700 = 219; with 3, the
                // amounts are 0, 2, 1. Every third row is late.
                for (int i = 0; i < n; ++i)
                    batch.set(db->collection("payments").doc(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0'))),
                              Value{{"ownerId", "owner1"}, {"amount", (i * 7919) % n}, {"isLate", i % 3 == 0}});
            }
        }
        waitForTask(batch.commit());
    }

private slots:
    void everyListenerFollowsEachCommit_data()
    {
        QTest::addColumn<QList<QStringList>>("steps");
        // Ties are the point of the last two steps: c joins b at 20 and must land right after it,
        // then g lands after c and before e at 25.
        QTest::newRow("inserts at the front, between and at the end, ties by id")
            << QList<QStringList>{{"set b 20", "set d 30", "set f 10"}, {"set a 5"}, {"set e 25"}, {"set z 40"},
                                  {"set c 20"}, {"set g 20"}};
        // Writing a row again with the same content must stay silent. The note changes b without
        // moving it: with b 20, c 30, a 35, d 40, the two lowest amounts include b and are heard,
        // while the three highest do not and hear nothing.
        QTest::newRow("a row moves, is rewritten the same, changes another field")
            << QList<QStringList>{{"set a 10", "set b 20", "set c 30", "set d 40"}, {"set a 35"}, {"set a 35"},
                                  {"note b seen"}, {"set d 1"}, {"set c 30"}};
        // Followed through the three highest amounts: e d c at first; f at 1 changes nothing; g at
        // 45 pushes c out; deleting g brings c back; e at 2 drops out and b comes in; deleting a
        // and b leaves d c e. The refills come from rows that the previous snapshot did not hold.
        QTest::newRow("the limit's window: below it, into it, out of it, a deletion refilled")
            << QList<QStringList>{{"set a 10", "set b 20", "set c 30", "set d 40", "set e 50"}, {"set f 1"}, {"set g 45"},
                                  {"del g"}, {"set e 2"}, {"del a", "del b"}, {"set x 100", "set y 99", "set z 98"}};
        // The amounts of b and a stay the same when their late flag flips, yet the unfiltered
        // lists that hold them must be heard too, as the flag is part of the row's data.
        QTest::newRow("rows moving in and out of a filter")
            << QList<QStringList>{{"set a 10 late", "set b 20", "set c 30 late"}, {"set b 20 late"}, {"set a 10"},
                                  {"set c 5 late"}, {"set c 5"}, {"set d 60 late", "set e 70 late"}};
        // Deleting an id that was never stored must give no snapshot. The last two steps empty the
        // lists and then fill one again.
        QTest::newRow("deletes: first, middle, missing, all")
            << QList<QStringList>{{"set a 1", "set b 2", "set c 3", "set d 4"}, {"del a"}, {"del c"}, {"del nothing"},
                                  {"del b", "del d"}, {"set a 1"}};
        QTest::newRow("rows without the order field")
            << QList<QStringList>{{"set a 10", "bare b", "set c 5"}, {"bare a"}, {"set b 7"}, {"del c"}};
        // Within one batch the last write to an id decides: a ends up late at 12, with no trace of
        // the 10 or of the deletion between.
        QTest::newRow("one batch of many kinds of change")
            << QList<QStringList>{{"set a 10", "set b 20 late", "set c 30", "set d 40 late"},
                                  {"del a", "set b 45", "set e 15 late", "note c x", "set d 40", "set f 20"},
                                  {"set a 10", "del a", "set a 12 late"}};
        // Ties by id past the basic plane: UTF-16 units order U+1F600 before U+E000, the stored ids do not.
        QTest::newRow("ties by ids beyond the basic plane")
            << QList<QStringList>{{"set a 20", "set \uFFFD 20", "set c 20"}, {"set \U0001F600 20"}, {"set \uE000 20"},
                                  {"set \U0001F601x 20", "set \u00E9 20"}, {"set \uFFFDb 20"}, {"del \U0001F600"}};
        // In the 700 seeded rows p0350 has the amount 350, so a ties with it and comes first by
        // id; b at -1 and c at 9999 take the two ends. The second seed rewrites all 700 rows in
        // one commit, restoring the deleted and moved ones beside a, b and c.
        QTest::newRow("hundreds of rows over several pages")
            << QList<QStringList>{{"seed 700"}, {"set a 350", "set b -1", "set c 9999"}, {"del p0000", "del p0350", "del p0699"},
                                  {"set p0001 0", "set p0002 699", "set p0003 350 late"}, {"seed 700"}};
    }
    void everyListenerFollowsEachCommit()
    {
        QFETCH(QList<QStringList>, steps);
        TempStore t;
        Firestore *db = t.store();
        const auto listened = queries(db);
        struct Seen {
            std::optional<QuerySnapshot> last;
            int count = 0;
        };
        // Held by shared pointer because the callback keeps its own copy: the vector may grow
        // while earlier listeners already point at their records.
        std::vector<std::shared_ptr<Seen>> seen;
        std::vector<Subscription> subs;
        for (const auto &[name, query] : listened) {
            auto s = std::make_shared<Seen>();
            subs.push_back(query.snapshots().listen([s](const QuerySnapshot &snap) {
                s->last = snap;
                ++s->count;
            }));
            seen.push_back(s);
        }
        // The first snapshot of each query answers the listening itself. Waiting for it here keeps
        // it out of the counts taken for step 0.
        QTRY_VERIFY(std::all_of(seen.begin(), seen.end(), [](const auto &s) { return s->count == 1; }));
        std::vector<QStringList> before;
        for (const auto &s : seen)
            before.push_back(rowsOf(*s->last));

        for (qsizetype step = 0; step < steps.size(); ++step) {
            // Taken before the commit, since a snapshot may arrive while apply still waits for its
            // task.
            std::vector<int> counts;
            for (const auto &s : seen)
                counts.push_back(s->count);
            apply(db, steps[step]);
            settle();
            for (size_t q = 0; q < listened.size(); ++q) {
                const QString where = QStringLiteral("step %1, %2").arg(step).arg(listened[q].first);
                // A separate read of the same query is the reference; the expected rows are never
                // written out in the data table.
                const QStringList fresh = rowsOf(waitForTask(listened[q].second.get()));
                const bool changed = fresh != before[q];
                // An exact count catches both failures: a snapshot with nothing new in it, and two
                // snapshots for one batch.
                QVERIFY2(seen[q]->count == counts[q] + (changed ? 1 : 0),
                         qPrintable(where + QStringLiteral(": %1 snapshots after %2").arg(seen[q]->count).arg(counts[q])));
                // Reading by place comes before listing, so a newly delivered snapshot is tried
                // through at() before docs() is called on it.
                QCOMPARE(rowsByPlace(*seen[q]->last), fresh);
                QCOMPARE(rowsOf(*seen[q]->last), fresh);
                before[q] = fresh;
            }
        }
    }

    // A snapshot handed on stays as it was when later commits change the rows it shares.
    void anEarlierSnapshotKeepsItsRows()
    {
        TempStore t;
        Firestore *db = t.store();
        // Seeded before listening, so that the first snapshot already holds all 600 rows.
        apply(db, {"seed 600"});
        const Query q = db->collection("payments").where("ownerId", Op::isEqualTo, "owner1").orderBy("amount");
        std::vector<QuerySnapshot> snaps;
        Subscription sub = q.snapshots().listen([&](const QuerySnapshot &s) { snaps.push_back(s); });
        QTRY_COMPARE(int(snaps.size()), 1);
        // Copied out as text now, to be compared after the commit with what the same snapshot
        // object then answers.
        const QStringList first = rowsByPlace(snaps[0]);
        apply(db, {"set p0001 -5", "del p0100", "set n 300"});
        QTRY_COMPARE(int(snaps.size()), 2);
        QCOMPARE(rowsByPlace(snaps[0]), first);
        // One row deleted and one added leave 600. The other amounts lie between 0 and 600, so
        // p0001 at -5 moves to the front.
        QCOMPARE(snaps[1].size(), 600);
        QCOMPARE(snaps[1].at(0).id(), QStringLiteral("p0001"));
        QCOMPARE(rowsOf(snaps[1]), rowsOf(waitForTask(q.get())));
    }

    // Another connection to the file (another process, the operator's command) commits without
    // this store's own notice: its commits still reach the listeners, and only as changes.
    void anotherWritersCommitsReachTheListeners()
    {
        if (onStoreEmulator())
            QSKIP("the embedded store's file");
        TempStore t;
        Firestore *db = t.store();
        apply(db, {"seed 3"});
        // A second App opened on the same data directory, with the same user, so its Firestore
        // writes to the file that the first one listens to.
        fb::App other(FirebaseOptions{}, t.dir().filePath(QStringLiteral("data")));
        other.setCurrentUserId(QStringLiteral("owner1"));
        Firestore *writer = Firestore::instance(&other);

        const Query q = db->collection("payments").where("ownerId", Op::isEqualTo, "owner1").orderBy("amount");
        std::vector<QuerySnapshot> snaps;
        Subscription sub = q.snapshots().listen([&](const QuerySnapshot &s) { snaps.push_back(s); });
        std::vector<DocumentSnapshot> docs;
        Subscription docSub = db->doc("payments/p0001").snapshots().listen([&](const DocumentSnapshot &d) { docs.push_back(d); });
        QTRY_COMPARE(int(snaps.size()), 1);
        QTRY_COMPARE(int(docs.size()), 1);

        // Another owner's record changes nothing this user sees.
        other.setCurrentUserId(QStringLiteral("owner2"));
        // The writer changes user just for this write, so that the record belongs to the user who
        // stores it.
        waitForTask(writer->doc("payments/theirs").set(Value{{"ownerId", "owner2"}, {"amount", 1}}));
        other.setCurrentUserId(QStringLiteral("owner1"));
        waitForTask(writer->doc("payments/p0001").set(Value{{"ownerId", "owner1"}, {"amount", 5000}}));
        // A longer wait than the default five seconds, as these commits come without a notice from
        // this store. The one foreign record and the one own change together must bring the count
        // to 2.
        QTRY_COMPARE_WITH_TIMEOUT(int(snaps.size()), 2, 10000);
        QCOMPARE(rowsOf(snaps.back()), rowsOf(waitForTask(q.get())));
        // The seeded amounts are 0, 2 and 1, so 5000 moves p0001 from its old place to the last.
        QCOMPARE(snaps.back().at(snaps.back().size() - 1).id(), QStringLiteral("p0001"));
        QTRY_COMPARE_WITH_TIMEOUT(int(docs.size()), 2, 10000);
        QVERIFY(docs.back().get(QStringLiteral("amount")) == Value(5000));

        waitForTask(writer->doc("payments/p0002").remove());
        QTRY_COMPARE_WITH_TIMEOUT(int(snaps.size()), 3, 10000);
        QCOMPARE(rowsOf(snaps.back()), rowsOf(waitForTask(q.get())));
        // Removing p0002 is a change for the query alone; the listener on p0001 must not hear it.
        QCOMPARE(int(docs.size()), 2);
    }
};

// The cases turn the event loop, so this main has to create an application object.
QTEST_MAIN(TestStoreListeners)
#include "tst_store_listeners.moc"
