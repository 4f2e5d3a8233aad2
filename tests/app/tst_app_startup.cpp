// The start-up's log, on a store that opens and on one that does not; stores busy at start named,
// then read once they open.
#include "app/app_startup.h"
#include "app/data_folder_notice.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_accounts.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"
#include "platform/log.h"
#include "support/test_keychains.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Another program's write transaction on a store file, held until `release`.
class FileHolder {
public:
    explicit FileHolder(const QString &file)
    {
        m_ok = sqlite3_open(QFile::encodeName(file).constData(), &m_db) == SQLITE_OK
               && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileHolder() { release(); }
    bool holds() const { return m_ok; }
    void release()
    {
        if (m_db)
            sqlite3_close(m_db); // the transaction ends with the connection
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};

} // namespace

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

    // A records store that another program holds at start: every list says that the records
    // cannot be read yet (never that there are none), the notice names the file and the cause,
    // and once the other lets go the lists fill, without a restart or a pull.
    void aBusyRecordsStoreIsNamedThenEveryListFills()
    {
        SessionFixture session;
        const QString email = QStringLiteral("lea@exemple.fr");
        session.createAccountWithDocument(email, QStringLiteral("Léa Martin"));
        const QString uid =
            waitForTask(session.auth()->signInWithEmailAndPassword(email, QString::fromLatin1(SessionFixture::kPassword))).user->uid;
        fb::Firestore *db = fb::Firestore::instance();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        waitForTask(db->doc(QStringLiteral("properties/p1")).set(Value::parse(
            QStringLiteral(R"({"ownerId":"%1","title":"Villa des Pins","type":"house","status":"vacant","monthlyRent":900.0,"currency":"EUR","createdAt":%2})")
                .arg(uid).arg(now).toStdString())));
        waitForTask(db->doc(QStringLiteral("tenants/t1")).set(Value::parse(
            QStringLiteral(R"({"ownerId":"%1","fullName":"Ali Kaya","phone":"","email":"","createdAt":%2})").arg(uid).arg(now).toStdString())));

        const QString dataDir = session.dataDir();
        fb::App::resetDefaultApp();
        FileHolder other(QDir(dataDir).absoluteFilePath(fb::Firestore::databaseFileName()));
        QVERIFY(other.holds());
        fb::App::initializeApp(fb::FirebaseOptions{}, dataDir);
        QVERIFY(fb::openErrorOf(fb::Firestore::instance()));
        DataFolderNotice::followStores(fb::App::defaultApp());
        const auto forget = qScopeGuard([] { DataFolderNotice::followStores(nullptr); });

        ViewHarness harness;
        waitForTask(harness.container().read(languageProvider).setLanguage(QStringLiteral("en")));
        QVERIFY(harness.load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY_WITH_TIMEOUT(harness.find(QStringLiteral("homePage")), 15000);
        const QString unreadable = QStringLiteral("The records cannot be read yet");
        const QStringList asIfEmpty{QStringLiteral("No properties found"), QStringLiteral("0 tenants found"),
                                    QStringLiteral("Erreur de chargement"), QStringLiteral("No tenants found")};
        const auto show = [&](const char *tab) {
            ViewHarness::click(harness.find(QStringLiteral("homeBarItem_") + QLatin1String(tab)));
        };
        for (const char *tab : {"dashboard", "properties", "tenants"}) {
            show(tab);
            QTRY_VERIFY2(harness.visibleTexts().contains(unreadable), qPrintable(QLatin1String(tab) + QStringLiteral(": ") + harness.visibleTexts().join(QStringLiteral(" | "))));
            // Past the store's answers to the screen's first reads.
            QTest::qWait(300);
            for (const QString &text : asIfEmpty)
                QVERIFY2(!harness.visibleTexts().contains(text), qPrintable(QLatin1String(tab) + QStringLiteral(": ") + text));
        }
        QQuickItem *banner = harness.find(QStringLiteral("dataFolderBannerText"));
        QVERIFY(banner && banner->isVisible());
        QVERIFY2(banner->property("text").toString().contains(QStringLiteral("firestore.sqlite cannot be opened (busy: another program holds it)")),
                 qPrintable(banner->property("text").toString()));

        other.release();
        // The tab on screen fills by itself, and so do the others.
        QTRY_VERIFY_WITH_TIMEOUT(harness.visibleTexts().contains(QStringLiteral("Ali Kaya")), 10000);
        QVERIFY(harness.visibleTexts().contains(QStringLiteral("1 tenant found")));
        show("properties");
        QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Villa des Pins")));
        show("dashboard");
        QTRY_VERIFY(harness.find(QStringLiteral("dashboardTopBar")) && harness.find(QStringLiteral("dashboardTopBar"))->isVisible());
        QVERIFY(!harness.visibleTexts().contains(unreadable));
        QTRY_VERIFY(!harness.find(QStringLiteral("dataFolderBanner"))->isVisible());
    }

    // An accounts file that another program holds at start signs no one in and is named, in the
    // interface language; once the other lets go, the kept sign-in comes back and the notice goes.
    void aBusyAccountsFileIsNamedThenTheKeptSignInReturns()
    {
        SessionFixture session;
        const QString email = QStringLiteral("lea@exemple.fr");
        session.createAccount(email);
        const QString uid =
            waitForTask(session.auth()->signInWithEmailAndPassword(email, QString::fromLatin1(SessionFixture::kPassword))).user->uid;
        const QString dataDir = session.dataDir();
        fb::App::resetDefaultApp();
        FileHolder other(QDir(dataDir).absoluteFilePath(fb::local::LocalAccounts::fileName()));
        QVERIFY(other.holds());
        LogCapture log;
        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        fb::Auth *auth = fb::Auth::instanceFor();
        QVERIFY(!auth->currentUser());
        QVERIFY(auth->accountsProblem());
        QCOMPARE(auth->accountsProblem()->cause, QStringLiteral("busy"));
        QVERIFY(log.anyContains(QStringLiteral("❌ Firebase initialization error: Cannot open the accounts file")));
        DataFolderNotice::followStores(fb::App::defaultApp());
        const auto forget = qScopeGuard([] { DataFolderNotice::followStores(nullptr); });
        QVERIFY(DataFolderNotice::shown());
        QVERIFY2(DataFolderNotice::text(QStringLiteral("fr")).contains(QStringLiteral("accounts.db ne peut pas être ouvert (occupé par un autre programme) : personne ne peut se connecter")),
                 qPrintable(DataFolderNotice::text(QStringLiteral("fr"))));
        QVERIFY2(DataFolderNotice::text(QStringLiteral("tr")).contains(QStringLiteral("accounts.db dosyası açılamıyor (başka bir program tarafından kullanılıyor)")),
                 qPrintable(DataFolderNotice::text(QStringLiteral("tr"))));
        QSignalSpy noticeChanged(&DataFolderNoticeHub::instance(), &DataFolderNoticeHub::changed);

        other.release();
        QTRY_VERIFY_WITH_TIMEOUT(auth->currentUser().has_value(), 5000);
        QCOMPARE(auth->currentUser()->uid, uid);
        QVERIFY(!auth->accountsProblem());
        QVERIFY(noticeChanged.count() >= 1);
        QVERIFY(!DataFolderNotice::shown());
    }
};

QTEST_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
