#include "app/app_startup.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/pages/payments/add_edit_payment_page.h"
#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "services/app_preferences.h"
#include "services/firestore_service.h"

#include "platform/firebase/cloud_emulators.h"
#include "support/loopback_proxy.h"
#include "support/peer_address.h"
#include "support/tls_proxy.h"
#include "support/store_fixture.h"
#include "support/test_keychains.h"
#include "support/view_harness.h"
#include "support/wait_or_fail.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The application as it starts with a cloud project's settings, on the emulators: the landlord signs
// in on the sign-in screen, sees their property and records a payment, all through the network.
class TestAppOnEmulators : public QObject {
    Q_OBJECT

    CloudEmulators m_emulators = CloudEmulators::load();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ViewHarness> m_harness;

    QQuickItem *find(const QString &name) { return m_harness->find(name); }
    Navigator &navigator() { return m_harness->container().read(navigatorProvider); }
    // Waits until the route stack's transition has ended, so that clicks land where they aim.
    void settle()
    {
        QQuickItem *stack = find(QStringLiteral("navigatorStack"));
        WAIT_OR_FAIL([stack] { return stack && !stack->property("busy").toBool(); }, 5000);
    }
    static void put(const QString &path, const Value &fields)
    {
        waitForTask(fb::Firestore::instance()->doc(path).set(fields));
    }
    static std::unique_ptr<LoopbackProxy> proxyTo(const QString &hostPort)
    {
        return std::make_unique<LoopbackProxy>(hostPort.section(QLatin1Char(':'), 0, 0),
                                               quint16(hostPort.section(QLatin1Char(':'), 1).toUInt()));
    }

    // A landlord, signed in on this run's data folder and kept so for the next starts, with a let
    // property, its tenant and lease, and this month's rent paid.
    QString keptLandlord()
    {
        fb::Auth *auth = fb::Auth::instanceFor(fb::App::defaultApp());
        const QString email = CloudEmulators::uniqueEmail();
        const QString uid = waitForTask(auth->createUserWithEmailAndPassword(email, QStringLiteral("secret12"))).user->uid;
        NewUserDocument doc;
        doc.country = QStringLiteral("FR");
        doc.currency = QStringLiteral("EUR");
        doc.email = email;
        doc.fullName = QStringLiteral("Ana Lopez");
        doc.language = QStringLiteral("fr");
        doc.uid = uid;
        doc.legalAccepted = true;
        waitForTask(FirestoreService().createUserDocument(doc));
        const std::string owner = uid.toStdString();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const std::string property = "p-" + owner, tenant = "t-" + owner, lease = "c-" + owner;
        put(QString::fromStdString("properties/" + property),
            {{"ownerId", owner}, {"title", "Studio des Tanneurs"}, {"type", "apartment"}, {"status", "occupied"},
             {"monthlyRent", 640.0}, {"createdAt", now}, {"updatedAt", now}});
        put(QString::fromStdString("tenants/" + tenant),
            {{"ownerId", owner}, {"fullName", "Bruno Martin"}, {"propertyId", property}, {"createdAt", now},
             {"updatedAt", now}});
        put(QString::fromStdString("contracts/" + lease),
            {{"ownerId", owner}, {"propertyId", property}, {"tenantId", tenant}, {"monthlyRent", 640.0},
             {"currency", "EUR"}, {"dueDay", 1}, {"startDate", now - 90 * 86400}, {"deposit", 1280.0},
             {"status", "active"}, {"createdAt", now}, {"updatedAt", now}});
        const QDate today = QDate::currentDate();
        const std::string period = QStringLiteral("%1-%2").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0')).toStdString();
        put(QString::fromStdString("payments/m-" + owner),
            {{"ownerId", owner}, {"contractId", lease}, {"propertyId", property}, {"tenantId", tenant},
             {"period", period}, {"amount", 640.0}, {"currency", "EUR"}, {"paidAt", now}, {"paymentMethod", "cash"},
             {"isLate", false}, {"lateDays", nullptr}, {"receiptUrl", nullptr}, {"notes", nullptr},
             {"createdAt", now}, {"updatedAt", now}});
        return uid;
    }

    // The dashboard's figure cards as drawn: "properties|tenants|collected|late".
    static QString figuresOf(QObject *dashboard)
    {
        auto *cards = dashboard ? dashboard->property("statCards").value<InPlaceListModel *>() : nullptr;
        QStringList values;
        if (cards)
            for (const QVariant &card : cards->rowMaps())
                values << card.toMap().value(QStringLiteral("value")).toString();
        return values.join(QLatin1Char('|'));
    }

    // A start with the kept sign-in and no offline cache, the store behind `storeHost`; the dashboard's
    // state once the home screen shows, and every drawing of its content recorded in `drawn`.
    QObject *startWithoutCache(const QString &authHost, const QString &storeHost, QStringList &drawn,
                               QStringList *views = nullptr)
    {
        const QString data = m_dir->filePath(QStringLiteral("data"));
        // The cache with its journal files: a journal left behind would belong to no file.
        const QString cache = QDir(data).filePath(fb::cloud::CloudStore::cacheFileName(QString::fromLatin1(CloudEmulators::kProject)));
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(cache + suffix);
        qputenv("FIREBASE_AUTH_EMULATOR_HOST", authHost.toUtf8());
        qputenv("FIRESTORE_EMULATOR_HOST", storeHost.toUtf8());
        waitForTask(prepareStartup(builtInFirebaseOptions(), data));
        m_harness = std::make_unique<ViewHarness>();
        if (!m_harness->load(QStringLiteral("Zelvo512App")))
            return nullptr;
        QObject *dashboard = nullptr;
        if (!QTest::qWaitFor([&] {
                QQuickItem *page = find(QStringLiteral("dashboardPage"));
                dashboard = page ? page->property("screenState").value<QObject *>() : nullptr;
                return dashboard != nullptr;
            }, 20000))
            return nullptr;
        auto record = [dashboard, &drawn, views] {
            const QString view = dashboard->property("view").toString();
            if (views && (views->isEmpty() || views->back() != view))
                *views << view;
            if (view == QLatin1String("content"))
                drawn << figuresOf(dashboard);
        };
        record();
        auto *state = qobject_cast<DashboardPageState *>(dashboard);
        m_recorders.push_back(QObject::connect(state, &DashboardPageState::figuresChanged, state, record));
        m_recorders.push_back(QObject::connect(state, &DashboardPageState::viewChanged, state, record));
        return dashboard;
    }
    // Back to the emulators' own addresses, for the next test.
    void restart()
    {
        for (const auto &c : std::exchange(m_recorders, {}))
            QObject::disconnect(c);
        m_harness.reset();
        fb::App::resetDefaultApp();
        qputenv("FIREBASE_AUTH_EMULATOR_HOST", m_emulators.auth.toUtf8());
        qputenv("FIRESTORE_EMULATOR_HOST", m_emulators.firestore.toUtf8());
        for (const char *setting : {"ZELVO_FIRESTORE_HOST", "ZELVO_FIREBASE_AUTH_URL", "ZELVO_TLS_CA_FILE"})
            qunsetenv(setting);
    }
    std::vector<QMetaObject::Connection> m_recorders;

private slots:
    void initTestCase()
    {
        REQUIRE_EMULATORS(m_emulators);
        QVERIFY2(!storagePeerHost().isEmpty(), "the storage peer is not running");
        QVERIFY2(!m_emulators.firestore.isEmpty(), "the store emulator's address is missing");
        // The settings a deployment gives in the environment.
        qputenv("ZELVO_FIREBASE_PROJECT_ID", CloudEmulators::kProject);
        qputenv("ZELVO_FIREBASE_API_KEY", "demo-api-key");
        qputenv("ZELVO_FIREBASE_STORAGE_BUCKET", "demo-zelvo.appspot.com");
        qputenv("FIREBASE_AUTH_EMULATOR_HOST", m_emulators.auth.toUtf8());
        qputenv("FIREBASE_FUNCTIONS_EMULATOR_HOST", m_emulators.functions.toUtf8());
        qputenv("FIRESTORE_EMULATOR_HOST", m_emulators.firestore.toUtf8());
        qputenv("FIREBASE_STORAGE_EMULATOR_HOST", storagePeerHost().toUtf8());
        // No credential store here: sign-ins are kept in the data folder.
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<RefusingKeychain>());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        PreferencesStore::setFolder(m_dir->filePath(QStringLiteral("prefs")));
        waitForTask(prepareStartup(builtInFirebaseOptions(), m_dir->filePath(QStringLiteral("data"))));
        AppPreferences prefs;
        waitForTask(prefs.setFirstLaunchCompleted(true));
    }
    void cleanup() { restart(); }
    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }

    void signInListPropertiesAndRecordAPayment() { signInAndRecordAPayment(); }

    // The path the real services take: the store's channel with its production credentials and the
    // accounts over HTTPS, each through a TLS front end on this machine whose certificate a test
    // authority signed, trusted through the environment for this run; the link behind it as slow as
    // given. The main path, then a start with the kept sign-in to the dashboard.
    void theProductionPathOverTls_data()
    {
        QTest::addColumn<int>("oneWayMs");
        QTest::newRow("0 ms one way") << 0;
        QTest::newRow("150 ms one way") << 150;
    }
    void theProductionPathOverTls()
    {
        QFETCH(int, oneWayMs);
        restart();
        QTemporaryDir keys;
        const std::optional<TestAuthority> authority = TestAuthority::make(keys.path());
        QVERIFY2(authority, "openssl could not make the test authority");
        const auto storeLink = proxyTo(m_emulators.firestore);
        const auto authLink = proxyTo(m_emulators.auth);
        storeLink->setDelayMs(oneWayMs);
        authLink->setDelayMs(oneWayMs);
        TlsProxy storeFront(*authority, {QByteArrayLiteral("h2")}, QStringLiteral("127.0.0.1"), storeLink->port());
        TlsProxy authFront(*authority, {QByteArrayLiteral("http/1.1")}, QStringLiteral("127.0.0.1"), authLink->port());
        QVERIFY(storeFront.listening() && authFront.listening());
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qputenv("ZELVO_FIRESTORE_HOST", storeFront.hostPort().toUtf8());
        qputenv("ZELVO_FIREBASE_AUTH_URL", authFront.origin().toUtf8());
        qputenv("ZELVO_TLS_CA_FILE", authority->caFile.toUtf8());
        m_dir = std::make_unique<QTemporaryDir>();
        PreferencesStore::setFolder(m_dir->filePath(QStringLiteral("prefs")));
        const QString data = m_dir->filePath(QStringLiteral("data"));
        waitForTask(prepareStartup(builtInFirebaseOptions(), data));
        waitForTask(AppPreferences().setFirstLaunchCompleted(true));
        QVERIFY(fb::App::defaultApp()->options().firestoreEmulatorHost.isEmpty());
        QVERIFY(fb::App::defaultApp()->options().authEmulatorHost.isEmpty());

        signInAndRecordAPayment();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(storeLink->connections() > 0 && authLink->connections() > 0);

        m_harness.reset();
        fb::App::resetDefaultApp();
        waitForTask(prepareStartup(builtInFirebaseOptions(), data));
        m_harness = std::make_unique<ViewHarness>();
        QVERIFY(m_harness->load(QStringLiteral("Zelvo512App")));
        QObject *dashboard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dashboard = find(QStringLiteral("dashboardPage"))
                                              ? find(QStringLiteral("dashboardPage"))->property("screenState").value<QObject *>()
                                              : nullptr),
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(figuresOf(dashboard), QStringLiteral("1|1|640 €|0"), 20000);
    }

    // What a certificate no trusted authority signed gets: no connection, whatever the link.
    void anUntrustedCertificateIsRefused()
    {
        restart();
        QTemporaryDir keys, otherKeys;
        const std::optional<TestAuthority> authority = TestAuthority::make(keys.path());
        const std::optional<TestAuthority> other = TestAuthority::make(otherKeys.path());
        QVERIFY(authority && other);
        const auto authLink = proxyTo(m_emulators.auth);
        const auto storeLink = proxyTo(m_emulators.firestore);
        TlsProxy authFront(*authority, {QByteArrayLiteral("http/1.1")}, QStringLiteral("127.0.0.1"), authLink->port());
        TlsProxy storeFront(*authority, {QByteArrayLiteral("h2")}, QStringLiteral("127.0.0.1"), storeLink->port());
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        qputenv("ZELVO_FIREBASE_AUTH_URL", authFront.origin().toUtf8());
        qputenv("ZELVO_FIRESTORE_HOST", storeFront.hostPort().toUtf8());
        // Another authority than the one that signed the front end's certificate.
        qputenv("ZELVO_TLS_CA_FILE", other->caFile.toUtf8());
        m_dir = std::make_unique<QTemporaryDir>();
        waitForTask(prepareStartup(builtInFirebaseOptions(), m_dir->filePath(QStringLiteral("data"))));
        fb::Auth *auth = fb::Auth::instanceFor(fb::App::defaultApp());
        QString refused;
        try {
            waitForTask(auth->createUserWithEmailAndPassword(CloudEmulators::uniqueEmail(), QStringLiteral("secret12")));
        } catch (...) {
            refused = errorText(std::current_exception());
        }
        QVERIFY2(!refused.isEmpty(), "an account was made through a front end no trusted authority vouches for");
        QCOMPARE(authLink->connections(), 0);
        QString unread;
        try {
            waitForTask(fb::Firestore::instance()->doc(QStringLiteral("properties/any")).get());
        } catch (...) {
            unread = errorText(std::current_exception());
        }
        QVERIFY2(unread.contains(QStringLiteral("unavailable")), qPrintable(unread));
        QCOMPARE(storeLink->connections(), 0);
    }

private:
    void signInAndRecordAPayment()
    {
        fb::App *app = fb::App::defaultApp();
        QVERIFY(std::dynamic_pointer_cast<fb::cloud::CloudStore>(fb::Firestore::instance(app)->backend()));

        // A landlord with a let property, written through the network backends.
        const QString email = CloudEmulators::uniqueEmail();
        const QString password = QStringLiteral("secret12");
        fb::Auth *auth = fb::Auth::instanceFor(app);
        const QString uid = waitForTask(auth->createUserWithEmailAndPassword(email, password)).user->uid;
        NewUserDocument doc;
        doc.country = QStringLiteral("FR");
        doc.currency = QStringLiteral("EUR");
        doc.email = email;
        doc.fullName = QStringLiteral("Ana Lopez");
        doc.language = QStringLiteral("fr");
        doc.uid = uid;
        doc.legalAccepted = true;
        FirestoreService service;
        waitForTask(service.createUserDocument(doc));
        const std::string owner = uid.toStdString();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString propertyId = QStringLiteral("p-") + uid;
        const QString tenantId = QStringLiteral("t-") + uid;
        const QString leaseId = QStringLiteral("c-") + uid;
        put(QStringLiteral("properties/") + propertyId,
            {{"ownerId", owner}, {"title", "Studio des Tanneurs"}, {"address", "3 rue des Tanneurs"}, {"type", "apartment"},
             {"monthlyRent", 640.0}, {"createdAt", now}, {"updatedAt", now}});
        put(QStringLiteral("tenants/") + tenantId,
            {{"ownerId", owner}, {"fullName", "Bruno Martin"}, {"phone", "0601020304"}, {"propertyId", propertyId.toStdString()},
             {"createdAt", now}, {"updatedAt", now}});
        put(QStringLiteral("contracts/") + leaseId,
            {{"ownerId", owner}, {"propertyId", propertyId.toStdString()}, {"tenantId", tenantId.toStdString()},
             {"monthlyRent", 640.0}, {"currency", "EUR"}, {"dueDay", 5}, {"startDate", now - 90 * 86400},
             {"deposit", 1280.0}, {"status", "active"}, {"createdAt", now}, {"updatedAt", now}});
        waitForTask(auth->signOut());

        // Sign-in on the sign-in screen.
        m_harness = std::make_unique<ViewHarness>();
        QVERIFY(m_harness->load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("loginPage")), 10000);
        ViewHarness::setText(find(QStringLiteral("loginEmailField")), email);
        ViewHarness::setText(find(QStringLiteral("loginPasswordField")), password);
        ViewHarness::click(find(QStringLiteral("loginButton")));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("homePage")), 15000);
        QCOMPARE(auth->currentUser()->uid, uid);

        // The properties tab lists the landlord's property.
        ViewHarness::click(find(QStringLiteral("homeBarItem_properties")));
        QTRY_VERIFY_WITH_TIMEOUT(m_harness->visibleTexts().contains(QStringLiteral("Studio des Tanneurs")), 15000);

        // A payment, from the dashboard's quick action to the payment form.
        ViewHarness::click(find(QStringLiteral("homeBarItem_dashboard")));
        QQuickItem *action = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((action = find(QStringLiteral("quickAction_payments"))) && action->isVisible(), 15000);
        ViewHarness::click(action);
        QQuickItem *add = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((add = find(QStringLiteral("addPaymentButton"))) && add->isVisible(), 15000);
        settle();
        ViewHarness::click(add);
        AddEditPaymentPageState *form = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((form = qobject_cast<AddEditPaymentPageState *>(
                                      navigator().currentScreen()->property("screenState").value<QObject *>()))
                                     && !form->loading() && !form->contracts().isEmpty(),
                                 15000);
        settle();
        QCOMPARE(form->selectedContractId(), leaseId);
        QQuickItem *methodBox = find(QStringLiteral("methodBox"));
        ViewHarness::click(methodBox);
        // Its entries take a click once the popup has opened, not while it still grows into place.
        auto *methods = methodBox->property("popup").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(methods && methods->property("opened").toBool(), 15000);
        QQuickItem *transfer = nullptr;
        QTRY_VERIFY((transfer = find(QStringLiteral("methodBox_option_virement"))) && transfer->isVisible());
        ViewHarness::click(transfer);
        QTRY_VERIFY(form->methodError().isEmpty());
        // The choice's popup has closed before the save is pressed; its entries go with it, so the
        // popup is asked.
        QTRY_VERIFY_WITH_TIMEOUT(!methods->property("visible").toBool(), 15000);
        const QString period = form->selectedPeriod();
        ViewHarness::click(find(QStringLiteral("savePaymentButton")));
        SnackBarMessenger &messenger = m_harness->container().read(snackBarMessengerProvider);
        QTRY_COMPARE_WITH_TIMEOUT(messenger.text(), QStringLiteral("Paiement enregistré avec succès"), 15000);

        // The payment is in the cloud's store, as the landlord's.
        const fb::QuerySnapshot stored = waitForTask(fb::Firestore::instance()->collection(QStringLiteral("payments"))
                                                         .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, owner)
                                                         .get());
        QCOMPARE(stored.docs().size(), size_t(1));
        const fb::DocumentSnapshot payment = stored.docs().front();
        COMPARE_VALUES(payment.get(QStringLiteral("contractId")), Value(leaseId.toStdString()));
        COMPARE_VALUES(payment.get(QStringLiteral("period")), Value(period.toStdString()));
        COMPARE_VALUES(payment.get(QStringLiteral("amount")), Value(640.0));
        COMPARE_VALUES(payment.get(QStringLiteral("paymentMethod")), Value("virement"));
    }

private slots:

    // A first start with no offline cache, on a slow link to both services: the dashboard shows the
    // landlord's figures, and never a drawing of other figures before them.
    void firstStartsOnASlowLinkShowTheRightDashboard_data()
    {
        QTest::addColumn<int>("oneWayMs");
        QTest::newRow("150 ms one way") << 150;
        QTest::newRow("300 ms one way") << 300;
    }
    void firstStartsOnASlowLinkShowTheRightDashboard()
    {
        QFETCH(int, oneWayMs);
        keptLandlord();
        const QString expected = QStringLiteral("1|1|640 €|0");
        for (int start = 0; start < 2; ++start) {
            restart();
            // Proxies of their own: a new address is a connection never made before.
            const auto authProxy = proxyTo(m_emulators.auth);
            const auto storeProxy = proxyTo(m_emulators.firestore);
            authProxy->setDelayMs(oneWayMs);
            storeProxy->setDelayMs(oneWayMs);
            QStringList drawn, views;
            QObject *dashboard = startWithoutCache(authProxy->hostPort(), storeProxy->hostPort(), drawn, &views);
            QVERIFY(dashboard);
            QTRY_VERIFY_WITH_TIMEOUT(!drawn.isEmpty() && drawn.back() == expected, 30000);
            QVERIFY2(QSet<QString>(drawn.begin(), drawn.end()).size() == 1, qPrintable(drawn.join(QLatin1String(", "))));
            // The first load itself succeeds: no failure on the way, however slow the connection.
            QVERIFY2(!views.contains(QStringLiteral("error")), qPrintable(views.join(QLatin1String(", "))));
            QVERIFY(!find(QStringLiteral("serviceBanner"))->isVisible());
        }
    }

    // While the store cannot be reached and nothing of it is kept here, the dashboard shows no
    // figures (no zeros): it fails, the window says the store is not answering, and once the store
    // answers the dashboard fills and the notice goes, with no pull and no restart.
    void noFiguresAreShownUntilTheStoreAnswers()
    {
        keptLandlord();
        restart();
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 nowhere = closed.serverPort();
        closed.close();
        LoopbackProxy storeProxy(QStringLiteral("127.0.0.1"), nowhere);
        QStringList drawn;
        QObject *dashboard = startWithoutCache(m_emulators.auth, storeProxy.hostPort(), drawn);
        QVERIFY(dashboard);
        QTRY_COMPARE_WITH_TIMEOUT(dashboard->property("view").toString(), QStringLiteral("error"), 20000);
        QVERIFY2(drawn.isEmpty(), qPrintable(drawn.join(QLatin1String(", "))));
        QQuickItem *banner = find(QStringLiteral("serviceBanner"));
        QVERIFY(banner);
        QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), 10000);

        storeProxy.setPeer(m_emulators.firestore.section(QLatin1Char(':'), 0, 0),
                           quint16(m_emulators.firestore.section(QLatin1Char(':'), 1).toUInt()));
        // Within the longest wait of a look at the channel, and a load.
        QTRY_VERIFY_WITH_TIMEOUT(!drawn.isEmpty() && drawn.back() == QStringLiteral("1|1|640 €|0"),
                                 int(fb::cloud::CloudStore::maxUnreachableRetry.count()) + 20000);
        QVERIFY2(QSet<QString>(drawn.begin(), drawn.end()).size() == 1, qPrintable(drawn.join(QLatin1String(", "))));
        QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), 5000);
    }
};

QTEST_MAIN(TestAppOnEmulators)
#include "tst_app_on_emulators.moc"
