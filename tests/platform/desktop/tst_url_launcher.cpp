/*
 * Tests which addresses UrlLauncher agrees to open and what it passes on. A launcher is built from
 * a resolver, which turns storage URLs into local paths, and an opener; here the opener records
 * into m_opened and answers as the test chose. Each address is put through canLaunch(), launch()
 * or launchOrThrow(), then m_opened shows whether and with what the opener was called. One test
 * uses the desktop's own starter with a script in place of xdg-open. The resolver installed with
 * setStorageUrlResolver() is shared by the process, so cleanup() removes it after each test.
 */
#include "platform/async/wait.h"
#include "platform/desktop/url_launcher.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kStoredUrl = QStringLiteral("zelvo-storage://bucket/o/documents%2Fu1%2Fd1%2Fbail.pdf?alt=media");
// Unlike an unknown URL, this one resolves to a path, but no file is there; the next one resolves
// to a folder. Both must be refused after resolving.
const QString kMissingUrl = QStringLiteral("zelvo-storage://bucket/o/documents%2Fu1%2Fd1%2Fgone.pdf?alt=media");
const QString kFolderUrl = QStringLiteral("zelvo-storage://bucket/o/documents%2Fu1?alt=media");
} // namespace

class TestUrlLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_storedFile;
    QList<QUrl> m_opened;

    UrlLauncher launcher(bool openerAccepts = true)
    {
        // Path and folder are copied into the resolver, while the opener holds this to record, so
        // a launcher must not outlive the test object.
        const QString stored = m_storedFile;
        const QString folder = m_dir.path();
        auto resolver = [stored, folder](const QUrl &url) -> QString {
            if (url.toString() == kStoredUrl)
                return stored;
            if (url.toString() == kMissingUrl)
                return folder + QStringLiteral("/gone.pdf");
            if (url.toString() == kFolderUrl)
                return folder;
            // An empty path means that the store does not know the URL.
            return {};
        };
        return UrlLauncher(resolver, [this, openerAccepts](const QUrl &url) {
            // Recorded before answering, so attempts that the opener turns down are counted too.
            m_opened.append(url);
            return openerAccepts;
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set once before the data functions run, as refused_data() already uses it.
        m_storedFile = m_dir.filePath(QStringLiteral("bail.pdf"));
        QFile f(m_storedFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    void init() { m_opened.clear(); }
    void cleanup() { setStorageUrlResolver({}); }

    void refused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("javascript") << "javascript:alert(1)";
        // QUrl turns schemes into lower case, so spelling them differently must not get an address
        // through.
        QTest::newRow("javascript upper case") << "JavaScript:alert(document.cookie)";
        QTest::newRow("file") << "file:///etc/passwd";
        // The same file opens when reached through its storage URL; given directly as a file URL
        // it is refused.
        QTest::newRow("file on a stored name") << QUrl::fromLocalFile(m_storedFile).toString();
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("plain path") << "/etc/passwd";
        QTest::newRow("ftp") << "ftp://example.com/file";
        QTest::newRow("mailto") << "mailto:someone@example.com";
        QTest::newRow("custom handler") << "ms-settings:privacy";
        QTest::newRow("http without host") << "http://";
        // Three slashes leave the host empty, so the rest is only a path; a web scheme without a
        // host is not enough.
        QTest::newRow("https without host") << "https:///etc/passwd";
        QTest::newRow("storage url the store does not know") << "zelvo-storage://bucket/o/other?alt=media";
        QTest::newRow("storage url of a missing file") << kMissingUrl;
        QTest::newRow("storage url of a folder") << kFolderUrl;
    }
    void refused()
    {
        QFETCH(QString, url);
        UrlLauncher l = launcher();
        QVERIFY(!l.canLaunch(QUrl(url)));
        QVERIFY(!waitForTask(l.launch(QUrl(url))));
        try {
            waitForTask(l.launchOrThrow(url));
            QFAIL("no failure");
        } catch (const Exception &e) {
            // The message does not name the address, unlike the failure for an address that was
            // accepted but that no application opened.
            QCOMPARE(e.toString(), QStringLiteral("Exception: Could not launch URL"));
        }
        // A refused address must be stopped before the opener, not merely reported as failed by
        // it.
        QVERIFY(m_opened.isEmpty());
    }

    void foldersOfTheExportsOpenInTheFileManager()
    {
        QTemporaryDir allowed, other;
        QVERIFY(QDir().mkpath(allowed.filePath(QStringLiteral("zelvo512_exportAB12"))));
        QFile file(allowed.filePath(QStringLiteral("zelvo512_exportAB12/report.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A link inside the allowed folder that leads outside. Its path starts like an allowed
        // one, so comparing the text of paths would let it through.
        QVERIFY(QFile::link(other.path(), allowed.filePath(QStringLiteral("escape"))));
        UrlLauncher l = launcher();
        l.setAllowedFolders({allowed.path()});
        const QUrl folder = QUrl::fromLocalFile(allowed.filePath(QStringLiteral("zelvo512_exportAB12")));
        QVERIFY(waitForTask(l.launch(folder)));
        QCOMPARE(m_opened, QList<QUrl>{folder});
        QVERIFY(l.canLaunch(QUrl::fromLocalFile(allowed.path())));
        // Files would be run by their handler; other folders are not ours.
        QVERIFY(!l.canLaunch(QUrl::fromLocalFile(file.fileName())));
        QVERIFY(!l.canLaunch(QUrl::fromLocalFile(other.path())));
        QVERIFY(!l.canLaunch(QUrl::fromLocalFile(allowed.filePath(QStringLiteral("escape")))));
        // The path is allowed, but the URL names a host, so it does not mean a folder of this
        // machine.
        QVERIFY(!l.canLaunch(QUrl(QStringLiteral("file://host") + allowed.path())));
        // Allowed folders belong to one launcher: a new one without them refuses the folder that
        // was just opened.
        QVERIFY(!launcher().canLaunch(folder));
    }

    void webAddressesOpenAsGiven_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("https with query") << "https://example.com/videos/intro?t=12&lang=fr";
        QTest::newRow("http") << "http://example.com";
        // Compared as QUrl on both sides, so the lower-case form of the scheme counts as
        // unchanged.
        QTest::newRow("upper-case scheme") << "HTTPS://example.com/a";
        // The cloud's file store and its emulator serve their objects at web addresses.
        QTest::newRow("cloud file store download url")
            << "https://firebasestorage.googleapis.com/v0/b/demo.appspot.com/o/documents%2Fu1%2Fd1%2Fbail%20sign%C3%A9.pdf"
               "?alt=media&token=0b6e4a52-1c9d-4f7e-9a51-3f2a1b0c8d7e";
        QTest::newRow("emulated file store download url")
            << "http://127.0.0.1:9199/v0/b/demo.appspot.com/o/documents%2Fu1%2Fd1%2Fbail.pdf?alt=media&token=t";
    }
    void webAddressesOpenAsGiven()
    {
        QFETCH(QString, url);
        UrlLauncher l = launcher();
        QVERIFY(l.canLaunch(QUrl(url)));
        // Returns without a value; success is that nothing was thrown.
        waitForTask(l.launchOrThrow(url));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(url)});
    }

    void aStoredObjectOpensAsItsLocalFile()
    {
        UrlLauncher l = launcher();
        QVERIFY(l.canLaunch(QUrl(kStoredUrl)));
        QVERIFY(waitForTask(l.launch(QUrl(kStoredUrl))));
        // The opener gets the file URL of the resolved path, since an application of the desktop
        // could not open the storage URL.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_storedFile)});
    }

    // Nothing started for the target: a failure naming it, never a silent success.
    void noApplicationStartedIsAFailureThatNamesTheTarget_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("target");
        QTest::newRow("web address") << "https://example.com/a" << "https://example.com/a";
        // The empty target is replaced in the test by the stored file's path: the failure names
        // the local file that was tried, not the storage URL.
        QTest::newRow("stored file") << kStoredUrl << "";
    }
    void noApplicationStartedIsAFailureThatNamesTheTarget()
    {
        QFETCH(QString, url);
        QFETCH(QString, target);
        if (target.isEmpty())
            target = m_storedFile;
        UrlLauncher l = launcher(false);
        QVERIFY(!waitForTask(l.launch(QUrl(url))));
        try {
            waitForTask(l.launchOrThrow(url));
            QFAIL("no failure");
        } catch (const LaunchFailure &e) {
            QCOMPARE(e.target(), target);
            QCOMPARE(e.toString(), QStringLiteral("Exception: No application could open ") + target);
        }
        // One attempt from launch() and one from launchOrThrow(); neither tries twice.
        QCOMPARE(m_opened.size(), 2);
    }

    // The desktop's opener, here a script of the test's own in the place of xdg-open.
    void theDesktopsOpenerTellsWhetherAnApplicationStarted_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("started");
        QTest::newRow("opened and returned") << "exit 0" << true;
        QTest::newRow("no application for it") << "echo 'no method available' >&2; exit 3" << false;
        QTest::newRow("the application it started failed") << "exit 4" << false;
        // The script outlives the 500 ms given to the starter, and still running at that point
        // counts as started. The full path to sleep is needed because PATH is reduced to the
        // script's folder.
        QTest::newRow("waits for the application it started") << "/bin/sleep 5" << true;
        QTest::newRow("no opener at all") << "" << false;
    }
    void theDesktopsOpenerTellsWhetherAnApplicationStarted()
    {
        QFETCH(QString, script);
        QFETCH(bool, started);
        QTemporaryDir bin;
        const QString seen = bin.filePath(QStringLiteral("seen"));
        if (!script.isEmpty()) {
            QFile opener(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            // The script saves its first argument before it runs the row's command, so the address
            // is recorded even when that command fails. printf '%s' adds no line end, which keeps
            // the comparison exact.
            opener.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + seen + "'\n" + script + "\n").toUtf8());
            opener.close();
            QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // PATH is replaced, not extended, so the machine's real xdg-open cannot be found in the
        // row without a script.
        qputenv("PATH", bin.path().toUtf8());
        UrlLauncher l(StorageUrlResolver{}, UrlLauncher::systemStarter(500));
        l.setAllowedFolders({m_dir.path()});
        const QUrl folder = QUrl::fromLocalFile(m_dir.path());
        const bool answer = waitForTask(l.launch(folder));
        // Restored before the checks, because a failing QCOMPARE leaves the function at once and
        // the later tests would run with the reduced PATH.
        qputenv("PATH", path);
        QCOMPARE(answer, started);
        if (!script.isEmpty()) {
            QFile written(seen);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // One argument: the address itself.
            QCOMPARE(QString::fromUtf8(written.readAll()), folder.toString(QUrl::FullyEncoded));
        }
    }

    void theInstalledResolverServesLaunchersMadeBeforeIt()
    {
        // An empty resolver makes the launcher use the one installed for the process.
        UrlLauncher l(StorageUrlResolver{}, [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
        QVERIFY(!l.canLaunch(QUrl(kStoredUrl))); // nothing installed: every URL resolves to nothing
        const QString stored = m_storedFile;
        // Installed after the launcher was made, and yet used by it: the lookup happens at each
        // call and not in the constructor, so the order of setting up does not matter.
        setStorageUrlResolver([stored](const QUrl &url) { return url.toString() == kStoredUrl ? stored : QString(); });
        QVERIFY(waitForTask(l.launch(QUrl(kStoredUrl))));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_storedFile)});
    }
};

QTEST_MAIN(TestUrlLauncher)
#include "tst_url_launcher.moc"
