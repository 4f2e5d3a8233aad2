#include "platform/desktop/temporary_folder.h"
#include "platform/desktop/uuid_v4.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QMap>
#include <QTest>
#include <unistd.h>

class TestUuidAndTemporaryFolder : public QObject {
    Q_OBJECT
private slots:
    void uuidsAreCanonicalVersion4()
    {
        static const QRegularExpression canonical(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString id = newUuidV4();
            QCOMPARE(id.size(), 36);
            QVERIFY2(canonical.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 500);
    }

    void theTemporaryFolderIsAWritableFolder()
    {
        const QString folder = temporaryFolder();
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(folder).isAbsolute());
        QFile probe(QDir(folder).filePath(newUuidV4()));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        probe.remove();
    }

    // --- Clearing the application's temporary folder --------------------------------------------

    void clearingDeletesTheApplicationFolderOnly()
    {
        QTemporaryDir root;
        qputenv("TMPDIR", root.path().toUtf8());
        const QString own = applicationTemporaryFolder();
        QCOMPARE(QFileInfo(own).absolutePath(), QFileInfo(root.path()).absoluteFilePath());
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
        QVERIFY(QFile::link(outside.path(), root.filePath(QStringLiteral("zelvo512"))));
        const QMap<QString, QString> paths = {
            {"empty", QString()},
            {"root", root.path()},
            {"relative", QStringLiteral("sub")},
            {"outside", outside.path()},
            {"link", applicationTemporaryFolder()},
            {"file", root.filePath(QStringLiteral("plain-file"))},
            {"deeper", root.filePath(QStringLiteral("sub/deeper"))},
        };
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
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs the administrator");
        QTemporaryDir root;
        qputenv("TMPDIR", root.path().toUtf8());
        const QString own = applicationTemporaryFolder();
        QVERIFY(QDir().mkdir(own));
        QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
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
        QVERIFY(QDir().mkdir(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther));
        QVERIFY(ensureApplicationTemporaryFolder());
        QCOMPARE(QFileInfo(own).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        qunsetenv("TMPDIR");
    }

private:
    static bool writeFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    }
};

QTEST_MAIN(TestUuidAndTemporaryFolder)
#include "tst_uuid_and_temporary_folder.moc"
