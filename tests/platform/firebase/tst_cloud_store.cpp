#include "support/store_peer.h"
#include "support/store_fixture.h"
#include "support/tls_proxy.h"
#include "batched_reads.h"
#include "write_refusals.h"

#include "platform/async/completer.h"
#include "platform/firebase/cloud/cloud_store.h"

using namespace fb;

namespace {

QStringList idsOf(const QuerySnapshot &s)
{
    QStringList ids;
    for (const auto &d : s.docs())
        ids << d.id();
    return ids;
}

} // namespace

// The network backend against Google's store emulator with the project's rules loaded, called as an
// administrator (who may use any collection the rules do not name) or as the landlord a case plays.
class TestCloudStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<App> m_app;
    // On a run over TLS, the store's production channel reaches the emulator through it; the channel
    // is kept per address for the process, and so is the route.
    std::unique_ptr<TlsRoute> m_route;
    Firestore *store() const { return Firestore::instance(m_app.get()); }
    void put(const QString &path, const Value &v) { waitForTask(store()->doc(path).set(v)); }
    // Writes as `uid`, then signs the one the case plays back in.
    void putAs(const QString &uid, const QString &path, const Value &v)
    {
        const QString playing = m_app->currentUserId();
        m_app->setCurrentUserId(uid);
        put(path, v);
        m_app->setCurrentUserId(playing);
    }
    Value fields(const QString &path)
    {
        const DocumentSnapshot s = waitForTask(store()->doc(path).get());
        return s.exists() ? s.data() : Value();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!storeEmulatorHost().isEmpty(), "the store emulator's address is missing");
        QVERIFY2(!accountsEmulatorHost().isEmpty(), "the accounts emulator's address is missing");
        if (overTls()) {
            m_route = tlsRunRouteTo(storeEmulatorHost(), {QByteArrayLiteral("h2")});
            QVERIFY2(m_route, "the TLS route to the store emulator could not be set up");
            qputenv("ZELVO_FIRESTORE_HOST", m_route->hostPort().toUtf8());
        }
    }
    void init()
    {
        // Over TLS, no emulator address: the production channel, to ZELVO_FIRESTORE_HOST.
        m_app = std::make_unique<App>(emulatorOptions(overTls() ? QString() : storeEmulatorHost()), m_dir.path());
        callAsSignedInUser(m_app.get());
        {
            // The owner's bypass: no client makes an administrator.
            AsEmulatorOwner owner;
            put(QStringLiteral("users/admin1"), {{"isAdmin", true}});
        }
        m_app->setCurrentUserId(QStringLiteral("admin1"));
    }
    void cleanup()
    {
        m_app.reset();
        if (m_route)
            QVERIFY2(m_route->connections() > 0, "the store was not reached through the TLS route");
    }

    void selectsTheNetworkBackend()
    {
        QVERIFY(std::dynamic_pointer_cast<cloud::CloudStore>(store()->backend()));
        App embedded(FirebaseOptions{}, m_dir.filePath(QStringLiteral("embedded")));
        QVERIFY(!std::dynamic_pointer_cast<cloud::CloudStore>(Firestore::instance(&embedded)->backend()));
    }

    void valuesKeepTheirTypes()
    {
        const Value stored = {{"count", 3},     {"ratio", 3.0},       {"big", qint64(4102444800123)},
                              {"name", "Élise 🏠"}, {"ok", true},         {"none", nullptr},
                              {"list", {1, 2.5, "x", {{"inner", Value::array()}}}}, {"nested", {{"z", 1}, {"a", {{"deep", false}}}}},
                              {"empty", Value::object()},             {"dotted.key", "kept whole"}};
        put(QStringLiteral("records/r1"), stored);
        const Value back = fields(QStringLiteral("records/r1"));
        QVERIFY(back["count"].is_number_integer());
        QVERIFY(back["ratio"].is_number_float());
        QCOMPARE(back["big"].get<qint64>(), qint64(4102444800123));
        QVERIFY(back["list"][1].is_number_float());
        QVERIFY(back["list"][0].is_number_integer());
        QCOMPARE(back.size(), stored.size());
        // The service keeps no key order: maps come back by key.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            COMPARE_VALUES(back[it.key()], keysByName(it.value()));
    }

    void missingDocumentReadsAsMissing()
    {
        const DocumentSnapshot s = waitForTask(store()->doc(QStringLiteral("records/none")).get());
        QVERIFY(!s.exists());
        QCOMPARE(s.id(), QStringLiteral("none"));
        COMPARE_VALUES(s.data(), Value::object());
    }

    void subcollectionDocuments()
    {
        // The owner's bypass: no rule opens a subcollection to a client.
        AsEmulatorOwner owner;
        put(QStringLiteral("users/u1/items/a"), {{"n", 1}});
        put(QStringLiteral("users/u2/items/b"), {{"n", 2}});
        const QuerySnapshot s = waitForTask(store()->collection(QStringLiteral("users/u1/items")).get());
        QCOMPARE(idsOf(s), QStringList{QStringLiteral("a")});
        QCOMPARE(s.docs().front().reference().path(), QStringLiteral("users/u1/items/a"));
    }

    void queries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value"); // JSON
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        const auto ids = [](const char *s) { return QString::fromLatin1(s).split(QLatin1Char(','), Qt::SkipEmptyParts); };
        QTest::newRow("equal text") << "kind" << int(Op::isEqualTo) << "\"flat\"" << "" << false << 0 << ids("a,c,d");
        QTest::newRow("equal integer") << "amount" << int(Op::isEqualTo) << "20" << "" << false << 0 << ids("b");
        QTest::newRow("greater") << "amount" << int(Op::isGreaterThan) << "10" << "" << false << 0 << ids("b,c");
        QTest::newRow("greater or equal") << "amount" << int(Op::isGreaterThanOrEqualTo) << "10" << "" << false << 0 << ids("a,b,c");
        QTest::newRow("less") << "amount" << int(Op::isLessThan) << "20" << "" << false << 0 << ids("a");
        QTest::newRow("less or equal") << "amount" << int(Op::isLessThanOrEqualTo) << "20" << "" << false << 0 << ids("a,b");
        QTest::newRow("equal bool") << "active" << int(Op::isEqualTo) << "true" << "" << false << 0 << ids("a,b");
        QTest::newRow("ordered ascending") << "" << 0 << "" << "amount" << false << 0 << ids("a,b,c");
        QTest::newRow("ordered descending") << "" << 0 << "" << "amount" << true << 0 << ids("c,b,a");
        QTest::newRow("ordered, limited") << "" << 0 << "" << "amount" << true << 2 << ids("c,b");
        QTest::newRow("filter and order") << "kind" << int(Op::isEqualTo) << "\"flat\"" << "amount" << true << 0 << ids("c,a");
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
        put(QStringLiteral("leases/d"), {{"kind", "flat"}, {"active", false}});
        put(QStringLiteral("leases/b"), {{"kind", "house"}, {"amount", 20}, {"active", true}});
        put(QStringLiteral("leases/a"), {{"kind", "flat"}, {"amount", 10}, {"active", true}});
        // (The emulator compares integers with integers only.)
        put(QStringLiteral("leases/c"), {{"kind", "flat"}, {"amount", 30}, {"active", false}});
        Query q = store()->collection(QStringLiteral("leases"));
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
        m_app->setCurrentUserId(QStringLiteral("u1"));
        put(QStringLiteral("payments/p1"), {{"ownerId", "u1"}, {"amount", 100}});
        put(QStringLiteral("payments/p2"), {{"ownerId", "u1"}, {"amount", 50.25}});
        put(QStringLiteral("payments/p3"), {{"ownerId", "u1"}, {"amount", "n/a"}});
        putAs(QStringLiteral("u2"), QStringLiteral("payments/p4"), {{"ownerId", "u2"}, {"amount", 7}});
        const Query mine = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u1");
        QCOMPARE(waitForTask(mine.count()), qint64(3));
        QCOMPARE(waitForTask(mine.sum(QStringLiteral("amount"))), 150.25);
        // Another landlord's, or everyone's: the rules cannot prove them the caller's.
        const Query theirs = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u2");
        QCOMPARE(failureOf(theirs.count()).section(QLatin1Char(']'), 0, 0), QStringLiteral("[cloud_firestore/permission-denied"));
        QCOMPARE(failureOf(store()->collection(QStringLiteral("payments")).get()).section(QLatin1Char(']'), 0, 0),
                 QStringLiteral("[cloud_firestore/permission-denied"));
        // An administrator counts everyone's.
        m_app->setCurrentUserId(QStringLiteral("admin1"));
        QCOMPARE(waitForTask(store()->collection(QStringLiteral("payments")).count()), qint64(4));
        const Query none = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u9");
        QCOMPARE(waitForTask(none.count()), qint64(0));
        QCOMPARE(waitForTask(none.sum(QStringLiteral("amount"))), 0.0);
    }

    // Played as the landlord u1, whose reads the rules decide.
    void getAllReadsDocumentsTogether_data() { batchedReadRows(); }
    void getAllReadsDocumentsTogether()
    {
        m_app->setCurrentUserId(QStringLiteral("u1"));
        checkBatchedRead(store(), [this](QString owner, QString path, Value fields) { putAs(owner, path, fields); });
    }

    void writes()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p1"));
        waitForTask(ref.set({{"name", "Loft"}, {"stats", {{"rooms", 2}, {"floors", 1}}}, {"rent", 500}}));
        waitForTask(ref.set({{"stats", {{"rooms", 3}}}, {"city", "Lyon"}}, true));
        COMPARE_VALUES(fields(ref.path()), (Value{{"city", "Lyon"}, {"name", "Loft"}, {"rent", 500}, {"stats", {{"floors", 1}, {"rooms", 3}}}}));

        waitForTask(ref.update({{"stats.floors", 2}, {"rent", FieldValue::increment(qint64(25))}}));
        const Value updated = fields(ref.path());
        QCOMPARE(updated["stats"]["floors"].get<int>(), 2);
        QCOMPARE(updated["stats"]["rooms"].get<int>(), 3);
        QVERIFY(updated["rent"].is_number_integer());
        QCOMPARE(updated["rent"].get<qint64>(), qint64(525));

        waitForTask(ref.update({{"rent", FieldValue::increment(0.5)}}));
        QVERIFY(fields(ref.path())["rent"].is_number_float());
        QCOMPARE(fields(ref.path())["rent"].get<double>(), 525.5);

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
        put(ref.path(), before);
        const FirebaseException e = refusedWriteOf(ref);
        QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        COMPARE_VALUES(fields(ref.path()), before);
    }

    // The forms the service takes for the same changes: each field's own path.
    void deletionsAndNestedFieldsByTheirPaths()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p"));
        put(ref.path(), {{"ownerId", "u1"}, {"stats", {{"latePayments", 2}, {"rooms", 1}}}});
        waitForTask(ref.update({{"stats.latePayments", FieldValue::deleteField()}, {"stats.floors", 1}}));
        COMPARE_VALUES(fields(ref.path()), (Value{{"ownerId", "u1"}, {"stats", {{"floors", 1}, {"rooms", 1}}}}));
        waitForTask(ref.set({{"stats", {{"floors", FieldValue::deleteField()}}}}, true));
        COMPARE_VALUES(fields(ref.path()), (Value{{"ownerId", "u1"}, {"stats", {{"rooms", 1}}}}));
    }

    void batches()
    {
        put(QStringLiteral("units/u2"), {{"n", 2}});
        WriteBatch b = store()->batch();
        b.set(store()->doc(QStringLiteral("units/u1")), {{"n", 1}});
        b.update(store()->doc(QStringLiteral("units/u2")), {{"n", 20}});
        b.remove(store()->doc(QStringLiteral("units/u3")));
        waitForTask(b.commit());
        COMPARE_VALUES(fields(QStringLiteral("units/u1")), (Value{{"n", 1}}));
        COMPARE_VALUES(fields(QStringLiteral("units/u2")), (Value{{"n", 20}}));
        WriteBatch empty = store()->batch();
        waitForTask(empty.commit());
    }

    void transactionReadsAndWrites()
    {
        put(QStringLiteral("counters/c"), {{"value", 1}});
        const DocumentReference ref = store()->doc(QStringLiteral("counters/c"));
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
            if (path.isEmpty() && !*interfered) {
                *interfered = true;
                QCoro::Task<> other = ref.set({{"value", 10}});
                co_await std::move(other);
            }
        });
        auto attempts = std::make_shared<int>(0);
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
                QCoro::Task<> other = s->doc(QStringLiteral("leases/l2")).set({{"unit", "A"}});
                co_await std::move(other);
            }
        });
        auto counts = std::make_shared<std::vector<int>>();
        const Query q = s->collection(QStringLiteral("leases")).where(QStringLiteral("unit"), Op::isEqualTo, "A");
        waitForTask(s->runTransaction([s, q, counts](Transaction &t) -> QCoro::Task<> {
            const QuerySnapshot snap = co_await t.get(q);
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
            holders->append(snap.exists() ? value::toQString(snap.get(QStringLiteral("holder"))) : QStringLiteral("-"));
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
            t.set(ref, {{"value", 1}});
            throw FirebaseException::invalidArgument(QStringLiteral("stop"));
        }));
        QCOMPARE(failure, QStringLiteral("[cloud_firestore/invalid-argument] stop"));
        QVERIFY(!waitForTask(ref.get()).exists());
    }

    void documentListener()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p1"));
        StreamRecorder<DocumentSnapshot> rec(ref.snapshots());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 1, 10000);
        QVERIFY(rec.at(0).value && !rec.at(0).value->exists());

        waitForTask(ref.set({{"name", "Loft"}}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 2, 10000);
        COMPARE_VALUES(rec.at(1).value->data(), (Value{{"name", "Loft"}}));

        // A write elsewhere changes nothing this listener sees.
        waitForTask(store()->doc(QStringLiteral("properties/p2")).set({{"name", "Other"}}));
        waitForTask(ref.update({{"name", "Loft 2"}}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 3, 10000);
        COMPARE_VALUES(rec.at(2).value->data(), (Value{{"name", "Loft 2"}}));

        waitForTask(ref.remove());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 4, 10000);
        QVERIFY(!rec.at(3).value->exists());
    }

    void queryListener()
    {
        m_app->setCurrentUserId(QStringLiteral("u1"));
        const Query q = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u1")
                            .orderBy(QStringLiteral("amount"), true);
        put(QStringLiteral("payments/a"), {{"ownerId", "u1"}, {"amount", 10}});
        StreamRecorder<QuerySnapshot> rec(q.snapshots());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 1, 10000);
        QCOMPARE(idsOf(*rec.at(0).value), QStringList{QStringLiteral("a")});

        put(QStringLiteral("payments/b"), {{"ownerId", "u1"}, {"amount", 30}});
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 2, 10000);
        QCOMPARE(idsOf(*rec.at(1).value), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));

        // Someone else's payment and another collection leave the answer as it was.
        putAs(QStringLiteral("u2"), QStringLiteral("payments/x"), {{"ownerId", "u2"}, {"amount", 99}});
        putAs(QStringLiteral("admin1"), QStringLiteral("leases/l"), {{"ownerId", "u1"}});
        waitForTask(store()->doc(QStringLiteral("payments/a")).update({{"amount", 40}}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 3, 10000);
        QCOMPARE(idsOf(*rec.at(2).value), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(rec.at(2).value->docs().front().get(QStringLiteral("amount")).get<int>(), 40);

        waitForTask(store()->doc(QStringLiteral("payments/b")).remove());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 4, 10000);
        QCOMPARE(idsOf(*rec.at(3).value), QStringList{QStringLiteral("a")});
    }

    void cancelledListenerStaysQuiet()
    {
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p1"));
        auto seen = std::make_shared<int>(0);
        Subscription sub = ref.snapshots().listen([seen](const DocumentSnapshot &) { ++*seen; });
        QTRY_COMPARE_WITH_TIMEOUT(*seen, 1, 10000);
        sub.cancel();
        waitForTask(ref.set({{"name", "Loft"}}));
        // The next listener's first state comes after anything the first could still deliver.
        StreamRecorder<DocumentSnapshot> after(ref.snapshots());
        QTRY_COMPARE_WITH_TIMEOUT(after.count(), 1, 10000);
        QCOMPARE(*seen, 1);
    }

    // A call made right after a sign-in goes out once the token is had, not before with none.
    void callsWaitForTheirToken()
    {
        put(QStringLiteral("properties/p1"), {{"name", "Loft"}});
        auto backend = std::dynamic_pointer_cast<cloud::CloudStore>(store()->backend());
        auto asked = std::make_shared<std::vector<Completer<QString>>>();
        backend->setIdTokenSource([asked]() -> QCoro::Task<QString> {
            Completer<QString> token;
            asked->push_back(token);
            co_return co_await token;
        });
        auto read = std::make_shared<std::optional<DocumentSnapshot>>();
        [](Firestore *db, std::shared_ptr<std::optional<DocumentSnapshot>> into) -> QCoro::Task<> {
            *into = co_await db->doc(QStringLiteral("properties/p1")).get();
        }(store(), read);
        StreamRecorder<DocumentSnapshot> listened(store()->doc(QStringLiteral("properties/p1")).snapshots());
        auto quiet = std::make_shared<int>(0);
        Subscription cancelled =
            store()->doc(QStringLiteral("properties/p1")).snapshots().listen([quiet](const DocumentSnapshot &) { ++*quiet; });
        cancelled.cancel();

        QTRY_COMPARE(asked->size(), size_t(3));
        QTest::qWait(300);
        QVERIFY(!read->has_value());
        QCOMPARE(listened.count(), 0);

        for (Completer<QString> &token : *asked)
            token.complete(emulatorIdToken(QStringLiteral("admin1")));
        QTRY_VERIFY_WITH_TIMEOUT(read->has_value(), 10000);
        QCOMPARE((*read)->get(QStringLiteral("name")), Value("Loft"));
        QTRY_COMPARE_WITH_TIMEOUT(listened.count(), 1, 10000);
        QCOMPARE(*quiet, 0);
    }

    void unreachableServiceFails()
    {
        FirebaseOptions options = emulatorOptions(QStringLiteral("127.0.0.1:1"));
        App app(options, m_dir.path());
        const QString failure = failureOf(Firestore::instance(&app)->doc(QStringLiteral("a/b")).get());
        QVERIFY2(failure.startsWith(QStringLiteral("[cloud_firestore/unavailable]")), qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(TestCloudStore)
#include "tst_cloud_store.moc"
