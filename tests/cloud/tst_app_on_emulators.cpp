#include "app/app_startup.h"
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
#include "support/peer_address.h"
#include "support/store_fixture.h"
#include "support/test_keychains.h"
#include "support/view_harness.h"
#include "support/wait_or_fail.h"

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
    void cleanup()
    {
        m_harness.reset();
        fb::App::resetDefaultApp();
    }
    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }

    void signInListPropertiesAndRecordAPayment()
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
};

QTEST_MAIN(TestAppOnEmulators)
#include "tst_app_on_emulators.moc"
