/*
 * Puts the store's database file into awkward states and checks what callers then see: locked by
 * another connection, on a read-only disk, not a database, or holding rows changed from outside.
 * The tests write through the store, alter the file with a raw SQLite connection or the file
 * system, and read through the store again. An opening failure must reach operations and listeners
 * as an error, while a damaged row must fail only where that document itself is decoded.
 */
#include "store_fixture.h"
#include "support/scratch_mount.h"

#include "platform/exception.h"
#include "platform/firebase/batched_read.h"
#include "platform/firebase/local/operator_rights.h"
#include "platform/firebase/store_opening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <sqlite3.h>

using namespace fb;

namespace {

QStringList idsOf(const QuerySnapshot &s)
{
    // Keeps the order of the snapshot, so comparisons against it check sorting as well as
    // membership.
    QStringList ids;
    for (const auto &d : s.docs())
        ids << d.id();
    return ids;
}

// Overwrites a stored document's text behind the store's back, as a damaged file would hold it.
void corruptRow(const QString &file, const char *collection, const char *id, const std::string &text)
{
    // A check that fails in here returns from this helper only: the test is marked as failed, but
    // the caller carries on with its next line.
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "UPDATE documents SET data = ?1 WHERE collection = ?2 AND id = ?3", -1, &s, nullptr);
    // The length is passed explicitly, so the text goes in byte for byte and need be neither valid
    // JSON nor valid UTF-8. Only the data column changes; the row's other columns keep what the
    // store wrote.
    sqlite3_bind_text(s, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, collection, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, id, -1, SQLITE_STATIC);
    QCOMPARE(sqlite3_step(s), SQLITE_DONE);
    // An UPDATE that matches no row also ends with SQLITE_DONE. Without this count a mistyped
    // collection or id would leave the document whole, and the test would go on with undamaged
    // data.
    QCOMPARE(sqlite3_changes(db), 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace

// The embedded store's file: opened while another holds it, on a read-only disk or not at all, with
// rows damaged or rewritten behind the store's back.
class TestStoreFile : public QObject {
    Q_OBJECT
private slots:
    // Held by another process's write when the program starts, the store opens on a later
    // operation (a screen's retry) once the other has let go, and is then the store.
    void aStoreBusyAtStartOpensOnceFree()
    {
        QTemporaryDir dir;
        {
            // The scope destroys this app before the second connection takes its lock, so the file
            // exists with p1 in it and the app under test has to open it afresh.
            fb::App first(fb::FirebaseOptions{}, dir.path());
            first.setCurrentUserId(QStringLiteral("u1"));
            waitForTask(Firestore::instance(&first)->doc(QStringLiteral("properties/p1")).set(json(R"({"ownerId":"u1","n":1})")));
        }
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath(Firestore::databaseFileName())).constData(), &other), SQLITE_OK);
        // Closes the connection even when a check below returns early. It is declared before the
        // app, so it runs after the app is destroyed.
        const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write having to follow. It
        // is held until the ROLLBACK below, which leaves the data as it was.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        fb::App app(fb::FirebaseOptions{}, dir.path());
        app.setCurrentUserId(QStringLiteral("u1"));
        Firestore *db = Firestore::instance(&app);
        // The instance is handed out although opening failed; the error is kept with it, and
        // operations report it as unavailable.
        QVERIFY(openErrorOf(db));
        QVERIFY2(errorText(*openErrorOf(db)).contains(QStringLiteral("locked")), qPrintable(errorText(*openErrorOf(db))));
        QCOMPARE(failureCode(db->doc(QStringLiteral("properties/p1")).get()), QStringLiteral("unavailable"));

        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        // Retried as a pull to refresh would, until the store answers.
        std::optional<DocumentSnapshot> read;
        // Each try issues a new read, since it is a later operation that makes the store open. A
        // refusal is swallowed and leaves read empty, so the wait goes on, for 15 seconds at most,
        // with events processed between tries.
        QVERIFY(QTest::qWaitFor([&] {
            try {
                read = waitForTask(db->doc(QStringLiteral("properties/p1")).get());
            } catch (const FirebaseException &) {
            }
            return read.has_value();
        }, 15000));
        QVERIFY(read->get(QStringLiteral("n")) == Value(1));
        // Opening late also clears the kept error. The write, the listener and the operator's
        // rights below then go through the same db pointer that was obtained while the file was
        // locked.
        QVERIFY(!openErrorOf(db));
        waitForTask(db->doc(QStringLiteral("properties/p2")).set(json(R"({"ownerId":"u1","n":2})")));
        // Starts at -1 so that an empty first snapshot, which would set 0, differs from none
        // having arrived. The expected 2 is p1 from the first app plus p2 written just above.
        int seen = -1;
        Subscription sub = db->collection(QStringLiteral("properties"))
                               .where("ownerId", Op::isEqualTo, "u1")
                               .snapshots()
                               .listen([&](const QuerySnapshot &s) { seen = s.size(); });
        QTRY_COMPARE(seen, 2);
        // The operator's writes reach the store it became.
        waitForTask(fb::local::writeRights(&app, QStringLiteral("u1"), fb::local::Rights::Admin));
        QVERIFY(waitForTask(db->doc(QStringLiteral("users/u1")).get()).get(QStringLiteral("isAdmin")) == Value(true));
    }

    // On a disk that turned read-only the records are still read; a write fails with a text
    // that says why.
    void aStoreOnAReadOnlyDiskIsRead()
    {
        ScratchMount disk;
        if (!disk.mounted())
            QSKIP("no right to mount a file system of the test's own");
        // The data folder lies inside the scratch mount, so the remount affects the store's files
        // and nothing else of the test.
        const QString dataDir = disk.filePath(QStringLiteral("data"));
        {
            fb::App first(fb::FirebaseOptions{}, dataDir);
            first.setCurrentUserId(QStringLiteral("u1"));
            waitForTask(Firestore::instance(&first)->doc(QStringLiteral("properties/p1")).set(json(R"({"ownerId":"u1","n":1})")));
        }
        // The remount comes after the first app is gone: the file has to be created and filled
        // while the disk still takes writes.
        QVERIFY(disk.remountReadOnly());
        fb::App app(fb::FirebaseOptions{}, dataDir);
        app.setCurrentUserId(QStringLiteral("u1"));
        Firestore *db = Firestore::instance(&app);
        // The text is built even when the check passes, hence the conditional, which avoids
        // dereferencing an empty error.
        QVERIFY2(!openErrorOf(db), qPrintable(openErrorOf(db) ? errorText(*openErrorOf(db)) : QString()));
        QVERIFY(waitForTask(db->doc(QStringLiteral("properties/p1")).get()).get(QStringLiteral("n")) == Value(1));
        QCOMPARE(waitForTask(db->collection(QStringLiteral("properties")).where("ownerId", Op::isEqualTo, "u1").get()).size(), 1);
        try {
            waitForTask(db->doc(QStringLiteral("properties/p3")).set(json(R"({"ownerId":"u1","n":3})")));
            QFAIL("a write on a read-only disk succeeded");
        } catch (const FirebaseException &e) {
            // The message has to carry SQLite's own word for the cause, not merely report that the
            // write failed.
            QVERIFY2(e.message().contains(QLatin1String("readonly")), qPrintable(e.message()));
        }
    }

    void aStoreThatCannotBeOpenedFailsEachOperation_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("not a database") << false;
        QTest::newRow("a folder") << true;
    }

    // Its operations fail with the opening's error, its listeners get that error, and the damaged
    // file stays as it was.
    void aStoreThatCannotBeOpenedFailsEachOperation()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString file = dir.filePath(Firestore::databaseFileName());
        // 24 bytes repeated 400 times make 9600, and they do not start with SQLite's file header,
        // so SQLite rejects the file as no database instead of treating it as a new, empty one.
        const QByteArray bytes = QByteArray("not a store, just bytes ").repeated(400);
        if (folder) {
            // A folder under the database's name makes the opening itself fail, whereas the file
            // of stray bytes can be opened and is refused on its content.
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(bytes);
        }
        fb::App app(fb::FirebaseOptions{}, dir.path());
        app.setCurrentUserId(QStringLiteral("u1"));
        Firestore *db = Firestore::instance(&app);
        QVERIFY(openErrorOf(db));
        QCOMPARE(openErrorOf(db)->code(), QStringLiteral("unavailable"));
        // A failed opening does not lead to a second instance: asking again yields the same
        // object, with its error.
        QCOMPARE(Firestore::instance(&app), db);
        QCOMPARE(failureCode(db->doc(QStringLiteral("properties/p1")).get()), QStringLiteral("unavailable"));
        QCOMPARE(failureCode(db->doc(QStringLiteral("properties/p1")).set(json(R"({"ownerId":"u1"})"))), QStringLiteral("unavailable"));
        QCOMPARE(failureCode(db->collection(QStringLiteral("properties")).where("ownerId", Op::isEqualTo, "u1").get()),
                 QStringLiteral("unavailable"));
        QStringList errors;
        Subscription sub = db->collection(QStringLiteral("properties"))
                               .where("ownerId", Op::isEqualTo, "u1")
                               .snapshots()
                               .listen([](const QuerySnapshot &) {}, [&](std::exception_ptr e) { errors << errorText(e); });
        // Directly after listen() nothing may have been reported: the error arrives later, through
        // the event loop, so a caller has its subscription in hand before its error handler runs.
        // It must then come exactly once by the time the count is checked.
        QVERIFY(errors.isEmpty());
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), errorText(*openErrorOf(db)));
        if (folder) {
            QVERIFY(QFileInfo(file).isDir());
        } else {
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // Compares the whole content: opening and the failed operations above must not have
            // rewritten or replaced a file that could still be of use to its owner.
            QCOMPARE(kept.readAll(), bytes);
        }
    }

    void malformedStoredValuesFailClearly_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("cut short") << QByteArray("{\"ownerId\":\"u1\",\"title\":\"Vi");
        QTest::newRow("not json") << QByteArray("\xff\xfe garbage");
        QTest::newRow("not a map") << QByteArray("[1,2,3]");
        // The brackets balance and the map is closed, so depth alone is what can make this value
        // fail. It must end in an error like the others, not exhaust the stack.
        QTest::newRow("nested a hundred thousand deep") << (QByteArray(R"({"ownerId":"u1","a":)") + QByteArray(100000, '\x5b')
                                                             + QByteArray(100000, '\x5d') + "}");
    }

    void malformedStoredValuesFailClearly()
    {
        QFETCH(QByteArray, stored);
        StoreFixture f;
        waitForTask(f.db->doc("properties/x").set(json(R"({"ownerId":"u1","title":"ok"})")));
        corruptRow(f.databaseFile(), "properties", "x", stored.toStdString());
        QCOMPARE(failureCode(f.db->doc("properties/x").get()), QStringLiteral("data-loss"));
        // The batched read has to report the same code as the single read, although it fetches the
        // document by another path.
        QCOMPARE(failureCode(fb::getAll(f.db, {f.db->doc("properties/x")})), QStringLiteral("data-loss"));
        // The owner filter still finds the row although its text no longer decodes, so the query
        // succeeds with one document. The error is put off until data() is called, and it names
        // the document so that the damaged row can be found.
        QuerySnapshot all = waitForTask(f.db->collection("properties").where("ownerId", Op::isEqualTo, "u1").get());
        QCOMPARE(all.size(), 1);
        try {
            all.docs().front().data();
            QFAIL("no error");
        } catch (const FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("data-loss"));
            QVERIFY(e.message().contains("properties/x"));
        }
    }

    // Shares the rows of the test above, so a new kind of damage added there is tried here too.
    void damagedDocumentFailsOnlyItself_data() { malformedStoredValuesFailClearly_data(); }

    void damagedDocumentFailsOnlyItself()
    {
        QFETCH(QByteArray, stored);
        StoreFixture f;
        auto c = f.db->collection("documents");
        waitForTask(c.doc("x").set(json(R"({"ownerId":"u1","type":"receipt","createdAt":3})")));
        waitForTask(c.doc("y").set(json(R"({"ownerId":"u1","type":"receipt","createdAt":1})")));
        waitForTask(c.doc("z").set(json(R"({"ownerId":"u1","type":"lease","createdAt":2})")));
        corruptRow(f.databaseFile(), "documents", "x", stored.toStdString());
        const Query mine = c.where("ownerId", Op::isEqualTo, "u1");
        // Ordered by the owner alone, the damaged one comes after the others for its reader to report.
        QCOMPARE(idsOf(waitForTask(mine.orderBy("createdAt", true).get())), (QStringList{"z", "y", "x"}));
        // A filter on a field inside the text cannot match a document that does not decode, so x
        // drops out although it was stored as a receipt, and only y is left.
        QCOMPARE(idsOf(waitForTask(mine.where("type", Op::isEqualTo, "receipt").get())), QStringList{"y"});
        QCOMPARE(idsOf(waitForTask(mine.where("type", Op::isEqualTo, "receipt").orderBy("createdAt").get())), QStringList{"y"});
        // Only y with 1 and z with 2 count: both exceed 0, giving 2, and the sum below is 1 + 2 =
        // 3. The 3 that x held before the damage is in neither.
        QCOMPARE(waitForTask(mine.where("createdAt", Op::isGreaterThan, 0).count()), qint64(2));
        QCOMPARE(waitForTask(mine.sum("createdAt")), 3.0);
        QCOMPARE(failureCode(c.doc("x").get()), QStringLiteral("data-loss"));

        QList<QStringList> seen;
        bool failed = false;
        Subscription sub = mine.where("type", Op::isEqualTo, "receipt").orderBy("createdAt", true).snapshots().listen(
            [&](const QuerySnapshot &snap) { seen << idsOf(snap); }, [&](std::exception_ptr) { failed = true; });
        // Lets the first snapshot, with y alone, be delivered before w is written; otherwise the
        // two states could arrive as one. In descending order w with 9 then precedes y with 1, and
        // the damaged x must not trigger the error handler.
        drainEvents();
        waitForTask(c.doc("w").set(json(R"({"ownerId":"u1","type":"receipt","createdAt":9})")));
        drainEvents();
        QVERIFY(!failed);
        QCOMPARE(seen, (QList<QStringList>{{"y"}, {"w", "y"}}));
    }

    // A row read once and then rewritten by another writer of the file (same version number) is read
    // anew, not served from what the first read decoded.
    void rowRewrittenBehindTheStoreIsReadAnew()
    {
        StoreFixture f;
        auto c = f.db->collection("documents");
        waitForTask(c.doc("x").set(json(R"({"ownerId":"u1","type":"receipt","createdAt":3})")));
        const Query mine = c.where("ownerId", Op::isEqualTo, "u1").orderBy("createdAt", true);
        QuerySnapshot before = waitForTask(mine.get());
        QVERIFY(before.docs().front().get("type") == Value("receipt"));

        // This text is valid JSON. Since only the data column is rewritten, the row's version
        // number stays put, and a reader that relied on the version alone would still answer
        // receipt.
        corruptRow(f.databaseFile(), "documents", "x", R"({"ownerId":"u1","type":"lease","createdAt":3})");
        QuerySnapshot after = waitForTask(mine.get());
        QVERIFY(after.docs().front().get("type") == Value("lease"));
        // The first snapshot keeps what it read.
        QVERIFY(before.docs().front().get("type") == Value("receipt"));

        // Now the rewrite is unreadable: the query still lists x, but decoding must fail instead
        // of falling back on the lease or receipt decoded earlier.
        corruptRow(f.databaseFile(), "documents", "x", "{not json");
        QuerySnapshot damaged = waitForTask(mine.get());
        QCOMPARE(idsOf(damaged), QStringList{"x"});
        bool refused = false;
        try {
            damaged.docs().front().data();
        } catch (const FirebaseException &e) {
            refused = e.code() == QLatin1String("data-loss");
        }
        QVERIFY(refused);
    }

    void storeFileIsInTheDataFolderInWalMode()
    {
        StoreFixture f;
        waitForTask(f.db->doc("properties/t").set(json(R"({"ownerId":"u1"})")));
        QVERIFY(QFileInfo::exists(f.databaseFile()));
        // A second connection can ask because WAL mode is recorded in the database file itself,
        // not just in the connection that chose it.
        sqlite3 *db = nullptr;
        QVERIFY(sqlite3_open(f.databaseFile().toUtf8().constData(), &db) == SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), QByteArray("wal"));
        sqlite3_finalize(s);
        // An owner's query walks the owner index, not the whole collection.
        sqlite3_prepare_v2(db,
                           "EXPLAIN QUERY PLAN SELECT id FROM documents WHERE collection = 'payments' AND owner = 'u1'"
                           " ORDER BY json_extract(data, '$.paidAt') DESC",
                           -1, &s, nullptr);
        // EXPLAIN QUERY PLAN yields rows describing the plan without running the query, so no
        // payments are needed. Column 3 is the readable detail, and the rows are joined because
        // the index may be named in any of them.
        QByteArray plan;
        while (sqlite3_step(s) == SQLITE_ROW)
            plan += reinterpret_cast<const char *>(sqlite3_column_text(s, 3));
        sqlite3_finalize(s);
        sqlite3_close(db);
        QVERIFY2(plan.contains("documents_by_owner (collection=? AND owner=?)"), plan.constData());
    }
};

QTEST_MAIN(TestStoreFile)
#include "tst_store_file.moc"
