/*
 * Kills a separate writer process while it is storing documents, then opens the folder it left and
 * checks what survived. The writer prints a step number per line, and the last number read is the
 * least the store must still hold. The store's own reads come first; then a plain SQLite
 * connection checks the same file's integrity.
 */
#include "store_fixture.h"

#include <QProcess>
#include <sqlite3.h>

using namespace fb;

class TestStoreCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLosesNoCommitAndLeavesNothingHalfWritten_data()
    {
        QTest::addColumn<int>("killAfter");
        QTest::newRow("at the first commit") << 1;
        QTest::newRow("early") << 25;
        QTest::newRow("in full stream") << 300;
    }
    void killedWriterLosesNoCommitAndLeavesNothingHalfWritten()
    {
        QFETCH(int, killAfter);
        QTemporaryDir dir;
        QProcess child;
        child.start(QStringLiteral(ZELVO_BINARY_DIR "/tests/child_store_writer"), {dir.path()});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        qint64 lastPrinted = -1;
        int lines = 0;
        // Lines already buffered are looked for before waiting, since a wait needs new output to
        // return. The inner loop drains what has arrived, so more than killAfter lines may be read
        // before the kill.
        while (lines < killAfter) {
            if (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(10000), "the writer stopped writing");
            while (child.canReadLine()) {
                lastPrinted = child.readLine().trimmed().toLongLong();
                ++lines;
            }
        }
        child.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(child.waitForFinished(5000));

        fb::App app(FirebaseOptions{}, dir.path());
        app.setCurrentUserId(QStringLiteral("writer"));
        Firestore *db = Firestore::instance(&app);
        DocumentSnapshot progress = waitForTask(db->doc("documents/progress").get());
        QVERIFY(progress.exists());
        const qint64 last = progress.get("last").get<qint64>();
        // The writer may have committed further steps whose lines were not read before the kill,
        // so the stored number may be ahead of the printed one but not behind it.
        QVERIFY2(last >= lastPrinted, qPrintable(QStringLiteral("%1 < %2").arg(last).arg(lastPrinted)));
        // Every step up to the last committed one is there, and nothing of a later step.
        QuerySnapshot items = waitForTask(db->collection("payments").where("ownerId", Op::isEqualTo, "writer").get());
        // Steps count from 0: with last at 24, 25 payments must be there.
        QCOMPARE(qint64(items.size()), last + 1);
        QCOMPARE(items.docs().back().get("n").get<qint64>(), last);
        QCOMPARE(items.docs().back().get("payload").get<std::string>().size(), size_t(2048));
        // A transaction's two documents always agree.
        DocumentSnapshot a = waitForTask(db->doc("documents/pairA").get());
        DocumentSnapshot b = waitForTask(db->doc("documents/pairB").get());
        QCOMPARE(a.exists(), b.exists());
        if (a.exists())
            QVERIFY(a.get("last") == b.get("last"));

        sqlite3 *raw = nullptr;
        QVERIFY(sqlite3_open(dir.filePath(Firestore::databaseFileName()).toUtf8().constData(), &raw) == SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), QByteArray("ok"));
        sqlite3_finalize(s);
        sqlite3_close(raw);
    }
};

QTEST_MAIN(TestStoreCrash)
#include "tst_store_crash.moc"
