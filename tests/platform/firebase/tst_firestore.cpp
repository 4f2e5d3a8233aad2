/*
 * Tests the store's public calls on documents, queries, listeners, batches and transactions. Each
 * test builds its own StoreFixture, writes documents owned by the signed-in user and reads them
 * back; tests that need a second owner switch with signIn() and switch back before reading as u1.
 * Writes and reads are waited for one at a time, while listeners deliver later from the event
 * loop, so their tests wait for a number of deliveries or drain the loop to show that none came.
 * Data is often compared as JSON text, which also checks key order.
 */
#include "store_fixture.h"

#include "platform/async/completer.h"
#include "platform/exception.h"

#include <QFile>
#include <QSignalSpy>

using namespace fb;

namespace {

// One row of queries(): the parts of a query added to the owner filter that build() always sets.
struct QueryCase {
    struct Where {
        QString field;
        Op op;
        Value value;
    };
    std::vector<Where> filters;
    QString orderField;
    bool descending = false;
    // 0 stands for no limit and is not passed on, because limit(0) is refused.
    qint64 limit = 0;
};

// Starts from the owner filter, which has to keep out the document that queries() writes for u2,
// then adds the row's filters, order and limit. Each call returns a new query, hence the
// assignments.
Query build(CollectionReference c, const QueryCase &q)
{
    Query query = c.where(QStringLiteral("ownerId"), Op::isEqualTo, "u1");
    for (const auto &w : q.filters)
        query = query.where(w.field, w.op, w.value);
    if (!q.orderField.isEmpty())
        query = query.orderBy(q.orderField, q.descending);
    if (q.limit > 0)
        query = query.limit(q.limit);
    return query;
}

// Keeps the snapshot's order, so a comparison of ids checks the sorting too.
QStringList idsOf(const QuerySnapshot &s)
{
    QStringList ids;
    for (const auto &d : s.docs())
        ids << d.id();
    return ids;
}

} // namespace

// Qt Test can carry a type of our own in a data column only when it is declared as a metatype. The
// declarations stand outside the unnamed namespace, as the macro requires, and before the types
// are used in a column.
Q_DECLARE_METATYPE(QueryCase)
Q_DECLARE_METATYPE(Value)

#include "batched_reads.h"
#include "write_refusals.h"

class TestFirestore : public QObject {
    Q_OBJECT
private slots:
    void valuesKeepTheirTypesAndKeyOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << R"({"ownerId":"u1","v":3})";
        QTest::newRow("whole double stays a double") << R"({"ownerId":"u1","v":3.0})";
        // This is 2^53 + 1, which a double cannot hold: stored as one, it would come back as
        // 9007199254740992.
        QTest::newRow("large integer") << R"({"ownerId":"u1","v":9007199254740993})";
        QTest::newRow("negative fraction") << R"({"ownerId":"u1","v":-0.1})";
        QTest::newRow("text with accents and emoji") << R"({"ownerId":"u1","v":"Février ✅ ₺"})";
        QTest::newRow("null bool list") << R"({"ownerId":"u1","a":null,"b":false,"c":[1,2.5,"x",{"d":[true]}]})";
        // Neither the outer keys nor those inside "a" are in alphabetical order, so sorting at
        // either level would show.
        QTest::newRow("map keys in insertion order") << R"({"z":1,"ownerId":"u1","a":{"y":2,"b":3}})";
    }
    void valuesKeepTheirTypesAndKeyOrder()
    {
        QFETCH(QString, text);
        StoreFixture f;
        Value data = Value::parse(text.toStdString());
        auto ref = f.db->collection(QStringLiteral("properties")).doc(QStringLiteral("p1"));
        waitForTask(ref.set(data));
        DocumentSnapshot snap = waitForTask(ref.get());
        QVERIFY(snap.exists());
        // Compared as text because the text shows key order and tells 3 from 3.0, which a
        // comparison by value may not.
        QCOMPARE(QString::fromStdString(snap.data().dump()), QString::fromStdString(data.dump()));
        // The rows without a "v" are covered by the text comparison alone.
        if (data.contains("v"))
            QCOMPARE(snap.data()["v"].type(), data["v"].type());
    }

    void missingDocumentIsNoError()
    {
        StoreFixture f;
        DocumentSnapshot snap = waitForTask(f.db->doc(QStringLiteral("properties/none")).get());
        QVERIFY(!snap.exists());
        QCOMPARE(snap.id(), QStringLiteral("none"));
        QVERIFY(snap.data().is_object() && snap.data().empty());
        // Asking a missing document for a field gives null and does not throw.
        QVERIFY(snap.get(QStringLiteral("title")).is_null());
        // failureCode() gives an empty string when the task succeeds, so removing a missing
        // document must succeed.
        QCOMPARE(failureCode(f.db->doc(QStringLiteral("properties/none")).remove()), QString());
    }

    void getAllReadsDocumentsTogether_data() { batchedReadRows(); }
    void getAllReadsDocumentsTogether()
    {
        StoreFixture f;
        // Signs in as the owner for the write, then returns to u1, in whose name the batched read
        // is made.
        checkBatchedRead(f.db, [&f](QString owner, QString path, Value fields) {
            f.signIn(owner);
            waitForTask(f.db->doc(path).set(std::move(fields)));
            f.signIn(QStringLiteral("u1"));
        });
    }

    void addAndDocGiveFreshTwentyCharacterIds()
    {
        StoreFixture f;
        auto c = f.db->collection(QStringLiteral("tenants"));
        // add() picks the id and writes the document in one step; the reference it returns already
        // has its full path.
        DocumentReference added = waitForTask(c.add(json(R"({"ownerId":"u1","fullName":"A"})")));
        QCOMPARE(added.id().size(), 20);
        QCOMPARE(added.path(), QStringLiteral("tenants/") + added.id());
        QCOMPARE(added.parent().path(), QStringLiteral("tenants"));
        QVERIFY(waitForTask(added.get()).exists());
        // doc() without an id makes up a fresh one for each call but only builds a reference.
        const QString a = c.doc().id(), b = c.doc().id();
        QCOMPARE(a.size(), 20);
        QVERIFY(a != b);
        QVERIFY(!waitForTask(c.doc(a).get()).exists()); // doc() writes nothing
    }

    void setReplacesAndMergeKeeps_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("after");
        QTest::newRow("set replaces every field")
            << R"({"ownerId":"u1","a":1,"b":2})" << R"({"ownerId":"u1","c":3})" << false << R"({"ownerId":"u1","c":3})";
        // An empty "before" means that no document is stored first, so the merge has to create it.
        QTest::newRow("merge creates") << "" << R"({"ownerId":"u1","c":3})" << true << R"({"ownerId":"u1","c":3})";
        // b changes where it stands and c goes to the end: the order is ownerId, a, b, c.
        QTest::newRow("merge keeps unnamed fields and their order")
            << R"({"ownerId":"u1","a":1,"b":2})" << R"({"b":5,"c":3})" << true << R"({"ownerId":"u1","a":1,"b":5,"c":3})";
        // Only m.y is replaced. A merge of the top level alone would lose m.x.
        QTest::newRow("merge goes into nested maps")
            << R"({"ownerId":"u1","m":{"x":1,"y":2}})" << R"({"m":{"y":3}})" << true << R"({"ownerId":"u1","m":{"x":1,"y":3}})";
    }
    void setReplacesAndMergeKeeps()
    {
        QFETCH(QString, before);
        QFETCH(QString, data);
        QFETCH(bool, merge);
        QFETCH(QString, after);
        StoreFixture f;
        auto ref = f.db->doc(QStringLiteral("contracts/c1"));
        if (!before.isEmpty())
            waitForTask(ref.set(Value::parse(before.toStdString())));
        waitForTask(ref.set(Value::parse(data.toStdString()), merge));
        // The expected text is parsed and dumped again, so that spacing makes no difference while
        // key order still does.
        QCOMPARE(QString::fromStdString(waitForTask(ref.get()).data().dump()), QString::fromStdString(Value::parse(after.toStdString()).dump()));
    }

    void updateAppliesDottedPathsAndSpecialValues_data()
    {
        QTest::addColumn<QString>("before");
        // A Value and not JSON text, because increments and deletions are special values that JSON
        // text has no form for.
        QTest::addColumn<Value>("fields");
        QTest::addColumn<QString>("after");
        const QString user = R"({"uid":"u1","stats":{"totalProperties":2,"latePayments":0},"updatedAt":1})";
        QTest::newRow("one nested key, the others stay")
            << user << json(R"({"stats.totalProperties":3})")
            << R"({"uid":"u1","stats":{"totalProperties":3,"latePayments":0},"updatedAt":1})";
        QTest::newRow("missing map is created")
            << R"({"uid":"u1"})" << json(R"({"stats.totalProperties":1})") << R"({"uid":"u1","stats":{"totalProperties":1}})";
        // stats holds 5, which cannot take the key "a", so the number gives way to a map.
        QTest::newRow("a non-map on the way is replaced")
            << R"({"uid":"u1","stats":5})" << json(R"({"stats.a":1})") << R"({"uid":"u1","stats":{"a":1}})";
        // "new" stands before updatedAt in the update but lands after it, since updatedAt keeps
        // the place it had in the document.
        QTest::newRow("existing key keeps its place, new key goes last")
            << user << json(R"({"uid":"u1","new":true,"updatedAt":2})")
            << R"({"uid":"u1","stats":{"totalProperties":2,"latePayments":0},"updatedAt":2,"new":true})";
        QTest::newRow("increment of an integer")
            << user << Value{{"stats.latePayments", FieldValue::increment(qint64(1))}}
            << R"({"uid":"u1","stats":{"totalProperties":2,"latePayments":1},"updatedAt":1})";
        // The missing field counts as 0, so an increment of -1 stores -1, and the new key goes
        // last in its map.
        QTest::newRow("increment of a missing field starts from nothing")
            << user << Value{{"stats.pending", FieldValue::increment(qint64(-1))}}
            << R"({"uid":"u1","stats":{"totalProperties":2,"latePayments":0,"pending":-1},"updatedAt":1})";
        // The stored integer 1 plus 0.5 gives the double 1.5.
        QTest::newRow("increment by a double gives a double")
            << user << Value{{"updatedAt", FieldValue::increment(0.5)}}
            << R"({"uid":"u1","stats":{"totalProperties":2,"latePayments":0},"updatedAt":1.5})";
        QTest::newRow("delete a field")
            << user << Value{{"stats.latePayments", FieldValue::deleteField()}}
            << R"({"uid":"u1","stats":{"totalProperties":2},"updatedAt":1})";
        // Null is a value of its own here; only deleteField() takes a key away.
        QTest::newRow("null is stored, not removed")
            << user << json(R"({"updatedAt":null})")
            << R"({"uid":"u1","stats":{"totalProperties":2,"latePayments":0},"updatedAt":null})";
    }
    void updateAppliesDottedPathsAndSpecialValues()
    {
        QFETCH(QString, before);
        QFETCH(Value, fields);
        QFETCH(QString, after);
        StoreFixture f;
        auto ref = f.db->doc(QStringLiteral("users/u1"));
        // The starting document is written whole, so the update is the one step that can account
        // for the result.
        waitForTask(ref.set(Value::parse(before.toStdString())));
        waitForTask(ref.update(fields));
        QCOMPARE(QString::fromStdString(waitForTask(ref.get()).data().dump()), QString::fromStdString(Value::parse(after.toStdString()).dump()));
    }

    void updateOfAMissingDocumentIsNotFound()
    {
        StoreFixture f;
        // Caught by hand because several parts of the exception are checked, where failureCode()
        // gives just the code.
        try {
            waitForTask(f.db->doc(QStringLiteral("tenants/gone")).update(json(R"({"a":1})")));
            // Reached only when the update wrongly succeeds; QFAIL records the failure and
            // returns.
            QFAIL("no error");
        } catch (const FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("not-found"));
            QCOMPARE(e.plugin(), QStringLiteral("cloud_firestore"));
            QCOMPARE(e.toString(), QStringLiteral("[cloud_firestore/not-found] Some requested document was not found."));
            // The text made from an exception pointer, as a listener's error callback receives it,
            // must be the same as the exception's own.
            QCOMPARE(errorText(std::make_exception_ptr(e)), e.toString());
        }
        // The refused update must not leave a new document behind.
        QVERIFY(!waitForTask(f.db->doc(QStringLiteral("tenants/gone")).get()).exists());
    }

    void queries_data()
    {
        QTest::addColumn<QueryCase>("query");
        QTest::addColumn<QStringList>("ids");
        using W = QueryCase::Where;
        // Lets a row name only what it needs: order, direction and limit default to none.
        auto q = [](std::vector<W> filters, QString order = {}, bool desc = false, qint64 limit = 0) {
            return QueryCase{std::move(filters), order, desc, limit};
        };
        QTest::newRow("no order: ascending id") << q({}) << QStringList{"a", "b", "c", "d", "e"};
        // d has no n and is left out; e holds a null, which sorts before numbers; then come 1, 2.5
        // and 3.
        QTest::newRow("order drops documents without the field, null first")
            << q({}, "n") << QStringList{"e", "a", "b", "c"};
        QTest::newRow("descending order") << q({}, "n", true) << QStringList{"c", "b", "a", "e"};
        // a and b both have t = 10. The tie goes by id in the direction of the order, so b
        // precedes a here and follows it in the ascending row below.
        QTest::newRow("ties by id, descending with the order") << q({}, "t", true) << QStringList{"d", "b", "a", "c", "e"};
        QTest::newRow("ties by id, ascending") << q({}, "t") << QStringList{"e", "c", "a", "b", "d"};
        QTest::newRow("text equality") << q({W{"s", Op::isEqualTo, "x"}}) << QStringList{"a", "d"};
        // Integers and doubles share one scale: 2.5 and 3 are above 1, while the null in e and the
        // missing n in d do not match.
        QTest::newRow("greater than across int and double") << q({W{"n", Op::isGreaterThan, 1}}) << QStringList{"b", "c"};
        QTest::newRow("at least") << q({W{"n", Op::isGreaterThanOrEqualTo, 1}}) << QStringList{"a", "b", "c"};
        QTest::newRow("double equals integer") << q({W{"n", Op::isEqualTo, 3.0}}) << QStringList{"c"};
        // n below 3 leaves a (1) and b (2.5); descending order puts b first.
        QTest::newRow("range and order") << q({W{"n", Op::isLessThan, 3}}, "n", true) << QStringList{"b", "a"};
        QTest::newRow("at most with limit") << q({W{"t", Op::isLessThanOrEqualTo, 10}}, {}, false, 2) << QStringList{"a", "b"};
        QTest::newRow("boolean") << q({W{"flag", Op::isEqualTo, true}}) << QStringList{"d"};
        // Document a stores 1 and d stores true under the same key. Only the number may match,
        // although some storage forms write both as 1.
        QTest::newRow("a number never equals a boolean") << q({W{"one", Op::isEqualTo, 1}}) << QStringList{"a"};
        // Matches a stored null only: d, which has no n at all, stays out.
        QTest::newRow("null equality") << q({W{"n", Op::isEqualTo, nullptr}}) << QStringList{"e"};
        QTest::newRow("order with limit 1") << q({}, "t", true, 1) << QStringList{"d"};
        QTest::newRow("text range") << q({W{"s", Op::isGreaterThanOrEqualTo, "y"}}) << QStringList{"b"};
        // The dot leads into a map: m.k is the key k inside m.
        QTest::newRow("nested field") << q({W{"m.k", Op::isEqualTo, "v"}}) << QStringList{"c"};
        QTest::newRow("two equalities") << q({W{"s", Op::isEqualTo, "x"}, W{"t", Op::isEqualTo, 20}}) << QStringList{"d"};
    }
    void queries()
    {
        QFETCH(QueryCase, query);
        QFETCH(QStringList, ids);
        StoreFixture f;
        auto c = f.db->collection(QStringLiteral("payments"));
        // Each document leaves out some fields, so that the rows can tell a missing field from a
        // null or from another type.
        const char *docs[][2] = {
            {"a", R"({"ownerId":"u1","n":1,"s":"x","t":10,"one":1})"},
            {"b", R"({"ownerId":"u1","n":2.5,"s":"y","t":10})"},
            {"c", R"({"ownerId":"u1","n":3,"t":5,"m":{"k":"v"}})"},
            {"d", R"({"ownerId":"u1","s":"x","t":20,"flag":true,"one":true})"},
            {"e", R"({"ownerId":"u1","n":null,"t":1})"},
        };
        for (auto &d : docs)
            waitForTask(c.doc(QString::fromLatin1(d[0])).set(json(d[1])));
        f.signIn(QStringLiteral("u2"));
        // u2's document would also fit rows such as s = "x" or flag = true, so it would turn up in
        // the ids if the owner filter failed.
        waitForTask(c.doc(QStringLiteral("other")).set(json(R"({"ownerId":"u2","n":2,"s":"x","t":10,"flag":true})")));
        f.signIn(QStringLiteral("u1"));

        // Built after signing back in as u1, the owner whose documents build() asks for.
        Query built = build(c, query);
        QCOMPARE(idsOf(waitForTask(built.get())), ids);
        // The count must agree with the list read, which includes the effect of a limit.
        QCOMPARE(waitForTask(built.count()), qint64(ids.size()));
    }

    void sumAddsNumbersAndSkipsTheRest()
    {
        StoreFixture f;
        auto c = f.db->collection(QStringLiteral("payments"));
        waitForTask(c.doc("a").set(json(R"({"ownerId":"u1","amount":100,"paidAt":10})")));
        waitForTask(c.doc("b").set(json(R"({"ownerId":"u1","amount":250.5,"paidAt":20})")));
        waitForTask(c.doc("c").set(json(R"({"ownerId":"u1","amount":"12","paidAt":30})")));
        waitForTask(c.doc("d").set(json(R"({"ownerId":"u1","paidAt":40})")));
        Query mine = c.where(QStringLiteral("ownerId"), Op::isEqualTo, "u1");
        // 100 + 250.5. The text "12" is not turned into a number, and the document without an
        // amount adds nothing.
        QCOMPARE(waitForTask(mine.sum(QStringLiteral("amount"))), 350.5);
        // b, c and d are late enough, but b alone has a number to add.
        QCOMPARE(waitForTask(mine.where("paidAt", Op::isGreaterThanOrEqualTo, 20).sum("amount")), 250.5);
        QCOMPARE(waitForTask(mine.where("paidAt", Op::isGreaterThan, 100).sum("amount")), 0.0);
        QCOMPARE(waitForTask(mine.count()), qint64(4));
        // The limit applies before counting: four documents match and three are counted.
        QCOMPARE(waitForTask(mine.limit(3).count()), qint64(3));
    }

    void queryListenerFollowsCommits()
    {
        StoreFixture f;
        auto c = f.db->collection(QStringLiteral("tenants"));
        waitForTask(c.doc("t1").set(json(R"({"ownerId":"u1","status":"active","createdAt":1})")));
        // Gets one entry for each snapshot, so its size is the number of deliveries and its last
        // entry the current result.
        QList<QStringList> seen;
        Subscription sub = c.where("ownerId", Op::isEqualTo, "u1")
                               .where("status", Op::isEqualTo, "active")
                               .orderBy("createdAt", true)
                               .snapshots()
                               .listen([&](const QuerySnapshot &s) { seen << idsOf(s); });
        QVERIFY(seen.isEmpty()); // never inside listen()
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.last(), QStringList{"t1"});

        // The second delivery puts t2 first, as the newest createdAt leads in descending order.
        waitForTask(c.doc("t2").set(json(R"({"ownerId":"u1","status":"active","createdAt":2})")));
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen.last(), (QStringList{"t2", "t1"}));

        // Commits that leave the result as it was deliver nothing.
        waitForTask(c.doc("x").set(json(R"({"ownerId":"u1","status":"ended","createdAt":3})")));
        // This document has the owner and status the query wants but lies in another collection.
        waitForTask(f.db->doc("properties/p").set(json(R"({"ownerId":"u1","status":"active","createdAt":3})")));
        // Writes t1 again with the data it already has.
        waitForTask(c.doc("t1").set(json(R"({"ownerId":"u1","status":"active","createdAt":1})")));
        // Runs what is still waiting in the event loop; without this, a delivery that should not
        // happen could come after the check and go unnoticed.
        drainEvents();
        QCOMPARE(seen.size(), 2);

        // A batch is one change; so is a transaction.
        auto batch = f.db->batch();
        // Both changes alter the result, yet they must arrive as a single snapshot that has t1 and
        // no longer t2.
        batch.update(c.doc("t1"), json(R"({"createdAt":5})")).remove(c.doc("t2"));
        waitForTask(batch.commit());
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen.last(), QStringList{"t1"});

        // Raises t1 from 5 to 6 and adds t3 at 0 in one commit, so one more snapshot comes, with
        // t1 ahead of t3.
        waitForTask(f.db->runTransaction([c](Transaction &t) -> QCoro::Task<> {
            DocumentReference t1 = c.doc("t1");
            DocumentSnapshot s = co_await t.get(t1);
            t.update(t1, one("createdAt", s.get("createdAt").get<qint64>() + 1));
            t.set(c.doc("t3"), json(R"({"ownerId":"u1","status":"active","createdAt":0})"));
        }));
        QTRY_COMPARE(seen.size(), 4);
        QCOMPARE(seen.last(), (QStringList{"t1", "t3"}));

        sub.cancel();
        // t4 would be first in the result, so a subscription still alive would surely deliver
        // here.
        waitForTask(c.doc("t4").set(json(R"({"ownerId":"u1","status":"active","createdAt":9})")));
        drainEvents();
        QCOMPARE(seen.size(), 4);
    }

    void everyCommitGivesItsOwnSnapshot()
    {
        StoreFixture f;
        auto ref = f.db->doc("properties/p1");
        QList<qint64> seen;
        Subscription sub = ref.snapshots().listen([&](const DocumentSnapshot &s) {
            // -1 marks a missing document, so the list shows creation and removal as well as each
            // value.
            seen << (s.exists() ? s.get("n").get<qint64>() : -1);
        });
        // The first snapshot, of the missing document, has to be in before the writes begin;
        // otherwise the expected sequence would depend on timing.
        QTRY_COMPARE(seen.size(), 1);
        waitForTask(ref.set(json(R"({"ownerId":"u1","n":1})")));
        waitForTask(ref.update(json(R"({"n":2})")));
        waitForTask(ref.remove());
        QTRY_COMPARE(seen.size(), 4);
        // Missing, created, updated and removed: the three commits give three snapshots, and none
        // is folded into the next.
        QCOMPARE(seen, (QList<qint64>{-1, 1, 2, -1}));
    }

    // Listeners opened together get their first snapshots in order, one per turn of the event loop,
    // so that what was posted meanwhile (a frame, input) runs between them; a cancelled one is skipped.
    void firstSnapshotsComeOnePerTurn()
    {
        StoreFixture f;
        waitForTask(f.db->doc("properties/p1").set(json(R"({"ownerId":"u1"})")));
        QStringList seen;
        // The name is captured by value because the callback runs after this helper has returned;
        // seen outlives the subscriptions and is captured by reference.
        auto listenAs = [&](const QString &name) {
            return f.db->doc("properties/p1").snapshots().listen([&seen, name](const DocumentSnapshot &) { seen << name; });
        };
        Subscription a = listenAs(QStringLiteral("a"));
        Subscription cancelled = listenAs(QStringLiteral("cancelled"));
        Subscription b = listenAs(QStringLiteral("b"));
        Subscription c = listenAs(QStringLiteral("c"));
        // Cancelled before the event loop has run, so its first snapshot is still waiting and must
        // be dropped.
        cancelled.cancel();
        // Posted after all the listeners were opened, yet it runs right after "a". If the first
        // snapshots were delivered together, "turn" would come after "c".
        postToLoop([&] { seen << QStringLiteral("turn"); });
        QTRY_COMPARE(seen.size(), 4);
        QCOMPARE(seen, (QStringList{"a", "turn", "b", "c"}));
    }

    void refusedListenerDeliversOneErrorAndEnds()
    {
        StoreFixture f;
        QStringList events;
        bool done = false;
        // u1 asks for u2's payments. The subscription itself does not throw; the refusal comes
        // through the error callback.
        Subscription sub = f.db->collection("payments").where("ownerId", Op::isEqualTo, "u2").snapshots().listen(
            [&](const QuerySnapshot &) { events << "value"; },
            [&](std::exception_ptr e) { events << errorText(e); }, [&] { done = true; });
        // Once the end is signalled nothing more is expected, so exactly one event, the error,
        // must have been noted by then.
        QTRY_VERIFY(done);
        QCOMPARE(events.size(), 1);
        QVERIFY(events.first().startsWith("[cloud_firestore/permission-denied] "));
        QVERIFY(events.first().contains("permission"));
    }

    void signingOutEndsListeners()
    {
        StoreFixture f;
        QStringList events;
        Subscription sub = f.db->collection("payments").where("ownerId", Op::isEqualTo, "u1").snapshots().listen(
            [&](const QuerySnapshot &) { events << "value"; }, [&](std::exception_ptr e) { events << errorText(e); });
        // Waits for the first snapshot, so that signing out meets a listener that is already
        // running.
        QTRY_COMPARE(events.size(), 1);
        // An empty id means that nobody is signed in. The listener must then get a permission
        // error without any document having changed.
        f.signIn(QString());
        QTRY_COMPARE(events.size(), 2);
        QVERIFY(events.last().contains("permission-denied"));
    }

    void batchIsAllOrNothing()
    {
        StoreFixture f;
        auto batch = f.db->batch();
        // This write would succeed alone. It must be undone, or never made, because the update
        // after it names a missing document.
        batch.set(f.db->doc("tenants/a"), json(R"({"ownerId":"u1"})"));
        batch.update(f.db->doc("tenants/missing"), json(R"({"x":1})"));
        QCOMPARE(failureCode(batch.commit()), QStringLiteral("not-found"));
        QVERIFY(!waitForTask(f.db->doc("tenants/a").get()).exists());

        // Nothing to write is not an error: the code is empty.
        auto empty = f.db->batch();
        QCOMPARE(failureCode(empty.commit()), QString());
    }

    void transactionReturnsItsResultAndWritesAtomically()
    {
        StoreFixture f;
        auto ref = f.db->doc("users/u1");
        waitForTask(ref.set(json(R"({"uid":"u1","stats":{"latePayments":4}})")));
        // The handler returns 4 + 1 = 5, which must be both the caller's result and the value
        // stored.
        qint64 result = waitForTask(f.db->runTransaction([ref](Transaction &t) -> QCoro::Task<qint64> {
            DocumentSnapshot s = co_await t.get(ref);
            qint64 n = s.get("stats.latePayments").get<qint64>();
            // The dotted name is a path, so the update reaches the counter inside the stats map.
            t.update(ref, one("stats.latePayments", n + 1));
            co_return n + 1;
        }));
        QCOMPARE(result, qint64(5));
        QCOMPARE(waitForTask(ref.get()).get("stats.latePayments").get<qint64>(), qint64(5));
    }

    void transactionRefusalWritesNothing()
    {
        StoreFixture f;
        auto ref = f.db->doc("contracts/c1");
        try {
            waitForTask(f.db->runTransaction([ref](Transaction &t) -> QCoro::Task<> {
                co_await t.get(ref);
                t.set(ref, json(R"({"ownerId":"u1"})"));
                // Not a FirebaseException: the caller must receive the handler's own exception,
                // with its text unchanged, and the write before it must be dropped.
                throw Exception("Contract not found");
            }));
            QFAIL("no error");
        } catch (const Exception &e) {
            QCOMPARE(e.toString(), QStringLiteral("Exception: Contract not found"));
        }
        QVERIFY(!waitForTask(ref.get()).exists());
    }

    void transactionReadsComeBeforeWrites()
    {
        StoreFixture f;
        auto ref = f.db->doc("contracts/c1");
        // The read follows a write in the same transaction and is refused as invalid-argument; the
        // write that came before it is not stored either.
        QCOMPARE(failureCode(f.db->runTransaction([ref](Transaction &t) -> QCoro::Task<> {
                     t.set(ref, json(R"({"ownerId":"u1"})"));
                     co_await t.get(ref);
                 })),
                 QStringLiteral("invalid-argument"));
        QVERIFY(!waitForTask(ref.get()).exists());
    }

    void transactionRunsAgainWhenWhatItReadChanged_data()
    {
        QTest::addColumn<int>("outsideWrites");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<qint64>("final");
        // The first attempt reads 0 and is overtaken by a write that makes it 1; the second reads
        // 1 and writes 11.
        QTest::newRow("one interference: second attempt commits") << 1 << "" << 2 << qint64(11);
        // Four outside writes bring n to 4, and the fifth attempt, left alone, writes 14.
        QTest::newRow("four interferences: fifth attempt commits") << 4 << "" << 5 << qint64(14);
        // Five attempts are the most a transaction gets. None of them commits, so the 5 that
        // remains comes from the five outside writes alone.
        QTest::newRow("always interfered: aborted after five") << 100 << "aborted" << 5 << qint64(5);
    }
    void transactionRunsAgainWhenWhatItReadChanged()
    {
        QFETCH(int, outsideWrites);
        QFETCH(QString, code);
        QFETCH(int, attempts);
        QFETCH(qint64, final);
        StoreFixture f;
        auto ref = f.db->doc("payments/p");
        waitForTask(ref.set(json(R"({"ownerId":"u1","n":0})")));
        // The first number counts the attempts; the second is how many outside writes are still to
        // be made. Both must outlast a single attempt, so they are shared and not local to the
        // handler.
        auto state = std::make_shared<std::pair<int, int>>(0, outsideWrites);
        QString got = failureCode(f.db->runTransaction([ref, state](Transaction &t) -> QCoro::Task<> {
            ++state->first;
            DocumentSnapshot s = co_await t.get(ref);
            qint64 n = s.get("n").get<qint64>();
            if (state->second-- > 0) {
                // Goes through the reference and not through the transaction, so it is committed
                // at once and makes the value read above out of date.
                QCoro::Task<> other = ref.update(one("n", FieldValue::increment(qint64(1)))); // another writer
                co_await std::move(other);
            }
            // Writes a sum worked out from the value read, so committing on an out-of-date read
            // would lose the outside write.
            t.update(ref, one("n", n + 10));
        }));
        QCOMPARE(got, code);
        QCOMPARE(state->first, attempts);
        QCOMPARE(waitForTask(ref.get()).get("n").get<qint64>(), final);
    }

    void queriesRunWhileATransactionIsOpen()
    {
        StoreFixture f;
        // An active contract for tenant t, which the query inside the transaction has to find.
        waitForTask(f.db->doc("contracts/c0").set(json(R"({"ownerId":"u1","tenantId":"t","status":"active"})")));
        auto db = f.db;
        QString refused = failureCode(db->runTransaction([db](Transaction &t) -> QCoro::Task<> {
            DocumentReference tenant = db->doc("tenants/t");
            co_await t.get(tenant);
            Query activeQuery = db->collection("contracts")
                                     .where("ownerId", Op::isEqualTo, "u1")
                                     .where("tenantId", Op::isEqualTo, "t")
                                     .where("status", Op::isEqualTo, "active")
                                     .limit(1);
            // An ordinary query, not t.get(). If the store held back other reads until the
            // transaction ended, the handler would wait for itself and never finish.
            QuerySnapshot active = co_await activeQuery.get();
            // c0 matches, so the handler refuses before it writes c1, and its own error code
            // reaches the caller.
            if (!active.empty())
                throw FirebaseException("failed-precondition", "Tenant already has an active contract");
            t.set(db->doc("contracts/c1"), json(R"({"ownerId":"u1"})"));
        }));
        QCOMPARE(refused, QStringLiteral("failed-precondition"));
        QVERIFY(!waitForTask(f.db->doc("contracts/c1").get()).exists());
    }

    void badWritesAreRefusedClearly_data()
    {
        QTest::addColumn<Value>("data");
        QTest::addColumn<QString>("message");
        // Builds a chain of 30 maps, each under the key "m" of the one before. The pointer moves
        // to the newest map on every turn, so the next one goes inside it.
        Value deep = Value::object();
        Value *at = &deep;
        for (int i = 0; i < 30; ++i)
            at = &((*at)["m"] = Value::object());
        QTest::newRow("nested too deeply") << deep << "nested more than 20 levels";
        // Two mebibytes of text in one field, which puts the document over the size limit.
        QTest::newRow("huge text") << Value{{"ownerId", "u1"}, {"notes", std::string(2 * 1024 * 1024, 'x')}}
                                  << "exceeds the maximum allowed size";
        // JSON has no way to write NaN, so it must be refused and not stored as something else.
        QTest::newRow("not a number") << Value{{"ownerId", "u1"}, {"amount", std::nan("")}} << "finite";
        QTest::newRow("not a map") << Value::array({1, 2}) << "must be a map";
        // A deletion mark has no meaning when the whole document is replaced; the message has to
        // point to merge.
        QTest::newRow("delete outside merge") << Value{{"ownerId", "u1"}, {"a", FieldValue::deleteField()}} << "merge";
        QTest::newRow("empty field name") << Value{{"ownerId", "u1"}, {"", 1}} << "empty";
    }
    void badWritesAreRefusedClearly()
    {
        QFETCH(Value, data);
        QFETCH(QString, message);
        StoreFixture f;
        try {
            waitForTask(f.db->doc("properties/p").set(data));
            QFAIL("no error");
        } catch (const FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
            // The column holds a part of the message, so the rest of the wording may change
            // without breaking the test.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // A refused write must leave no document, not even one without the offending field.
        QVERIFY(!waitForTask(f.db->doc("properties/p").get()).exists());
    }

    // What the service refuses, refused here with the same code; the document stays as it was.
    void writesTheServiceRefusesAreRefused_data() { refusedWriteRows(); }
    void writesTheServiceRefusesAreRefused()
    {
        QFETCH(QString, message);
        StoreFixture f;
        const DocumentReference ref = f.db->doc("properties/p");
        const Value before = {{"ownerId", "u1"}, {"stats", {{"rooms", 1}, {"latePayments", 2}}}};
        waitForTask(ref.set(before));
        // Makes the write that the current row describes and hands back the exception, so that its
        // code and message can both be checked.
        const FirebaseException e = refusedWriteOf(ref);
        QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // Guards against a write that was refused only after part of it had been applied.
        QVERIFY(waitForTask(ref.get()).data() == before);
    }

    // A list read again after a change shows the change, wherever it falls in the list: the store
    // reuses what it read before only for rows whose id and version it finds again.
    void listReadAgainShowsEveryChange_data()
    {
        // The first word of a change names the action; the branches in the test read it, and
        // "delete" takes the words after it as ids. Some of the other words are there only to be
        // read.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<int>>("amounts");
        QTest::newRow("nothing") << "nothing" << QStringList{"e", "d", "c", "b", "a"} << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("first row deleted") << "delete e" << QStringList{"d", "c", "b", "a"} << QList<int>{4, 3, 2, 1};
        QTest::newRow("middle row deleted") << "delete c" << QStringList{"e", "d", "b", "a"} << QList<int>{5, 4, 2, 1};
        QTest::newRow("two rows deleted") << "delete d b" << QStringList{"e", "c", "a"} << QList<int>{5, 3, 1};
        // x gets paidAt 13, the same as d. Ties fall by descending id here, so x comes between e
        // and d.
        QTest::newRow("row added") << "add x" << QStringList{"e", "x", "d", "c", "b", "a"} << QList<int>{5, 9, 4, 3, 2, 1};
        QTest::newRow("row changed in place") << "amount c" << QStringList{"e", "d", "c", "b", "a"} << QList<int>{5, 4, 7, 2, 1};
        // a gets the latest paidAt, 99, and moves from last to first while its amount stays 1.
        QTest::newRow("row moved") << "move a" << QStringList{"a", "e", "d", "c", "b"} << QList<int>{1, 5, 4, 3, 2};
        // The later of two updates in one batch wins: 8, not 20.
        QTest::newRow("written twice in one commit") << "twice b" << QStringList{"e", "d", "c", "b", "a"} << QList<int>{5, 4, 3, 8, 1};
        // The new d has the same contents as the old one, so the list must look unchanged and d
        // must be neither missing nor listed twice.
        QTest::newRow("deleted and written again") << "recreate d" << QStringList{"e", "d", "c", "b", "a"} << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("other owner's list") << "other owner" << QStringList{"z"} << QList<int>{6};
    }
    void listReadAgainShowsEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, ids);
        QFETCH(QList<int>, amounts);
        StoreFixture f;
        auto c = f.db->collection("payments");
        auto payment = [](const char *owner, qint64 paidAt, int amount) {
            return Value{{"ownerId", owner}, {"paidAt", paidAt}, {"amount", amount}};
        };
        // Gives a to e the paidAt values 10 to 14 and the amounts 1 to 5, so newest first is e, d,
        // c, b, a.
        for (int i = 0; i < 5; ++i)
            waitForTask(c.doc(QString(QChar('a' + i))).set(payment("u1", 10 + i, 1 + i)));
        f.signIn("u2");
        // Belongs to u2, so it must stay out of every list of u1's and be the only row in u2's.
        waitForTask(c.doc("z").set(payment("u2", 1, 6)));
        f.signIn("u1");
        const auto newestFirst = [&](const char *owner) {
            return c.where("ownerId", Op::isEqualTo, owner).orderBy("paidAt", true);
        };
        // Read twice, so that the second read is served from the first.
        waitForTask(newestFirst("u1").get());
        // Kept until the end of the test, to show that a snapshot does not change with the store.
        const QuerySnapshot before = waitForTask(newestFirst("u1").get());

        const QStringList words = change.split(QLatin1Char(' '));
        QuerySnapshot after;
        if (words[0] == "delete") {
            // Each id is removed in a commit of its own.
            for (const QString &id : words.mid(1))
                waitForTask(c.doc(id).remove());
        } else if (words[0] == "add") {
            waitForTask(c.doc("x").set(payment("u1", 13, 9)));
        } else if (words[0] == "amount") {
            waitForTask(c.doc("c").update(Value{{"amount", 7}}));
        } else if (words[0] == "move") {
            waitForTask(c.doc("a").update(Value{{"paidAt", 99}}));
        } else if (words[0] == "twice") {
            // Both updates name the same document and go out in one commit, so they share a single
            // change to the store.
            WriteBatch batch = f.db->batch();
            batch.update(c.doc("b"), Value{{"amount", 20}});
            batch.update(c.doc("b"), Value{{"amount", 8}});
            waitForTask(batch.commit());
        } else if (words[0] == "recreate") {
            // Removal and writing fall in one commit, so no reader sees the list without d.
            WriteBatch batch = f.db->batch();
            batch.remove(c.doc("d"));
            batch.set(c.doc("d"), payment("u1", 13, 4));
            waitForTask(batch.commit());
        }
        // The same query shape for another owner: rows kept from u1's reads must not appear in it.
        // The words "nothing" and "other" have no branch above, as they change no document.
        if (words[0] == "other") {
            f.signIn("u2");
            after = waitForTask(newestFirst("u2").get());
        } else {
            after = waitForTask(newestFirst("u1").get());
        }
        QCOMPARE(idsOf(after), ids);
        QList<int> found;
        for (const auto &d : after.docs())
            found << int(d.get("amount").get<qint64>());
        // The ids alone would not reveal a row that came back with its old contents, so the
        // amounts are compared too.
        QCOMPARE(found, amounts);
        // What was read before keeps what it read.
        QCOMPARE(idsOf(before), (QStringList{"e", "d", "c", "b", "a"}));
        // Row 2 is c, with amount 3. In the "amount c" case the store now holds 7, but the earlier
        // snapshot must still say 3.
        QVERIFY(before.docs()[2].get("amount") == Value(3));
    }

    void equalityMatchesEveryStoredTextAndKey_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QStringList>("ids");
        // The length is given because a plain literal would end at the NUL and leave just "x".
        QTest::newRow("text with a NUL") << "v" << Value(std::string("x\0y", 3)) << QStringList{"a"};
        // Must find b alone: if stored text were cut at the NUL, a would match as well.
        QTest::newRow("its prefix") << "v" << Value("x") << QStringList{"b"};
        // This row and the two after it name keys with characters that have to be escaped in a
        // quoted path or in JSON, so a slip in the escaping would find nothing.
        QTest::newRow("key with a backslash") << "a\\b" << Value(1) << QStringList{"a"};
        QTest::newRow("key with a quote mark") << "it's" << Value(true) << QStringList{"b"};
        QTest::newRow("key with a control character") << "tab\tkey" << Value("t") << QStringList{"a"};
    }
    void equalityMatchesEveryStoredTextAndKey()
    {
        QFETCH(QString, field);
        QFETCH(Value, value);
        QFETCH(QStringList, ids);
        StoreFixture f;
        auto c = f.db->collection("payments");
        Value a = Value::object();
        a["ownerId"] = "u1";
        a["v"] = std::string("x\0y", 3);
        a["a\\b"] = 1;
        a["tab\tkey"] = "t";
        // Document a has the text with the NUL, the backslash key and the tab key; b has the plain
        // "x" and the quote mark, so each row has exactly one right answer.
        waitForTask(c.doc("a").set(a));
        waitForTask(c.doc("b").set(Value{{"ownerId", "u1"}, {"v", "x"}, {"it's", true}}));
        const Query query = c.where("ownerId", Op::isEqualTo, "u1").where(field, Op::isEqualTo, value);
        QCOMPARE(idsOf(waitForTask(query.get())), ids);
        // Read again (from what the store kept) and with a limit (the whole check inside the statement).
        QCOMPARE(idsOf(waitForTask(query.get())), ids);
        // Only one document matches each row, so a limit of 1 must not change the answer. It would
        // do so if the limit were applied before the filter.
        QCOMPARE(idsOf(waitForTask(query.limit(1).get())), ids);
    }

    void invalidQueriesAndPathsAreRefused()
    {
        StoreFixture f;
        // Names in a path alternate between collection and document: "a/b" has two parts and names
        // a document, while "a" in the next check names a collection. These calls throw as the
        // path or query is built, with no task to wait for.
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->collection("a/b"));
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->doc("a"));
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->doc("a/../b"));
        // Two dots in a row leave an empty name between them.
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->collection("a").where("x..y", Op::isEqualTo, 1));
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->collection("a").where("x\"y", Op::isEqualTo, 1));
        // A query takes one order only; a second is refused and does not replace the first.
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->collection("a").orderBy("x").orderBy("y"));
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->collection("a").limit(0));
        // Null can be matched by equality, as in queries(), but there is nothing below or above it
        // to compare.
        QVERIFY_THROWS_EXCEPTION(FirebaseException, f.db->collection("a").where("x", Op::isLessThan, nullptr));
    }

    void fieldNamesCannotChangeTheStatement()
    {
        StoreFixture f;
        auto c = f.db->collection("payments");
        // The field name is written like a piece of SQL. Taken as part of the statement, its "OR
        // 1=1" would make the condition true for every row.
        waitForTask(c.doc("a").set(Value{{"ownerId", "u1"}, {"x') OR 1=1 --", 1}}));
        f.signIn("u2");
        // A document of another owner's, which would appear in the answer if the name had changed
        // the condition.
        waitForTask(c.doc("b").set(json(R"({"ownerId":"u2"})")));
        f.signIn("u1");
        QuerySnapshot s = waitForTask(c.where("ownerId", Op::isEqualTo, "u1").where("x') OR 1=1 --", Op::isEqualTo, 1).get());
        // Just a, found through its oddly named field, so the name works as an ordinary key as
        // well.
        QCOMPARE(idsOf(s), QStringList{"a"});
    }

};

// Creates the application object whose event loop the listener tests rely on. The moc file has to
// be included after the class, which is defined in this source file.
QTEST_MAIN(TestFirestore)
#include "tst_firestore.moc"
