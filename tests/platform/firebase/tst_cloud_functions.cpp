/*
 * Calls the notification template function through the client, and checks who may seed, what is
 * written and how failures are reported; it also covers the operator's script and the effect of a
 * ban on a signed-in client. init() makes a new folder and an app on it for each test, open()
 * replaces that app when a test needs another functions address, and signUp() then leaves it
 * signed in, so that the calls made by seed() carry a token. Rights are mostly written straight to
 * the store emulator, after the sign-up that yields the user's id. Several tests repeat the same
 * steps on the embedded backend, to hold both to one behaviour.
 */
#include "cloud_emulators.h"
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/functions.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/firebase/local/operator_rights.h"
#include "services/firebase_auth_service.h"
#include "services/notification_template_seeds.h"
#include "services/platform_wiring.h"
#include "support/store_fixture.h"
#include "support/test_keychains.h"
#include "support/tls_proxy.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the failure's code, or an empty string when the call succeeds. Only FirebaseException is
// caught: an accounts error is not an answer of the functions and fails the test.
QString functionsCodeOf(QCoro::Task<fb::HttpsCallableResult> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const fb::FirebaseException &e) {
        return e.code();
    }
    return {};
}

// The templates' content without their times, in a key order of its own.
nlohmann::json withoutTimes(Value doc)
{
    // The document is taken by value, so erasing leaves the caller's copy whole.
    doc.erase("createdAt");
    doc.erase("updatedAt");
    // The round trip through text yields a plain nlohmann::json, whose objects sort their keys, so
    // two documents compare equal whatever order their backends gave the fields in.
    return nlohmann::json::parse(doc.dump());
}

// The five documents behind the "5 templates créés" that the seeding test accepts: a template
// added to the set has to change both.
const QStringList kTemplateIds = {QStringLiteral("default_payment"), QStringLiteral("default_contract"),
                                  QStringLiteral("default_reminder"), QStringLiteral("default_system"),
                                  QStringLiteral("default_admin")};

// Unlike functionsCodeOf(), this catches accounts errors too, since the ban test compares codes
// from the store and from the sign-in. Success is an empty string, which the polling for the
// renewal's refusal relies on.
template <class T>
QString codeOf(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const fb::FirebaseException &e) {
        return e.code();
    } catch (const fb::FirebaseAuthException &e) {
        return e.code();
    }
    return {};
}

} // namespace

class TestCloudFunctions : public QObject {
    Q_OBJECT

    CloudEmulators m_emulators = CloudEmulators::load();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fb::App> m_app;
    // On a run over TLS, the route the functions are called through.
    std::unique_ptr<TlsRoute> m_route;

    // The functions at `functionsHost`; over TLS, through a route to it, named by
    // ZELVO_FIREBASE_FUNCTIONS_URL to a client that has no emulator address.
    void open(const QString &functionsHost)
    {
        // The old app goes before the new one opens the same folder, and before the route it may
        // be calling through is replaced.
        m_app.reset();
        fb::FirebaseOptions o;
        o.apiKey = QStringLiteral("demo-api-key");
        o.projectId = QString::fromLatin1(CloudEmulators::kProject);
        o.authEmulatorHost = m_emulators.auth;
        o.functionsEmulatorHost = functionsHost;
        // Only the functions are reached through the route; the accounts keep their emulator
        // address in o.
        if (overTls()) {
            m_route = tlsRunRouteTo(functionsHost, {QByteArrayLiteral("http/1.1")});
            QVERIFY2(m_route, "the TLS route to the functions emulator could not be set up");
            qputenv("ZELVO_FIREBASE_FUNCTIONS_URL", m_route->origin().toUtf8());
            o.functionsEmulatorHost.clear();
        }
        m_app = std::make_unique<fb::App>(o, m_dir->path());
    }
    // Creates an account under an address of its own, so that on emulators shared by all the tests
    // its uid has no rights left from another one. Creating it also signs m_app in, so a test that
    // calls open() again has to sign up again.
    QString signUp()
    {
        return waitForTask(fb::Auth::instanceFor(m_app.get())
                               ->createUserWithEmailAndPassword(CloudEmulators::uniqueEmail(), QStringLiteral("secret-1")))
            .user->uid;
    }
    // Only prepares the call; nothing is sent before call(). The time-out is in milliseconds.
    fb::HttpsCallable seed(int timeoutMs = 60000)
    {
        return fb::Functions::instanceFor(m_app.get(), QStringLiteral("us-central1"))
            ->httpsCallable(QStringLiteral("seedNotificationTemplates"), {timeoutMs});
    }

private slots:
    // Set for the whole process, before init() makes the first app.
    void initTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<RefusingKeychain>()); }
    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }
    void init()
    {
        REQUIRE_EMULATORS(m_emulators);
        // A new folder for each test: no sign-in kept by an earlier one can be found in it, which
        // the signed-out test depends on.
        m_dir = std::make_unique<QTemporaryDir>();
        open(m_emulators.functions);
    }
    void cleanup()
    {
        // The app goes first, while the folder it works in and the route it calls through still
        // exist.
        m_app.reset();
        m_dir.reset();
        m_route.reset();
    }

    // The app has a new folder and nobody has signed up, so there is no token to send. The code
    // alone does not tell whether the client or the function refused.
    void signedOutCallersAreRefused()
    {
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("unauthenticated"));
    }

    // The function's own check, for calls that come without a token.
    void theFunctionRefusesCallsWithoutAToken()
    {
        // Posted by hand, past the client, in the form of the callable protocol: the argument
        // stands under "data", here null.
        const auto [status, body] = CloudEmulators::request(
            "POST", QStringLiteral("http://%1/%2/us-central1/seedNotificationTemplates")
                        .arg(m_emulators.functions, QString::fromLatin1(CloudEmulators::kProject)),
            Value{{"data", nullptr}}, false);
        QCOMPARE(status, 401);
        QVERIFY2(body.is_object() && body.contains("error") && body["error"].value("status", "") == "UNAUTHENTICATED",
                 body.dump().c_str());
    }

    // Two ways of not being an administrator: a user with no document at all, then one whose
    // document says isAdmin is false.
    void onlyAdministratorsSeedTheTemplates()
    {
        const QString uid = signUp();
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("permission-denied"));
        QVERIFY(m_emulators.setDocument(QStringLiteral("users/") + uid, Value{{"isAdmin", false}}));
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("permission-denied"));
    }

    // The function writes the embedded backend's set, once.
    void seedingWritesTheDefaultSetOnce()
    {
        const QString uid = signUp();
        QVERIFY(m_emulators.setDocument(QStringLiteral("users/") + uid, Value{{"isAdmin", true}}));
        const fb::HttpsCallableResult first = waitForTask(seed().call());
        // Another suite may have seeded first: both answers are the function's.
        const Value message = first.data.value("message", Value());
        QVERIFY2(message == Value("5 templates créés") || message == Value("0 templates créés"), message.dump().c_str());
        // By now the set exists whoever wrote it, so this answer has one allowed form. The whole
        // of it is compared, and an additional key would fail.
        const Value again = waitForTask(seed().call()).data;
        QVERIFY2(again == Value::parse(R"({"message":"0 templates créés"})"), again.dump().c_str());

        TempStore embedded(QStringLiteral("boss"));
        embedded.seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}});
        waitForTask(seedNotificationTemplates(embedded.app(), nullptr));
        for (const QString &id : kTemplateIds) {
            const Value cloud = m_emulators.document(QStringLiteral("notification_templates/") + id);
            QVERIFY2(cloud.is_object(), qPrintable(id));
            // The times of two separate seedings differ, so withoutTimes() leaves them out of the
            // comparison below; here createdAt is checked for its presence and its integer type
            // only.
            QVERIFY(cloud.contains("createdAt") && cloud["createdAt"].is_number_integer());
            const nlohmann::json mine = withoutTimes(embedded.fields(QStringLiteral("notification_templates/") + id));
            QVERIFY2(withoutTimes(cloud) == mine, cloud.dump().c_str());
        }
    }

    // A banned or suspended administrator's still valid token seeds nothing.
    void aBarredAdministratorSeedsNothing_data()
    {
        // The flag is the very name of the field set in the user's document.
        QTest::addColumn<QString>("flag");
        QTest::newRow("banned") << "isBanned";
        QTest::newRow("suspended") << "isSuspended";
    }
    void aBarredAdministratorSeedsNothing()
    {
        QFETCH(QString, flag);
        const QString uid = signUp();
        // isAdmin is true as well, so the refusal can only come from the flag. The account signed
        // in before the flag was written, and its token is not renewed in between.
        QVERIFY(m_emulators.setDocument(QStringLiteral("users/") + uid, Value{{"isAdmin", true}, {flag.toStdString(), true}}));
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("permission-denied"));
        // The embedded store's seeding writes as the caller: its rules refuse them alike.
        TempStore embedded(QStringLiteral("boss"));
        embedded.seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}, {flag.toStdString(), true}});
        // failureOf() gives the whole failure text, so the code is looked for inside it.
        QVERIFY(failureOf(seedNotificationTemplates(embedded.app(), nullptr)).contains(QLatin1String("permission-denied")));
    }

    // isSuperAdmin stands alone here, without isAdmin. Whether the set was already there depends
    // on earlier runs, so only the presence of a text message is checked, not its count.
    void superAdministratorsMaySeedToo()
    {
        const QString uid = signUp();
        QVERIFY(m_emulators.setDocument(QStringLiteral("users/") + uid, Value{{"isSuperAdmin", true}}));
        QVERIFY(waitForTask(seed().call()).data.value("message", Value()).is_string());
    }

    // The operator's script grants the rights with the server's credentials; an unknown e-mail
    // writes nothing.
    void theOperatorScriptGrantsRights()
    {
        // The script finds the account by its e-mail, which signUp() does not give back, so the
        // account is created here.
        const QString email = CloudEmulators::uniqueEmail();
        const QString uid = waitForTask(fb::Auth::instanceFor(m_app.get())->createUserWithEmailAndPassword(email, QStringLiteral("secret-1")))
                                .user->uid;
        // Runs the script to its end and returns its exit code. The emulator addresses in its
        // environment direct the server's library to the emulators instead of a real project.
        auto grant = [this](const QStringList &args) {
            QProcess node;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"), m_emulators.auth);
            env.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), m_emulators.firestore);
            env.insert(QStringLiteral("GCLOUD_PROJECT"), QString::fromLatin1(CloudEmulators::kProject));
            node.setProcessEnvironment(env);
            node.start(QStringLiteral("node"), QStringList{QStringLiteral(ZELVO_SOURCE_DIR "/functions/grant_admin.js")} + args);
            node.waitForFinished(60000);
            return node.exitCode();
        };
        // The address was never verified: refused, unless the operator says so.
        QCOMPARE(grant({QStringLiteral("grant"), email, QStringLiteral("--super")}), 1);
        // A refused grant may leave no user document at all, so a missing document or field counts
        // as having no rights.
        auto isAdmin = [this, &uid]() {
            const Value user = m_emulators.document(QStringLiteral("users/") + uid);
            return user.is_object() && user.value("isAdmin", false);
        };
        QVERIFY(!isAdmin());
        QCOMPARE(grant({QStringLiteral("grant"), email}), 1);
        QVERIFY(!isAdmin());
        // Revoking with this option gives 2, apart from the 1 of a refused grant.
        QCOMPARE(grant({QStringLiteral("revoke"), email, QStringLiteral("--allow-unverified-email")}), 2);
        QCOMPARE(grant({QStringLiteral("grant"), email, QStringLiteral("--super"), QStringLiteral("--allow-unverified-email")}), 0);
        Value user = m_emulators.document(QStringLiteral("users/") + uid);
        // The defaults are false, so a missing field fails the check: a super grant has to write
        // both rights.
        QVERIFY2(user.value("isSuperAdmin", false) && user.value("isAdmin", false), user.dump().c_str());
        QCOMPARE(grant({QStringLiteral("revoke"), email}), 0);
        user = m_emulators.document(QStringLiteral("users/") + uid);
        // The defaults are true this time: revoking must leave both fields written as false, and a
        // missing one would fail.
        QVERIFY2(!user.value("isSuperAdmin", true) && !user.value("isAdmin", true), user.dump().c_str());
        QCOMPARE(grant({QStringLiteral("grant"), QStringLiteral("nobody-") + email}), 1);
    }

    // The console's ban or suspension holds on the landlord's own client: the rules refuse their next
    // read and write at once, and their account is disabled (on the cloud by the function, with the
    // server's rights), so that their kept sign-in ends with the user-disabled text. Lifted, it lets
    // them in again.
    void aBanHoldsOnTheLandlordsClient_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("suspension");
        QTest::newRow("cloud, ban") << true << false;
        QTest::newRow("cloud, suspension") << true << true;
        QTest::newRow("embedded, ban") << false << false;
        QTest::newRow("embedded, suspension") << false << true;
    }
    void aBanHoldsOnTheLandlordsClient()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, suspension);
        fb::FirebaseOptions options;
        // On the embedded rows the options stay empty, which is what gives the app the embedded
        // backend.
        if (cloud) {
            options.apiKey = QStringLiteral("demo-api-key");
            options.projectId = QString::fromLatin1(CloudEmulators::kProject);
            options.authEmulatorHost = m_emulators.auth;
            options.firestoreEmulatorHost = m_emulators.firestore;
        }
        // Two clients; on the embedded backend both on one machine's data folder.
        QTemporaryDir landlordDir;
        QTemporaryDir adminDir;
        fb::App landlordApp(options, landlordDir.path());
        // The embedded clients share their data through the folder, so both are opened on the
        // landlord's. On the cloud rows they meet in the emulator, and each has a folder of its
        // own.
        fb::App adminApp(options, cloud ? adminDir.path() : landlordDir.path());
        if (cloud) {
            wirePlatform(&landlordApp);
            wirePlatform(&adminApp);
        }
        fb::Auth *auth = fb::Auth::instanceFor(&landlordApp);
        const QString email = CloudEmulators::uniqueEmail();
        const QString password = QStringLiteral("secret-1");
        const QString uid = waitForTask(auth->createUserWithEmailAndPassword(email, password)).user->uid;
        fb::Firestore *mine = fb::Firestore::instance(&landlordApp);
        // Named after the new uid, so that rows and runs against the same emulator do not meet
        // each other's records.
        const QString record = QStringLiteral("properties/") + uid;
        waitForTask(mine->doc(QStringLiteral("users/") + uid).set(Value{{"uid", uid.toStdString()}, {"fullName", "L"}}));
        waitForTask(mine->doc(record).set(Value{{"ownerId", uid.toStdString()}, {"title", "Villa"}}));

        // The administrator's rights come from the deployment's operator.
        if (cloud) {
            const QString admin = waitForTask(fb::Auth::instanceFor(&adminApp)->createUserWithEmailAndPassword(
                                                  CloudEmulators::uniqueEmail(), password))
                                      .user->uid;
            QVERIFY(m_emulators.setDocument(QStringLiteral("users/") + admin, Value{{"isAdmin", true}}));
        } else {
            // Here the administrator needs no account: an id with written rights, set as the
            // current user, is enough.
            const QString admin = QStringLiteral("admin-") + uid;
            waitForTask(fb::local::writeRights(&adminApp, admin, fb::local::Rights::Admin));
            adminApp.setCurrentUserId(admin);
        }
        FirestoreService console(fb::Firestore::instance(&adminApp));
        waitForTask(suspension ? console.suspendUser(uid, QStringLiteral("late")) : console.banUser(uid, QStringLiteral("spam")));

        // Refused at once, while the landlord's ID token still holds.
        QCOMPARE(codeOf(mine->doc(record).get()), QStringLiteral("permission-denied"));
        // Kept for the end of the test, where the very same write has to succeed once the ban is
        // lifted.
        const Value another{{"ownerId", uid.toStdString()}, {"title", "Loft"}};
        QCOMPARE(codeOf(mine->doc(record + QStringLiteral("-2")).set(another)), QStringLiteral("permission-denied"));
        // The renewal of the kept sign-in is refused once the account is disabled, and ends it.
        QString renewal;
        // idToken(true) asks for a new token although the present one is valid. On the cloud the
        // account is disabled some time after the ban is written, so renewals may still succeed at
        // first and give an empty code. The first failure of any kind ends the wait and stays in
        // renewal for the check below.
        QVERIFY(QTest::qWaitFor([&] { return !(renewal = codeOf(auth->idToken(true))).isEmpty(); }, 30000));
        QCOMPARE(renewal, QStringLiteral("user-disabled"));
        QVERIFY(!auth->currentUser());
        FirebaseAuthService accounts(auth);
        QCOMPARE(failureOf(accounts.signInWithEmailAndPassword(email, password)),
                 QStringLiteral("Ce compte a été désactivé. Contactez le support pour plus d'informations."));

        waitForTask(suspension ? console.unsuspendUser(uid) : console.unbanUser(uid));
        // Enabling the account again may take time too, so the sign-in is tried until it gives no
        // failure. The successful try leaves the landlord signed in for the read and write that
        // follow.
        QVERIFY(QTest::qWaitFor([&] { return failureOf(accounts.signInWithEmailAndPassword(email, password)).isEmpty(); }, 30000));
        QVERIFY(waitForTask(mine->doc(record).get()).exists());
        waitForTask(mine->doc(record + QStringLiteral("-2")).set(another));
    }

    void unknownFunctionIsNotFound()
    {
        // Signed in first, so that the answer is about the function's name and not about a missing
        // token.
        signUp();
        const auto call = fb::Functions::instanceFor(m_app.get())->httpsCallable(QStringLiteral("noSuchFunction"));
        QCOMPARE(functionsCodeOf(call.call()), QStringLiteral("not-found"));
    }

    void callsPastTheirTimeOutExceedTheDeadline()
    {
        signUp();
        // A budget of 1 ms runs out before an answer can come. This user has no rights, so an
        // answer in time would read permission-denied instead.
        QCOMPARE(functionsCodeOf(seed(1).call()), QStringLiteral("deadline-exceeded"));
    }

    // Calls over HTTPS (with the caller's ID token) go only to a front end whose certificate an
    // authority the client trusts signed; refused, nothing reaches the functions.
    void anUntrustedFrontEndIsRefused()
    {
        QTemporaryDir keys, otherKeys;
        const std::optional<TestAuthority> signer = TestAuthority::make(keys.path());
        const std::optional<TestAuthority> other = TestAuthority::make(otherKeys.path());
        QVERIFY2(signer && other, "openssl could not make the test authorities");
        const QString host = m_emulators.functions;
        LoopbackProxy peer(host.section(QLatin1Char(':'), 0, 0), quint16(host.section(QLatin1Char(':'), 1).toUInt()));
        TlsProxy front(*signer, {QByteArrayLiteral("http/1.1")}, QStringLiteral("127.0.0.1"), peer.port());
        QVERIFY(peer.listening() && front.listening());
        // Takes both variables as they are before the test changes them, and puts them back on
        // every way out, including the early return of a failed check.
        struct Restore {
            QByteArray url = qgetenv("ZELVO_FIREBASE_FUNCTIONS_URL"), authorities = qgetenv("ZELVO_TLS_CA_FILE");
            ~Restore()
            {
                qputenv("ZELVO_FIREBASE_FUNCTIONS_URL", url);
                qputenv("ZELVO_TLS_CA_FILE", authorities);
            }
        } restore;
        // With no functions address in its options, the client goes by
        // ZELVO_FIREBASE_FUNCTIONS_URL. The sign-up that follows still works, as the accounts have
        // their own address.
        open(QString());
        signUp();
        qputenv("ZELVO_FIREBASE_FUNCTIONS_URL", front.origin().toUtf8());
        qputenv("ZELVO_TLS_CA_FILE", other->caFile.toUtf8());
        // The client trusts the other authority, not the one that signed the front's certificate.
        // The failed handshake is reported like a service that cannot be reached.
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("unavailable"));
        QCOMPARE(peer.connections(), 0);
        // The authority that signed it, on a client started with it (a connection keeps the trust it
        // was made with): the call reaches the function, which says who may seed.
        qputenv("ZELVO_TLS_CA_FILE", signer->caFile.toUtf8());
        open(QString());
        signUp();
        // permission-denied is the function's own answer to a user without rights, so it shows
        // that the call went all the way through.
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("permission-denied"));
        QVERIFY(peer.connections() > 0);
    }

    void unreachableFunctionsAreUnavailable()
    {
        // Only the functions' address is dead: the sign-up still reaches the accounts emulator, so
        // the failure belongs to the call.
        open(CloudEmulators::unusedLocalHost());
        signUp();
        QCOMPARE(functionsCodeOf(seed().call()), QStringLiteral("unavailable"));
    }
};

QTEST_MAIN(TestCloudFunctions)
#include "tst_cloud_functions.moc"
