// The start-up's log, on a store that opens and on one that does not.
#include "app/app_startup.h"
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"
#include "platform/log.h"
#include "support/test_keychains.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestAppStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<MemoryKeychain>()); }
    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }
    void cleanup() { fb::App::resetDefaultApp(); }

    // A store that fails at start ends the block: its error line stands alone, no sign-in step
    // follows it, and the rest of the start goes on.
    void theFirebaseBlockOnAStore_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opens") << true;
        QTest::newRow("cannot be opened") << false;
    }
    void theFirebaseBlockOnAStore()
    {
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        if (!opens)
            QVERIFY(QDir().mkpath(QDir(dataDir).absoluteFilePath(fb::Firestore::databaseFileName())));
        LogCapture log;
        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        // The state stream's first event comes on a later turn; the other case gives it as long.
        const QString loggedOut = QStringLiteral("ℹ️ Firebase Auth: Auth state changed - User logged out");
        if (opens)
            QTRY_VERIFY(log.contains(loggedOut));
        else
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
        QStringList block;
        for (const QString &line : log.lines())
            if (line.contains(QLatin1String("Firebase")) || line.contains(QLatin1String("Firestore")))
                block << line;
        if (opens) {
            QCOMPARE(block, (QStringList{QStringLiteral("✅ Firestore persistence enabled"),
                                         QStringLiteral("ℹ️ Firebase Auth: No persisted user session found"),
                                         QStringLiteral("ℹ️ Firebase Auth: Auth state changed - User logged out")}));
        } else {
            QCOMPARE(block.size(), 1);
            QVERIFY2(block.first().startsWith(QStringLiteral("❌ Firebase initialization error: ")), qPrintable(block.first()));
        }
    }
};

QTEST_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
