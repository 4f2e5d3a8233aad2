#include "platform/desktop/url_launcher.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kStoredUrl = QStringLiteral("zelvo-storage://bucket/o/documents%2Fu1%2Fd1%2Fbail.pdf?alt=media");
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
        const QString stored = m_storedFile;
        const QString folder = m_dir.path();
        auto resolver = [stored, folder](const QUrl &url) -> QString {
            if (url.toString() == kStoredUrl)
                return stored;
            if (url.toString() == kMissingUrl)
                return folder + QStringLiteral("/gone.pdf");
            if (url.toString() == kFolderUrl)
                return folder;
            return {};
        };
        return UrlLauncher(resolver, [this, openerAccepts](const QUrl &url) {
            m_opened.append(url);
            return openerAccepts;
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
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
        QTest::newRow("javascript upper case") << "JavaScript:alert(document.cookie)";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("file on a stored name") << QUrl::fromLocalFile(m_storedFile).toString();
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("plain path") << "/etc/passwd";
        QTest::newRow("ftp") << "ftp://example.com/file";
        QTest::newRow("mailto") << "mailto:someone@example.com";
        QTest::newRow("custom handler") << "ms-settings:privacy";
        QTest::newRow("http without host") << "http://";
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
        QVERIFY(!l.launch(QUrl(url)));
        try {
            l.launchOrThrow(url);
            QFAIL("no failure");
        } catch (const Exception &e) {
            QCOMPARE(e.toString(), QStringLiteral("Exception: Could not launch URL"));
        }
        QVERIFY(m_opened.isEmpty());
    }

    void foldersOfTheExportsOpenInTheFileManager()
    {
        QTemporaryDir allowed, other;
        QVERIFY(QDir().mkpath(allowed.filePath(QStringLiteral("zelvo512_exportAB12"))));
        QFile file(allowed.filePath(QStringLiteral("zelvo512_exportAB12/report.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::link(other.path(), allowed.filePath(QStringLiteral("escape"))));
        UrlLauncher l = launcher();
        l.setAllowedFolders({allowed.path()});
        const QUrl folder = QUrl::fromLocalFile(allowed.filePath(QStringLiteral("zelvo512_exportAB12")));
        QVERIFY(l.launch(folder));
        QCOMPARE(m_opened, QList<QUrl>{folder});
        QVERIFY(l.canLaunch(QUrl::fromLocalFile(allowed.path())));
        // Files would be run by their handler; other folders are not ours.
        QVERIFY(!l.canLaunch(QUrl::fromLocalFile(file.fileName())));
        QVERIFY(!l.canLaunch(QUrl::fromLocalFile(other.path())));
        QVERIFY(!l.canLaunch(QUrl::fromLocalFile(allowed.filePath(QStringLiteral("escape")))));
        QVERIFY(!l.canLaunch(QUrl(QStringLiteral("file://host") + allowed.path())));
        QVERIFY(!launcher().canLaunch(folder));
    }

    void webAddressesOpenAsGiven_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("https with query") << "https://example.com/videos/intro?t=12&lang=fr";
        QTest::newRow("http") << "http://example.com";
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
        l.launchOrThrow(url);
        QCOMPARE(m_opened, QList<QUrl>{QUrl(url)});
    }

    void aStoredObjectOpensAsItsLocalFile()
    {
        UrlLauncher l = launcher();
        QVERIFY(l.canLaunch(QUrl(kStoredUrl)));
        QVERIFY(l.launch(QUrl(kStoredUrl)));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_storedFile)});
    }

    void theAnswerOfTheOpenIsNotUsed()
    {
        UrlLauncher l = launcher(false);
        l.launchOrThrow(QStringLiteral("https://example.com"));
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(!l.launch(QUrl(QStringLiteral("https://example.com"))));
    }

    void theInstalledResolverServesLaunchersMadeBeforeIt()
    {
        UrlLauncher l(StorageUrlResolver{}, [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
        QVERIFY(!l.canLaunch(QUrl(kStoredUrl))); // nothing installed: every URL resolves to nothing
        const QString stored = m_storedFile;
        setStorageUrlResolver([stored](const QUrl &url) { return url.toString() == kStoredUrl ? stored : QString(); });
        QVERIFY(l.launch(QUrl(kStoredUrl)));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_storedFile)});
    }
};

QTEST_MAIN(TestUrlLauncher)
#include "tst_url_launcher.moc"
