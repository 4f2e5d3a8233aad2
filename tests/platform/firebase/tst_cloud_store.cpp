/*
 * Runs typed values, queries, aggregations, single writes and batches through the network backend
 * and checks what comes back from the store emulator. Around each test and each data row, init()
 * opens the store as an administrator and cleanup() closes it and checks that the traffic took the
 * TLS route, so a test can fail there though its own checks passed. Tests whose outcome hangs on
 * the rules change the current user on m_app themselves. Expected maps are written with their keys
 * in name order, as the service returns them.
 */
#include "cloud_store_case.h"
#include "batched_reads.h"
#include "write_refusals.h"

#include "platform/firebase/cloud/cloud_store.h"

using namespace fb;

namespace {

// Ids in the order the snapshot lists them, so comparing the result checks the order as well as
// which documents matched.
QStringList idsOf(const QuerySnapshot &s)
{
    QStringList ids;
    for (const auto &d : s.docs())
        ids << d.id();
    return ids;
}

} // namespace

// The network backend's reads and writes against Google's store emulator with the project's rules
// loaded; its transactions, listeners and calls have suites of their own.
class TestCloudStore : public QObject, CloudStoreCase {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failed check here keeps Qt Test from running the test functions at all, so a missing
        // emulator shows as one clear message and not as a failure in each test.
        QVERIFY2(emulatorsKnown(), "the store or accounts emulator's address is missing");
        QVERIFY2(routeOverTls(), "the TLS route to the store emulator could not be set up");
    }
    void init() { openAsAdmin(); }
    void cleanup()
    {
        // The closing comes first: a failed QVERIFY2 returns from the function, and the store
        // would then stay open into the next test.
        close();
        QVERIFY2(tookTheRoute(), "the store was not reached through the TLS route");
    }

    void selectsTheNetworkBackend()
    {
        // The cast gives null for a backend of another class, so this checks which backend was
        // chosen and not merely that there is one.
        QVERIFY(std::dynamic_pointer_cast<cloud::CloudStore>(store()->backend()));
        // Default options and a directory of its own: this second application must end up with a
        // backend that is not a CloudStore.
        App embedded(FirebaseOptions{}, m_dir.filePath(QStringLiteral("embedded")));
        QVERIFY(!std::dynamic_pointer_cast<cloud::CloudStore>(Firestore::instance(&embedded)->backend()));
    }

    void valuesKeepTheirTypes()
    {
        // Values that are easily changed on the way: 3 beside 3.0, a number too large for 32 bits,
        // text outside ASCII, empty maps and lists, and a key holding a dot, which must come back
        // as one key and not as a map "dotted" with a "key" inside.
        const Value stored = {{"count", 3},     {"ratio", 3.0},       {"big", qint64(4102444800123)},
                              {"name", "Élise 🏠"}, {"ok", true},         {"none", nullptr},
                              {"list", {1, 2.5, "x", {{"inner", Value::array()}}}}, {"nested", {{"z", 1}, {"a", {{"deep", false}}}}},
                              {"empty", Value::object()},             {"dotted.key", "kept whole"}};
        put(QStringLiteral("records/r1"), stored);
        const Value back = fields(QStringLiteral("records/r1"));
        // The kind of number is checked by itself, because a comparison by value may count 3 and
        // 3.0 as equal.
        QVERIFY(back["count"].is_number_integer());
        QVERIFY(back["ratio"].is_number_float());
        QCOMPARE(back["big"].get<qint64>(), qint64(4102444800123));
        QVERIFY(back["list"][1].is_number_float());
        QVERIFY(back["list"][0].is_number_integer());
        // The loop below looks only at the fields that were stored; the size shows that none was
        // added.
        QCOMPARE(back.size(), stored.size());
        // The service keeps no key order: maps come back by key.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            COMPARE_VALUES(back[it.key()], keysByName(it.value()));
    }

    void missingDocumentReadsAsMissing()
    {
        // A missing document is an answer and not a failure: the task succeeds, the id comes from
        // the path asked for, and the data is an empty map, not null.
        const DocumentSnapshot s = waitForTask(store()->doc(QStringLiteral("records/none")).get());
        QVERIFY(!s.exists());
        QCOMPARE(s.id(), QStringLiteral("none"));
        COMPARE_VALUES(s.data(), Value::object());
    }

    void subcollectionDocuments()
    {
        // The owner's bypass: no rule opens a subcollection to a client.
        AsEmulatorOwner owner;
        // Two parents with a subcollection of the same name: only the document under u1 may be
        // listed, and its reference must carry the whole path, parent included.
        put(QStringLiteral("users/u1/items/a"), {{"n", 1}});
        put(QStringLiteral("users/u2/items/b"), {{"n", 2}});
        const QuerySnapshot s = waitForTask(store()->collection(QStringLiteral("users/u1/items")).get());
        QCOMPARE(idsOf(s), QStringList{QStringLiteral("a")});
        QCOMPARE(s.docs().front().reference().path(), QStringLiteral("users/u1/items/a"));
    }

    void queries_data()
    {
        // Column names and types must match the QFETCH lines in queries(). The operator travels as
        // an int and is cast back to Op there; a row with no field or no orderField leaves that
        // part of the query out.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value"); // JSON
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        // Splits "a,c,d" into the list of expected ids, in the order they must come back.
        const auto ids = [](const char *s) { return QString::fromLatin1(s).split(QLatin1Char(','), Qt::SkipEmptyParts); };
        QTest::newRow("equal text") << "kind" << int(Op::isEqualTo) << "\"flat\"" << "" << false << 0 << ids("a,c,d");
        QTest::newRow("equal integer") << "amount" << int(Op::isEqualTo) << "20" << "" << false << 0 << ids("b");
        QTest::newRow("greater") << "amount" << int(Op::isGreaterThan) << "10" << "" << false << 0 << ids("b,c");
        QTest::newRow("greater or equal") << "amount" << int(Op::isGreaterThanOrEqualTo) << "10" << "" << false << 0 << ids("a,b,c");
        QTest::newRow("less") << "amount" << int(Op::isLessThan) << "20" << "" << false << 0 << ids("a");
        QTest::newRow("less or equal") << "amount" << int(Op::isLessThanOrEqualTo) << "20" << "" << false << 0 << ids("a,b");
        QTest::newRow("equal bool") << "active" << int(Op::isEqualTo) << "true" << "" << false << 0 << ids("a,b");
        // Document d has no amount, so ordering by that field leaves it out altogether and does
        // not put it at one end.
        QTest::newRow("ordered ascending") << "" << 0 << "" << "amount" << false << 0 << ids("a,b,c");
        QTest::newRow("ordered descending") << "" << 0 << "" << "amount" << true << 0 << ids("c,b,a");
        QTest::newRow("ordered, limited") << "" << 0 << "" << "amount" << true << 2 << ids("c,b");
        // The flats are a, c and d; d drops out for want of an amount, and descending order puts c
        // (30) before a (10).
        QTest::newRow("filter and order") << "kind" << int(Op::isEqualTo) << "\"flat\"" << "amount" << true << 0 << ids("c,a");
        // a, c and d share the kind "flat" and follow each other by id; "house" sorts after
        // "flat", so b comes last.
        QTest::newRow("ties by id") << "" << 0 << "" << "kind" << false << 0 << ids("a,c,d,b");
    }
    void queries()
    {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(QString, orderField);
        QFETCH(bool, descending);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        // Written as d, b, a, c, so that an answer in order of writing would not pass for one in
        // order of id.
        put(QStringLiteral("leases/d"), {{"kind", "flat"}, {"active", false}});
        put(QStringLiteral("leases/b"), {{"kind", "house"}, {"amount", 20}, {"active", true}});
        put(QStringLiteral("leases/a"), {{"kind", "flat"}, {"amount", 10}, {"active", true}});
        // (The emulator compares integers with integers only.)
        put(QStringLiteral("leases/c"), {{"kind", "flat"}, {"amount", 30}, {"active", false}});
        Query q = store()->collection(QStringLiteral("leases"));
        // where(), orderBy() and limit() return the extended query, so each result has to be
        // assigned back. The value is parsed only when there is a filter, as the other rows leave
        // it empty and empty text is not valid JSON.
        if (!field.isEmpty())
            q = q.where(field, Op(op), Value::parse(value.toStdString()));
        if (!orderField.isEmpty())
            q = q.orderBy(orderField, descending);
        if (limit > 0)
            q = q.limit(limit);
        QCOMPARE(idsOf(waitForTask(q.get())), expected);
    }

    void aggregations()
    {
        // init() opened the store as an administrator; from here the rules judge the reads as
        // u1's.
        m_app->setCurrentUserId(QStringLiteral("u1"));
        put(QStringLiteral("payments/p1"), {{"ownerId", "u1"}, {"amount", 100}});
        put(QStringLiteral("payments/p2"), {{"ownerId", "u1"}, {"amount", 50.25}});
        // Text in the summed field: the document still counts, giving 3, but adds nothing to the
        // sum, which is 100 + 50.25 = 150.25.
        put(QStringLiteral("payments/p3"), {{"ownerId", "u1"}, {"amount", "n/a"}});
        putAs(QStringLiteral("u2"), QStringLiteral("payments/p4"), {{"ownerId", "u2"}, {"amount", 7}});
        const Query mine = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u1");
        QCOMPARE(waitForTask(mine.count()), qint64(3));
        QCOMPARE(waitForTask(mine.sum(QStringLiteral("amount"))), 150.25);
        // Another landlord's, or everyone's: the rules cannot prove them the caller's.
        const Query theirs = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u2");
        // Cuts the failure off before the closing bracket, so that only the plugin and code are
        // compared and not the wording after them.
        QCOMPARE(failureOf(theirs.count()).section(QLatin1Char(']'), 0, 0), QStringLiteral("[cloud_firestore/permission-denied"));
        QCOMPARE(failureOf(store()->collection(QStringLiteral("payments")).get()).section(QLatin1Char(']'), 0, 0),
                 QStringLiteral("[cloud_firestore/permission-denied"));
        // An administrator counts everyone's.
        m_app->setCurrentUserId(QStringLiteral("admin1"));
        // Three payments of u1's and one of u2's.
        QCOMPARE(waitForTask(store()->collection(QStringLiteral("payments")).count()), qint64(4));
        // No match is no error: the count is 0 and the sum is 0.0.
        const Query none = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u9");
        QCOMPARE(waitForTask(none.count()), qint64(0));
        QCOMPARE(waitForTask(none.sum(QStringLiteral("amount"))), 0.0);
    }

    // Played as the landlord u1, whose reads the rules decide.
    void getAllReadsDocumentsTogether_data() { batchedReadRows(); }
    void getAllReadsDocumentsTogether()
    {
        m_app->setCurrentUserId(QStringLiteral("u1"));
        // Each document is written in its owner's name through putAs(), while the batched read
        // itself is made as u1.
        checkBatchedRead(store(), [this](QString owner, QString path, Value fields) { putAs(owner, path, fields); });
    }

    void writes()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p1"));
        waitForTask(ref.set({{"name", "Loft"}, {"stats", {{"rooms", 2}, {"floors", 1}}}, {"rent", 500}}));
        // With merge on, maps are merged key by key: stats.rooms becomes 3 while stats.floors
        // stays 1, name and rent are kept, and city is added.
        waitForTask(ref.set({{"stats", {{"rooms", 3}}}, {"city", "Lyon"}}, true));
        COMPARE_VALUES(fields(ref.path()), (Value{{"city", "Lyon"}, {"name", "Loft"}, {"rent", 500}, {"stats", {{"floors", 1}, {"rooms", 3}}}}));

        // In update() a dotted key is a path, so stats.floors changes and stats.rooms is left
        // alone. An integer raised by an integer stays one: 500 + 25 = 525.
        waitForTask(ref.update({{"stats.floors", 2}, {"rent", FieldValue::increment(qint64(25))}}));
        const Value updated = fields(ref.path());
        QCOMPARE(updated["stats"]["floors"].get<int>(), 2);
        QCOMPARE(updated["stats"]["rooms"].get<int>(), 3);
        QVERIFY(updated["rent"].is_number_integer());
        QCOMPARE(updated["rent"].get<qint64>(), qint64(525));

        // A fractional step turns the stored integer into a double: 525 + 0.5 = 525.5.
        waitForTask(ref.update({{"rent", FieldValue::increment(0.5)}}));
        QVERIFY(fields(ref.path())["rent"].is_number_float());
        QCOMPARE(fields(ref.path())["rent"].get<double>(), 525.5);

        // update() needs an existing document; the read after it shows that the failed call did
        // not create one.
        QCOMPARE(failureOf(store()->doc(QStringLiteral("properties/none")).update({{"a", 1}})),
                 QStringLiteral("[cloud_firestore/not-found] Some requested document was not found."));
        QVERIFY(!waitForTask(store()->doc(QStringLiteral("properties/none")).get()).exists());

        waitForTask(ref.remove());
        QVERIFY(!waitForTask(ref.get()).exists());
        waitForTask(ref.remove()); // missing: no error
    }

    // What the service refuses never goes out: the same failure as the embedded store's, and the
    // document stays as it was.
    void writesTheServiceRefusesAreRefused_data() { refusedWriteRows(); }
    void writesTheServiceRefusesAreRefused()
    {
        QFETCH(QString, message);
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p"));
        const Value before = {{"ownerId", "u1"}, {"stats", {{"latePayments", 2}, {"rooms", 1}}}};
        // The document is stored first, so that the last check can tell a refused write from one
        // applied in part.
        put(ref.path(), before);
        const FirebaseException e = refusedWriteOf(ref);
        QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
        // The row gives only a fragment of the message, whereas the code above must match exactly.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        COMPARE_VALUES(fields(ref.path()), before);
    }

    // The forms the service takes for the same changes: each field's own path.
    void deletionsAndNestedFieldsByTheirPaths()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p"));
        put(ref.path(), {{"ownerId", "u1"}, {"stats", {{"latePayments", 2}, {"rooms", 1}}}});
        // One update deletes stats.latePayments and adds stats.floors, each by its own path, and
        // so stats.rooms is untouched.
        waitForTask(ref.update({{"stats.latePayments", FieldValue::deleteField()}, {"stats.floors", 1}}));
        COMPARE_VALUES(fields(ref.path()), (Value{{"ownerId", "u1"}, {"stats", {{"floors", 1}, {"rooms", 1}}}}));
        // In a merge the deletion mark sits inside a nested map and removes just stats.floors; the
        // map itself stays, with rooms in it.
        waitForTask(ref.set({{"stats", {{"floors", FieldValue::deleteField()}}}}, true));
        COMPARE_VALUES(fields(ref.path()), (Value{{"ownerId", "u1"}, {"stats", {{"rooms", 1}}}}));
    }

    void batches()
    {
        // The batch updates u2, and an update fails on a missing document, so u2 is written
        // beforehand.
        put(QStringLiteral("units/u2"), {{"n", 2}});
        WriteBatch b = store()->batch();
        b.set(store()->doc(QStringLiteral("units/u1")), {{"n", 1}});
        b.update(store()->doc(QStringLiteral("units/u2")), {{"n", 20}});
        // u3 was not written by this test: removing a missing document must not make the batch
        // fail.
        b.remove(store()->doc(QStringLiteral("units/u3")));
        waitForTask(b.commit());
        COMPARE_VALUES(fields(QStringLiteral("units/u1")), (Value{{"n", 1}}));
        COMPARE_VALUES(fields(QStringLiteral("units/u2")), (Value{{"n", 20}}));
        // A batch with no writes commits without an error.
        WriteBatch empty = store()->batch();
        waitForTask(empty.commit());
    }

};

// Needs no display, as the application object is a plain QCoreApplication. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCloudStore)
#include "tst_cloud_store.moc"
