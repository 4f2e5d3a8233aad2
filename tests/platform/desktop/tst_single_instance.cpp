/*
 * Tests that one folder admits one running instance, with both instances living in the same
 * process. The first SingleInstance on a folder is the one that runs; a later one is refused, and
 * its constructor sends the first a request to come forward, with a link if it has one. The first
 * receives this through its event loop, so the tests build the second in an inner scope and then
 * wait on a signal spy. Folders that cannot be written are made with a plain file or a
 * ScratchMount, and must be reported as a problem without breaking this exchange.
 */
#include "platform/desktop/single_instance.h"
#include "support/scratch_mount.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void laterInstanceIsRefusedAndRaisesTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.isFirst());
        QVERIFY(QFileInfo::exists(dir.filePath(SingleInstance::lockFileName())));
        // The spy is connected before the second instance exists, so that no signal can be missed.
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.isFirst());
        }
        // wait() needs a signal that arrives after it starts. The first instance hears of the
        // second once its event loop runs, even though the second is already destroyed by then.
        QVERIFY(raised.wait());
        QCOMPARE(raised.count(), 1);
        QVERIFY(first.folderProblem().isEmpty());
    }

    // A folder where no lock file can be made is not another instance: the program runs on it,
    // told which folder and why; a later instance on it still finds the first.
    void aFolderThatCannotBeWrittenIsNamedNotTakenForAnInstance_data()
    {
        // kind selects how the folder is spoiled, cause is a piece of the readable text, and
        // causeKind is the fixed word reported in problem().
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("causeKind");
        QTest::newRow("under a file") << "file" << "cannot be created" << "notCreated";
        QTest::newRow("read-only disk") << "read-only" << "Read-only file system" << "readOnly";
        QTest::newRow("full disk") << "full" << "No space left on device" << "full";
        QTest::newRow("read-only disk, lock of a killed instance left") << "read-only, lock left" << "Read-only file system"
                                                                        << "readOnly";
    }
    void aFolderThatCannotBeWrittenIsNamedNotTakenForAnInstance()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QFETCH(QString, causeKind);
        QTemporaryDir dir;
        ScratchMount disk(QStringLiteral("256k"));
        // For the first row "plain" is made as a file, so no folder can be created below it.
        QString folder = dir.filePath(QStringLiteral("plain/data"));
        if (kind == QLatin1String("file")) {
            QFile plain(dir.filePath(QStringLiteral("plain")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        } else {
            // Mounting needs rights that many machines do not give; the row with the plain file
            // runs even so.
            if (!disk.mounted())
                QSKIP("no right to mount a file system of the test's own");
            folder = disk.filePath(QStringLiteral("data"));
            QVERIFY(QDir().mkpath(folder));
            if (kind.endsWith(QLatin1String("lock left"))) {
                // As the lock file of a process that was killed: its process id is no one's.
                QFile lock(QDir(folder).absoluteFilePath(SingleInstance::lockFileName()));
                QVERIFY(lock.open(QIODevice::WriteOnly));
                // The lines are a process id, a program name and this machine's host name. Linux
                // process ids end at 4194304, so 999999999 cannot belong to a running process; the
                // host name marks the lock as made here.
                lock.write("999999999\nzelvo512\n" + QSysInfo::machineHostName().toUtf8() + "\n");
            }
            // Comes last, because the folder and the left lock can no longer be written once the
            // disk is full or read-only.
            QVERIFY(kind == QLatin1String("full") ? disk.fill() : disk.remountReadOnly());
        }
        SingleInstance first(folder);
        QVERIFY(first.isFirst());
        QVERIFY2(first.folderProblem().contains(QDir(folder).absolutePath()) && first.folderProblem().contains(cause),
                 qPrintable(first.folderProblem()));
        QVERIFY(first.problem());
        QCOMPARE(first.problem()->folder, QDir(folder).absolutePath());
        QCOMPARE(first.problem()->cause, causeKind);
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        {
            // With no lock file to be made in the folder, the second instance must still be
            // recognised as the later one and reach the first.
            SingleInstance second(folder);
            QVERIFY(!second.isFirst());
        }
        QVERIFY(raised.wait());
    }

    // The link a later instance was started for reaches the running one; nothing else is read.
    void aLaterInstanceHandsOverItsLink_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("delivered");
        // The accented letter takes two bytes in UTF-8, so the row also checks that the text is
        // encoded and decoded alike.
        QTest::newRow("link") << "zelvo://auth/action?mode=verifyEmail&oobCode=Zoé" << true;
        QTest::newRow("nothing") << "" << false;
        // Each "a" is one byte, so this message is exactly one byte over the limit.
        QTest::newRow("too long") << QString(SingleInstance::kMaxMessageBytes + 1, QLatin1Char('a')) << false;
    }
    void aLaterInstanceHandsOverItsLink()
    {
        QFETCH(QString, message);
        QFETCH(bool, delivered);
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        {
            SingleInstance second(dir.path(), nullptr, message);
            QVERIFY(!second.isFirst());
            // True in all three rows: it tells that the first instance was reached, not that a
            // message was accepted.
            QVERIFY(second.handedOver());
        }
        QVERIFY(raised.wait());
        // The request to come forward may arrive before the message. The extra 50 ms let a message
        // that should not be delivered show up and fail the count.
        QTest::qWait(50);
        QCOMPARE(received.count(), delivered ? 1 : 0);
        if (delivered)
            QCOMPARE(received.first().first().toString(), message);
    }

    void folderIsFreeOnceTheFirstHasGone()
    {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.isFirst());
        }
        // The same folder is free again because the first instance gave it up in its destructor,
        // at the end of the scope above.
        SingleInstance next(dir.path());
        QVERIFY(next.isFirst());
    }

    void anotherFolderIsAnotherApplication()
    {
        QTemporaryDir a, b;
        // Both are alive at once; being first is decided for each folder, not for the whole
        // machine.
        SingleInstance first(a.path());
        SingleInstance other(b.path());
        QVERIFY(first.isFirst());
        QVERIFY(other.isFirst());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
