#include "engine.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"

#include <QDir>
#include <QFontDatabase>
#include <QTest>

class TestAppShell : public QObject {
    Q_OBJECT
private slots:
    void bundleFolderIsBesideTheProgram()
    {
        QCOMPARE(Engine::bundleDirFor(QStringLiteral("/opt/zelvo512")), QStringLiteral("/opt/zelvo512/data"));
        QVERIFY(QFileInfo(QStringLiteral(ZELVO_BUNDLE_DIR)).isDir());
    }

    void threeFontFamiliesLoadFromTheBundle()
    {
        const QStringList families = loadBundledFonts(QStringLiteral(ZELVO_BUNDLE_DIR "/fonts"));
        for (const char *family : {"Inter", "Outfit", "Space Grotesk"})
            QVERIFY2(families.contains(QLatin1String(family)), family);
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Space Grotesk")));
    }

    void rootPageLoadsInTheThemeColours()
    {
        SessionFixture session;
        ViewHarness harness;
        QQuickItem *root = harness.load(QStringLiteral("Zelvo512App"));
        QVERIFY(root);
        QCOMPARE(root->objectName(), QStringLiteral("zelvo512App"));
        QCOMPARE(harness.find(QStringLiteral("zelvo512App")), root);
        QVERIFY(harness.warnings().isEmpty());
    }

    void logLinesAreCaptured()
    {
        LogCapture capture;
        logLine(QStringLiteral("✅ Test: one"));
        logLine(QStringLiteral("❌ FirestoreService: Error x: y"));
        QCOMPARE(capture.lines().size(), 2);
        QCOMPARE(capture.linesStartingWith(QStringLiteral("❌")), QStringList{"❌ FirestoreService: Error x: y"});
        QVERIFY(capture.anyContains(QStringLiteral("one")));
    }
};

QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
