/*
 * Drives AuthNotifier against the accounts and user documents of a SessionFixture, and checks the
 * states it takes through sign-in, document load, refusal, registration and logout. A test that
 * needs a kept sign-in prepares it before its first notifier() call, because creating the notifier
 * already picks that sign-in up. Later results arrive through the event loop, so the tests wait
 * for a task, call settle() or poll before they look. Seen turns a state into plain values that
 * can be compared, and StateRecorder keeps the passing states where the order matters.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/log.h"
#include "providers/app_preferences_provider.h"
#include "providers/auth_notifier.h"
#include "support/session_fixture.h"

#include <QDir>
#include <sqlite3.h>

namespace {

struct Seen {
    bool isLoggedIn;
    QString email;
    QString fullName;
    QString uid;
    bool operator==(const Seen &) const = default;
};

// An absent field and an empty one both become the empty text, so a comparison through Seen can't
// tell them apart.
Seen seen(const AuthState &s)
{
    return Seen{s.isLoggedIn, s.email.value_or(QString()), s.fullName.value_or(QString()), s.uid.value_or(QString())};
}

QString show(const Seen &s)
{
    // The three texts go into one arg() call, so a %3 inside an address is not taken for a
    // placeholder.
    return QStringLiteral("{%1, %2, %3, %4}").arg(s.isLoggedIn).arg(s.email, s.fullName, s.uid);
}

// Every state the notifier took, in order.
class StateRecorder {
public:
    // Only changes from here on are recorded; the state the notifier already holds is not added.
    explicit StateRecorder(AuthNotifier &notifier) : m_notifier(notifier)
    {
        // m_context is the receiver, so the connection ends with the recorder and the lambda can't
        // run on a destroyed one. The state is read during each signal, which catches states that
        // are soon replaced.
        QObject::connect(&notifier, &AuthNotifier::stateChanged, &m_context,
                         [this] { m_states.push_back(seen(m_notifier.state())); });
    }
    const std::vector<Seen> &states() const { return m_states; }

private:
    AuthNotifier &m_notifier;
    QObject m_context;
    std::vector<Seen> m_states;
};

// Rewrites a stored user document behind the store's back: an operator's change, or damage.
void rewriteUserDocument(const QString &dataDir, const QString &uid, const char *sql)
{
    sqlite3 *db = nullptr;
    const QByteArray file = QDir(dataDir).absoluteFilePath(fb::Firestore::databaseFileName()).toUtf8();
    QVERIFY(sqlite3_open(file.constData(), &db) == SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    // The statement has to take the uid as its parameter ?1, which is bound below.
    QVERIFY(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK);
    const QByteArray id = uid.toUtf8();
    sqlite3_bind_text(s, 1, id.constData(), -1, SQLITE_TRANSIENT);
    QCOMPARE(sqlite3_step(s), SQLITE_DONE);
    // An UPDATE that matches no row also ends in SQLITE_DONE; one changed row proves that the
    // document was there.
    QCOMPARE(sqlite3_changes(db), 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

const QString kDisabledText = QStringLiteral("Ce compte a été désactivé. Contactez le support pour plus d'informations.");

} // namespace

class TestAuthNotifier : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionFixture> m_session;
    std::unique_ptr<ProviderContainer> m_container;

    // The first call in a test creates the notifier, and later calls return the same one. Whatever
    // must be in place at its creation, such as restart() or a rewritten document, has to come
    // before that call.
    AuthNotifier &notifier() { return m_container->read(authProvider); }
    // Lets the pending account events and loads run.
    static void settle() { QTest::qWait(50); }
    // Signs in at the account service directly and not through login(), so no notifier is created.
    // Followed by restart(), this leaves a kept sign-in.
    void signIn(const QString &email)
    {
        waitForTask(m_session->auth()->signInWithEmailAndPassword(email, QString::fromLatin1(SessionFixture::kPassword)));
    }

private slots:
    void init()
    {
        m_session = std::make_unique<SessionFixture>();
        m_container = std::make_unique<ProviderContainer>();
    }
    void cleanup()
    {
        // The reverse of init(): the container holds the notifier, which works on the session's
        // accounts, so it has to go while the session still exists.
        m_container.reset();
        m_session.reset();
    }

    void startsSignedOut()
    {
        // The parentheses around Seen keep the preprocessor from splitting the macro's arguments
        // at the commas inside the braces.
        QCOMPARE(seen(notifier().state()), (Seen{false, {}, {}, {}}));
        QVERIFY(!notifier().hasUser());
    }

    void keptSignInShowsTheProfileAtOnceThenTheDocument()
    {
        const QString uid = m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana Öz"));
        signIn(QStringLiteral("ana@example.com"));
        m_session->restart();
        // Signed in as soon as the notifier exists, before any event; then the document's values.
        QVERIFY(notifier().isLoggedIn());
        QCOMPARE(notifier().uid(), uid);
        // Only the name has to wait for the document. If the two checks above waited as well, they
        // would also pass for a notifier that starts signed out and catches up later.
        QTRY_COMPARE(seen(notifier().state()), (Seen{true, "ana@example.com", "Ana Öz", uid}));
    }

    void signInFollowsTheEventThenTheDocument()
    {
        const QString uid = m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana Öz"));
        AuthNotifier &n = notifier();
        // Lets the start-up events run before recording begins, so that the first recorded state
        // belongs to the login.
        settle();
        StateRecorder recorder(n);
        waitForTask(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword)));
        settle();
        QVERIFY(!recorder.states().empty());
        // The first state comes from the account alone: address and uid are known, but the name is
        // empty until the document has been loaded.
        QCOMPARE(recorder.states().front(), (Seen{true, "ana@example.com", {}, uid}));
        QCOMPARE(seen(n.state()), (Seen{true, "ana@example.com", "Ana Öz", uid}));
        // The sign-in was recorded in the user document.
        COMPARE_VALUES(m_session->fields(QStringLiteral("users/") + uid)["failedLoginAttempts"], Value(0));
    }

    void documentWithoutNameOrAddressEmptiesThoseFields()
    {
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        m_session->seedBeforeOpen(QStringLiteral("users/") + uid, Value{{"uid", uid.toStdString()}, {"isBanned", false}});
        AuthNotifier &n = notifier();
        waitForTask(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword)));
        settle();
        // A readable document replaces the profile's values, even with nothing: the address known
        // from the sign-in is gone because the document stores none.
        QCOMPARE(seen(n.state()), (Seen{true, {}, {}, uid}));
    }

    void mistypedDocumentFallsBackToTheProfile()
    {
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        m_session->seedBeforeOpen(QStringLiteral("users/") + uid, Value{{"email", 42}, {"fullName", "Ana"}});
        AuthNotifier &n = notifier();
        waitForTask(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword)));
        settle();
        // The mistyped address makes the whole document unusable, so its well-formed name "Ana" is
        // not taken either and the profile's address stays.
        QCOMPARE(seen(n.state()), (Seen{true, "ana@example.com", {}, uid}));
    }

    // The last-sign-in update is refused for an account without a document: logged, and the user is
    // signed in all the same.
    void accountWithoutDocumentSignsInAndTheFailureIsLogged()
    {
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        AuthNotifier &n = notifier();
        LogCapture log;
        // An empty failure text means that login() succeeded: the refused update is logged but
        // must not reach the caller.
        QCOMPARE(failureOf(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword))),
                 QString());
        settle();
        QCOMPARE(log.linesStartingWith(QStringLiteral("❌ AuthNotifier: Error updating the last sign-in: ")).size(), 1);
        QCOMPARE(seen(n.state()), (Seen{true, "ana@example.com", {}, uid}));
        QVERIFY(n.hasUser());
    }

    void barredAccountIsRefusedAndSignedOut_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("banned") << "isBanned";
        QTest::newRow("suspended") << "isSuspended";
    }
    void barredAccountIsRefusedAndSignedOut()
    {
        QFETCH(QString, flag);
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        Value doc{{"email", "ana@example.com"}, {"fullName", "Ana"}, {"isBanned", false}, {"isSuspended", false}};
        // The row names the field to set, and the other flag stays false, so each of the two has
        // to bar the account by itself.
        doc[flag.toStdString()] = true;
        m_session->seedBeforeOpen(QStringLiteral("users/") + uid, doc);
        AuthNotifier &n = notifier();
        settle();
        StateRecorder recorder(n);
        QCOMPARE(failureOf(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword))),
                 QStringLiteral("Ce compte a été désactivé. Contactez le support pour plus d'informations."));
        settle();
        QVERIFY(!m_session->auth()->currentUser());
        // Not even a passing state may be signed in, so looking at the last one would not be
        // enough. An empty list passes too.
        for (const Seen &s : recorder.states())
            QVERIFY2(!s.isLoggedIn, qPrintable(show(s)));
        QVERIFY(!n.isLoggedIn());
    }

    // Qt Test finds a table by the test's own name, so this forwards to the rows of the test
    // above.
    void keptSignInOfABarredAccountIsRefusedAtStart_data() { barredAccountIsRefusedAndSignedOut_data(); }
    void keptSignInOfABarredAccountIsRefusedAtStart()
    {
        QFETCH(QString, flag);
        const QString uid = m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        signIn(QStringLiteral("ana@example.com"));
        // json('true') stores a JSON boolean; a plain 'true' would be stored as a text.
        const QByteArray sql = "UPDATE documents SET data = json_set(data, '$." + flag.toLatin1()
                               + "', json('true')) WHERE collection = 'users' AND id = ?1";
        // The flag is set after the sign-in and before the restart: the account could still sign
        // in, and the restarted session finds it barred.
        rewriteUserDocument(m_session->dataDir(), uid, sql.constData());
        m_session->restart();
        // Refused while the notifier is made, before anything is shown.
        AuthNotifier &n = notifier();
        QVERIFY(!n.isLoggedIn());
        QVERIFY(!n.hasUser());
        // No login() call is waiting here that could carry the reason, so the notifier has to keep
        // it for whoever asks.
        QCOMPARE(n.refusal(), kDisabledText);
        settle();
        QVERIFY(!n.isLoggedIn());
        QVERIFY(!m_session->auth()->currentUser());
        // Another account signed in: nothing is left to say about the refused one.
        m_session->createAccountWithDocument(QStringLiteral("bob@example.com"), QStringLiteral("Bob"));
        waitForTask(n.login(QStringLiteral("bob@example.com"), QString::fromLatin1(SessionFixture::kPassword)));
        QVERIFY(n.hasUser());
        QCOMPARE(n.refusal(), QString());
    }

    void banWhileSignedInSignsOut()
    {
        // The ban further down is written under this id, so it needs a user document that marks it
        // as an administrator.
        m_session->seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}});
        const QString uid = m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        AuthNotifier &n = notifier();
        QSignalSpy refused(&n, &AuthNotifier::refused);
        waitForTask(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword)));
        // The sign-in has to be complete before the ban; otherwise this would test the refusal at
        // login instead.
        settle();
        QVERIFY(n.isLoggedIn());
        // Whoever follows the state knows why at the signed-out state itself (the first-screen
        // decision shows the sign-in screen then).
        QStringList refusalsAtSignOut;
        // Serves only as the connection's receiver. Declared after the list the lambda fills, it
        // is destroyed first, so the connection never outlives the list.
        QObject watch;
        connect(&n, &AuthNotifier::stateChanged, &watch, [&] {
            if (!n.isLoggedIn())
                refusalsAtSignOut.append(n.refusal());
        });
        // An administrator's ban, written through this store so that its listeners hear of it.
        fb::App *app = fb::App::defaultApp();
        // The update is made under the administrator's id, and the signed-in user's id is put back
        // right after it, so that the rest of the test does not run as boss.
        app->setCurrentUserId(QStringLiteral("boss"));
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).update(Value{{"isBanned", true}}));
        app->setCurrentUserId(uid);
        QTRY_VERIFY(!n.isLoggedIn());
        QTRY_VERIFY(!m_session->auth()->currentUser());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.front().front().toString(), kDisabledText);
        QVERIFY(!refusalsAtSignOut.isEmpty());
        // The first signed-out state already has to carry the reason: a notifier that set it after
        // emitting stateChanged would leave an empty text here.
        QCOMPARE(refusalsAtSignOut.front(), kDisabledText);
        // Kept for the sign-in screen until it takes it, once.
        QCOMPARE(n.takeRefusal(), kDisabledText);
        QCOMPARE(n.takeRefusal(), QString());
    }

    void unreadableUserDocumentAtSignInIsRefused()
    {
        const QString uid = m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        // The stored text breaks off inside a value, so it is no JSON at all. Unlike a document
        // with a mistyped address, which still lets the user in, this one leads to a refusal.
        rewriteUserDocument(m_session->dataDir(), uid,
                            "UPDATE documents SET data = '{\"isBanned\":tr' WHERE collection = 'users' AND id = ?1");
        AuthNotifier &n = notifier();
        settle();
        QCOMPARE(failureOf(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword))),
                 QStringLiteral("Problème de connexion internet. Vérifiez votre connexion et réessayez."));
        settle();
        QVERIFY(!n.isLoggedIn());
        QVERIFY(!m_session->auth()->currentUser());
    }

    void loadFinishingAfterALaterEventIsDropped()
    {
        const QString uid = m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana Öz"));
        signIn(QStringLiteral("ana@example.com"));
        m_session->restart();
        AuthNotifier &n = notifier();
        // The load of the kept sign-in is under way; the account signs out before it completes.
        waitForTask(m_session->auth()->signOut());
        settle();
        QCOMPARE(seen(n.state()), (Seen{false, {}, {}, {}}));
        // Waits up to 200 ms for a sign-in that must not come, since a late load result could
        // still bring the account back after settle().
        QVERIFY(!QTest::qWaitFor([&] { return n.isLoggedIn(); }, 200));
    }

    void wrongPasswordReachesTheCallerAndStaysSignedOut()
    {
        m_session->createAccount(QStringLiteral("ana@example.com"));
        AuthNotifier &n = notifier();
        QCOMPARE(failureOf(n.login(QStringLiteral("ana@example.com"), QStringLiteral("wrong123"))),
                 QStringLiteral("Le mot de passe est incorrect. Vérifiez votre mot de passe ou utilisez \"Mot de passe oublié\"."));
        settle();
        QVERIFY(!n.isLoggedIn());
    }

    void registrationCreatesTheDocumentAndSignsIn()
    {
        AuthNotifier &n = notifier();
        waitForTask(n.registerUser(QStringLiteral("TR"), QStringLiteral("TRY"), QStringLiteral("ana@example.com"),
                                   QStringLiteral("Ana Öz"), QStringLiteral("tr"), QStringLiteral("secret12"),
                                   QStringLiteral("+905551112233"), true));
        settle();
        // The uid is only known after the registration, so it is taken from the notifier; an empty
        // one would make the document path below meaningless.
        const QString uid = n.uid();
        QVERIFY(!uid.isEmpty());
        QCOMPARE(seen(n.state()), (Seen{true, "ana@example.com", "Ana Öz", uid}));
        // Read back from the stored document, because Seen covers neither the currency nor the
        // accepted terms.
        const Value doc = m_session->fields(QStringLiteral("users/") + uid);
        COMPARE_VALUES(doc["currency"], Value("TRY"));
        COMPARE_VALUES(doc["legal"]["acceptedPrivacy"], Value(true));
    }

    void logoutClearsTheStoredSignInDetails()
    {
        m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        AuthNotifier &n = notifier();
        waitForTask(n.login(QStringLiteral("ana@example.com"), QString::fromLatin1(SessionFixture::kPassword)));
        auto store = waitForTask(PreferencesStore::getInstance());
        // Stored by hand, so that there is an address for logout() to remove whatever login()
        // itself has saved.
        waitForTask(store->setString(QString::fromLatin1(AppPreferences::kUserEmail), QStringLiteral("ana@example.com")));
        waitForTask(n.logout());
        QCOMPARE(seen(n.state()), (Seen{false, {}, {}, {}}));
        QVERIFY(!m_session->auth()->currentUser());
        // The flag has to remain as a stored false, as a missing one would read as an empty
        // optional and fail here. The address and name keys must be gone altogether.
        QCOMPARE(store->getBool(QString::fromLatin1(AppPreferences::kIsLoggedIn)), std::optional<bool>(false));
        QVERIFY(!store->containsKey(QString::fromLatin1(AppPreferences::kUserEmail)));
        QVERIFY(!store->containsKey(QString::fromLatin1(AppPreferences::kUserFullName)));
    }

    void reloadWithoutUserDoesNothing()
    {
        AuthNotifier &n = notifier();
        QSignalSpy changes(&n, &AuthNotifier::stateChanged);
        waitForTask(n.reloadUserData());
        // Even a signal that repeats the same state would count, so the reload has to return
        // without emitting anything.
        QCOMPARE(changes.count(), 0);
    }
};

QTEST_MAIN(TestAuthNotifier)
#include "tst_auth_notifier.moc"
