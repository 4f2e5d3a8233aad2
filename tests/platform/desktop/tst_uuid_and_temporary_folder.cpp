/*
 * Checks that newUuidV4 gives distinct, canonical identifiers, and that the functions around the
 * application's temporary folder touch only what belongs to it. Tests that need an application
 * folder of their own point TMPDIR at a fresh QTemporaryDir first, because
 * applicationTemporaryFolder derives its path from that root. They then lay out files, links,
 * locks or foreign folders, call a clearing or creating function, and look both at its result and
 * at what is left on disk. Child processes stand for other running programs, since whether an
 * export may be cleared depends on a live process holding its lock.
 */
#include "platform/desktop/temporary_folder.h"
#include "platform/desktop/uuid_v4.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <unistd.h>

class TestUuidAndTemporaryFolder : public QObject {
    Q_OBJECT
private slots:
    void uuidsAreCanonicalVersion4()
    {
        // 8+4+4+4+12 hex digits and four hyphens make 36 characters. The fixed 4 is the version
        // digit; [89ab] is the digit whose top two bits are 10, the variant. Upper-case digits do
        // not match.
        static const QRegularExpression canonical(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString id = newUuidV4();
            // Not implied by the pattern: its $ also matches before a final newline, so a
            // 37-character id ending in one would pass the match alone.
            QCOMPARE(id.size(), 36);
            QVERIFY2(canonical.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // The set drops duplicates, so it holds 500 entries only if no two ids were equal.
        QCOMPARE(seen.size(), 500);
    }

    void theTemporaryFolderIsAWritableFolder()
    {
        const QString folder = temporaryFolder();
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(folder).isAbsolute());
        // TMPDIR is not redirected here, so the probe lands in the real temporary folder; a new
        // UUID as its name keeps it from opening a file that is already there.
        QFile probe(QDir(folder).filePath(newUuidV4()));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        probe.remove();
    }

    // --- Clearing the application's temporary folder --------------------------------------------

    void clearingDeletesTheApplicationFolderOnly()
    {
        QTemporaryDir root;
        // Set before a path is asked for: a path taken earlier would lie in the machine's real
        // temporary folder, and this test deletes it.
        qputenv("TMPDIR", root.path().toUtf8());
        const QString own = applicationTemporaryFolder();
        // The application's folder is a direct child of the root, not the root itself and not
        // deeper.
        QCOMPARE(QFileInfo(own).absolutePath(), QFileInfo(root.path()).absoluteFilePath());
        // Comes before mkpath, which would otherwise create the folder itself on the way to
        // images/a and leave this function untested.
        QVERIFY(ensureApplicationTemporaryFolder());
        QVERIFY(QDir().mkpath(own + QStringLiteral("/images/a")));
        QVERIFY(writeFile(own + QStringLiteral("/images/a/x.png")));
        QVERIFY(writeFile(root.filePath(QStringLiteral("other-program.txt"))));
        // A link inside the folder is removed as a link; what it points to stays.
        QTemporaryDir elsewhere;
        QVERIFY(writeFile(elsewhere.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(QFile::link(elsewhere.path(), own + QStringLiteral("/link")));

        QVERIFY(deleteTemporaryFolder(own));
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("other-program.txt"))));
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep.txt"))));
        // Already gone: cleared.
        QVERIFY(deleteTemporaryFolder(own));
        qunsetenv("TMPDIR");
    }

    // Rows carry a key instead of a path, since the temporary folders exist only while the test
    // function runs. A key absent from the map there would give an empty path and silently repeat
    // the "empty" row.
    void clearingRefusesWhatIsNotTheApplicationFolder_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("empty") << "empty";
        QTest::newRow("the temporary root") << "root";
        QTest::newRow("relative") << "relative";
        QTest::newRow("outside the root") << "outside";
        QTest::newRow("a link in the root") << "link";
        QTest::newRow("a file") << "file";
        QTest::newRow("deeper in the root") << "deeper";
    }
    void clearingRefusesWhatIsNotTheApplicationFolder()
    {
        QFETCH(QString, which);
        QTemporaryDir root, outside;
        qputenv("TMPDIR", root.path().toUtf8());
        QVERIFY(writeFile(root.filePath(QStringLiteral("sub/deeper/keep.txt"))));
        QVERIFY(writeFile(outside.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(writeFile(root.filePath(QStringLiteral("plain-file"))));
        // The link's name is written out here, while the "link" row asks
        // applicationTemporaryFolder() for its path; the two must agree or that row would meet no
        // link at all.
        QVERIFY(QFile::link(outside.path(), root.filePath(QStringLiteral("zelvo512"))));
        // Built after TMPDIR is set, because the "link" entry depends on it. "sub" does exist
        // under the root, but as a relative path it is resolved against the current directory.
        const QMap<QString, QString> paths = {
            {"empty", QString()},
            {"root", root.path()},
            {"relative", QStringLiteral("sub")},
            {"outside", outside.path()},
            {"link", applicationTemporaryFolder()},
            {"file", root.filePath(QStringLiteral("plain-file"))},
            {"deeper", root.filePath(QStringLiteral("sub/deeper"))},
        };
        // A false result alone would not show that nothing was lost, so the files behind the
        // "deeper", "outside", "link" and "file" rows are looked for afterwards.
        QVERIFY(!deleteTemporaryFolder(paths.value(which)));
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("sub/deeper/keep.txt"))));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("plain-file"))));
        // Nor is anything created through the link.
        QVERIFY(!ensureApplicationTemporaryFolder());
        qunsetenv("TMPDIR");
    }

    // Made by another user of the computer, the folder could be read or swapped by them: refused.
    void aFolderOfAnotherUserIsRefused()
    {
        // Only the administrator may give a file away with chown, so the test is skipped for other
        // users.
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs the administrator");
        QTemporaryDir root;
        qputenv("TMPDIR", root.path().toUtf8());
        const QString own = applicationTemporaryFolder();
        QVERIFY(QDir().mkdir(own));
        // An id other than 0, the one this test runs under, makes the folder someone else's.
        QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
        // The administrator can still write here, so the refusals below come from the folder's
        // owner and not from a lack of access.
        QVERIFY(writeFile(own + QStringLiteral("/theirs.txt")));
        QVERIFY(!ensureApplicationTemporaryFolder());
        QVERIFY(!deleteTemporaryFolder(own));
        QVERIFY(QFileInfo::exists(own + QStringLiteral("/theirs.txt")));
        qunsetenv("TMPDIR");
    }

    // A folder of the user's left open by an earlier version is closed to the others.
    void anOpenFolderOfTheUserIsMadePrivate()
    {
        QTemporaryDir root;
        qputenv("TMPDIR", root.path().toUtf8());
        const QString own = applicationTemporaryFolder();
        // Full rights for the owner, read and enter for group and others: 0755 before the umask is
        // applied.
        QVERIFY(QDir().mkdir(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther));
        QVERIFY(ensureApplicationTemporaryFolder());
        // The mask keeps three bits; an empty result means that group and others cannot list the
        // folder and that others cannot enter it.
        QCOMPARE(QFileInfo(own).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        qunsetenv("TMPDIR");
    }

    // --- Export work folders ----------------------------------------------------------------------

    // At start, what no running program holds goes: a folder of an earlier version's run, one of a
    // run that was killed, a lock left without its folder. A running program's export stays (here
    // one of another process and one of this one), as does everything that is not an export work
    // folder, and nothing is reached through a link.
    void leftoverExportsAreClearedAndHeldOnesKept()
    {
        QTemporaryDir root, outside;
        qputenv("TMPDIR", root.path().toUtf8());
        QVERIFY(ensureApplicationTemporaryFolder());
        const QString own = applicationTemporaryFolder();
        // No lock file is put beside this folder, which is what marks it as an earlier version's.
        const QString earlier = own + QStringLiteral("/zelvo512_exportAbC123");
        QVERIFY(writeFile(earlier + QStringLiteral("/zelvo512_export_1.pdf")));
        QVERIFY(writeFile(own + QStringLiteral("/zelvo512_exportGone12.lock")));

        QProcess killed, running;
        // Both calls return only once the child has printed its folder, so the exports exist and
        // are held before anything is cleared.
        const QString inKilled = startHolder(killed, QStringLiteral("lea"));
        const QString inRunning = startHolder(running, QStringLiteral("ali"));
        QVERIFY(!inKilled.isEmpty() && !inRunning.isEmpty());
        killed.kill(); // SIGKILL: its lock file stays, held by no one
        QVERIFY(killed.waitForFinished(10000));
        // Confirms the setup: the lock file outlives its process, so clearing has to ask whether
        // the lock is held, not whether the file exists.
        QVERIFY(QFileInfo::exists(inKilled + QStringLiteral(".lock")));
        // Same owner as the killed child's export: this one must stay and that one go, so the
        // holder decides and not the account.
        const QString mine = createExportWorkFolder(QStringLiteral("lea"));
        QVERIFY(mine.startsWith(own + QStringLiteral("/zelvo512_export")));
        QCOMPARE(QFileInfo(mine).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        QVERIFY(writeFile(own + QStringLiteral("/images/photo.png")));
        QVERIFY(writeFile(own + QStringLiteral("/zelvo512_exportFile")));
        QVERIFY(writeFile(outside.filePath(QStringLiteral("zelvo512_export_2.pdf"))));
        QVERIFY(QFile::link(outside.path(), own + QStringLiteral("/zelvo512_exportLink")));
        // A link with a lock file beside it, as though it were a folder of an earlier run.
        QVERIFY(writeFile(own + QStringLiteral("/zelvo512_exportLink2.lock")));
        QVERIFY(QFile::link(outside.path(), own + QStringLiteral("/zelvo512_exportLink2")));

        // Two folders are counted, the earlier version's and the killed child's. The lone Gone12
        // lock is removed as well but does not add to the number.
        QCOMPARE(clearLeftoverExportWorkFolders(), 2);
        QVERIFY(!QFileInfo::exists(earlier));
        QVERIFY(!QFileInfo::exists(inKilled));
        QVERIFY(!QFileInfo::exists(inKilled + QStringLiteral(".lock")));
        QVERIFY(!QFileInfo::exists(own + QStringLiteral("/zelvo512_exportGone12.lock")));
        QVERIFY(QFileInfo::exists(inRunning + QStringLiteral("/zelvo512_export_1.pdf")));
        QVERIFY(QFileInfo(mine).isDir());
        QVERIFY(QFileInfo::exists(own + QStringLiteral("/images/photo.png")));
        QVERIFY(QFileInfo::exists(own + QStringLiteral("/zelvo512_exportFile")));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("zelvo512_export_2.pdf"))));
        // Asks about the link itself; QFileInfo::exists would follow it and report on its target.
        QVERIFY(QFileInfo(own + QStringLiteral("/zelvo512_exportLink2")).isSymLink());

        // Once the other program has ended, its export is an earlier run's.
        running.closeWriteChannel();
        QVERIFY(running.waitForFinished(10000));
        // Exit code 0 shows that the child ended by itself when its input closed, unlike the
        // killed one.
        QCOMPARE(running.exitCode(), 0);
        // One: the export the child has just let go of. This process still holds its own.
        QCOMPARE(clearLeftoverExportWorkFolders(), 1);
        QVERIFY(!QFileInfo::exists(inRunning));
        QVERIFY(QFileInfo(mine).isDir());
        QVERIFY(deleteExportWorkFoldersOf(QStringLiteral("lea")));
        qunsetenv("TMPDIR");
    }

    // The application's temporary folder itself a link: nothing is cleared through it.
    void noExportIsClearedThroughALinkedFolder()
    {
        QTemporaryDir root, outside;
        qputenv("TMPDIR", root.path().toUtf8());
        QVERIFY(writeFile(outside.filePath(QStringLiteral("zelvo512_exportAbC123/report.pdf"))));
        // The application folder is not ensured first, since the link has to take its place. The
        // folder behind it has an export's name, so only the link keeps it from being cleared.
        QVERIFY(QFile::link(outside.path(), applicationTemporaryFolder()));
        QCOMPARE(clearLeftoverExportWorkFolders(), 0);
        QVERIFY(createExportWorkFolder(QStringLiteral("lea")).isEmpty());
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("zelvo512_exportAbC123/report.pdf"))));
        qunsetenv("TMPDIR");
    }

    // An account's exports go with it; another account's stay.
    void anAccountsExportsGoWithIt()
    {
        QTemporaryDir root;
        qputenv("TMPDIR", root.path().toUtf8());
        QVERIFY(ensureApplicationTemporaryFolder());
        const QString first = createExportWorkFolder(QStringLiteral("lea"));
        const QString second = createExportWorkFolder(QStringLiteral("lea"));
        const QString others = createExportWorkFolder(QStringLiteral("ali"));
        QVERIFY(!first.isEmpty() && !second.isEmpty() && !others.isEmpty() && first != second);
        QVERIFY(writeFile(first + QStringLiteral("/zelvo512_export_1.pdf")));
        QVERIFY(writeFile(second + QStringLiteral("/zelvo512_export_2.xlsx")));
        QVERIFY(writeFile(others + QStringLiteral("/zelvo512_export_3.pdf")));
        // One already gone (the cache was cleared) is no failure.
        QVERIFY(QDir(second).removeRecursively());

        QVERIFY(deleteExportWorkFoldersOf(QStringLiteral("lea")));
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(!QFileInfo::exists(first + QStringLiteral(".lock")));
        // The lock goes even though its folder was already gone.
        QVERIFY(!QFileInfo::exists(second + QStringLiteral(".lock")));
        QVERIFY(QFileInfo::exists(others + QStringLiteral("/zelvo512_export_3.pdf")));
        // Still this run's: a start-up does not take it.
        QCOMPARE(clearLeftoverExportWorkFolders(), 0);
        QVERIFY(QFileInfo::exists(others + QStringLiteral("/zelvo512_export_3.pdf")));
        QVERIFY(deleteExportWorkFoldersOf(QStringLiteral("ali")));
        QVERIFY(!QFileInfo::exists(others));
        qunsetenv("TMPDIR");
    }

private:
    // A program that holds an export of `owner` until its input closes; the export's folder.
    static QString startHolder(QProcess &child, const QString &owner)
    {
        // The child's errors appear in the test's own output, which leaves its standard output for
        // the folder's path alone.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(ZELVO_BINARY_DIR "/tests/child_export_holder"), {owner});
        if (!child.waitForStarted(10000))
            return {};
        // Data may arrive in pieces, so this waits for a whole line. A wait that fails, by timeout
        // or because the child ended, gives an empty string, which the caller checks.
        while (!child.canReadLine())
            if (!child.waitForReadyRead(30000))
                return {};
        return QString::fromLocal8Bit(child.readLine()).trimmed();
    }

    // Creates missing parent folders, then a one-byte file. The result of mkpath is not looked at,
    // because opening the file fails without its folder.
    static bool writeFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    }
};

QTEST_MAIN(TestUuidAndTemporaryFolder)
#include "tst_uuid_and_temporary_folder.moc"
