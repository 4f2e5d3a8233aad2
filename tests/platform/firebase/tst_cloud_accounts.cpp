/*
 * Drives fb::Auth against a running accounts emulator and checks what a caller sees: error codes,
 * the signed-in user, ID tokens, and what is kept on disk and in the keychain. Around each test,
 * init() builds a fresh keychain, directory and app, and cleanup() takes them down. restart()
 * replaces only the app, so a test can imitate a new process over the same stored data or send the
 * traffic through a proxy or to another host. Time for the app comes from Clock, which tests move
 * by hand, while the emulator stamps its tokens with real time.
 */
#include "cloud_emulators.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/cloud/cloud_accounts.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/log.h"
#include "support/loopback_proxy.h"
#include "support/test_keychains.h"
#include "support/tls_proxy.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using fb::local::SessionVault;

namespace {

// Runs the task to its end and gives the code of the auth exception it throws. Success gives a
// null string, so comparing with an expected code also fails when the call unexpectedly succeeds.
// Exceptions of other types pass through to the test.
template <class T>
QString codeOf(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const fb::FirebaseAuthException &e) {
        return e.code();
    }
    return {};
}

// The ä takes two bytes in UTF-8, so every sign-in with it also covers a password outside ASCII.
const QString kPassword = QStringLiteral("s3cret-Pässword");

// The emulator's tokens carry the second they were made in: a token made after that second differs.
bool waitPastSecondOf(const QString &token)
{
    // A token is header.payload.signature, so section 1 is the payload, in the URL-safe Base64
    // alphabet.
    const QByteArray payload = QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                      QByteArray::Base64UrlEncoding);
    // A payload that cannot be parsed or has no "iat" gives -1, and the function then returns
    // false at once instead of waiting.
    const qint64 issued = QJsonDocument::fromJson(payload).object().value(QStringLiteral("iat")).toInteger(-1);
    // Uses the system time, not Clock, because the emulator stamps real seconds. With an "iat" of
    // 1700000000 this returns true once the system reads 1700000001, or false after ten seconds
    // without that.
    return issued > 0 && QTest::qWaitFor([issued] { return QDateTime::currentSecsSinceEpoch() > issued; }, 10000);
}

} // namespace

// Qt Test runs each private slot as a test, and one with a _data twin once per row, with init()
// and cleanup() around every run.
class TestCloudAccounts : public QObject {
    Q_OBJECT

    CloudEmulators m_emulators = CloudEmulators::load();
    // Shared with SessionVault, so it outlives the app across restart() and the test can read what
    // was stored in it.
    std::shared_ptr<MemoryKeychain> m_keychain;
    // Stays the same across restart(), so a second app finds the files of the first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fb::App> m_app;
    // New for each test, as accounts made by earlier tests may still exist in the emulator.
    QString m_email;
    // On a run over TLS, the routes the accounts are reached through, by the peer behind them.
    std::map<QString, std::unique_ptr<TlsRoute>> m_routes;

    // An empty `authHost` yields options without an emulator address, which is what the TLS branch
    // of restart() passes.
    fb::FirebaseOptions options(const QString &authHost) const
    {
        fb::FirebaseOptions o;
        o.apiKey = QStringLiteral("demo-api-key");
        o.projectId = QString::fromLatin1(CloudEmulators::kProject);
        o.authEmulatorHost = authHost;
        return o;
    }
    // Looked up at each call because restart() replaces the app; a pointer held from before would
    // belong to the old one.
    fb::Auth *auth() { return fb::Auth::instanceFor(m_app.get()); }
    // The accounts at `authHost` (the emulator by default); over TLS, through a route to it, named by
    // ZELVO_FIREBASE_AUTH_URL to a client that has no emulator address.
    void restart(const QString &authHost = {})
    {
        // The old app must be gone before the new one opens the same directory, as with a real
        // process restart. Assigning over m_app alone would build the new app while the old one
        // still lived.
        m_app.reset();
        const QString peer = authHost.isEmpty() ? m_emulators.auth : authHost;
        if (!overTls()) {
            m_app = std::make_unique<fb::App>(options(peer), m_dir->path());
            return;
        }
        // A reference into the map, so the route made below is stored there. A second restart to
        // the same peer reuses it, and its connection count goes on.
        std::unique_ptr<TlsRoute> &route = m_routes[peer];
        if (!route)
            route = tlsRunRouteTo(peer, {QByteArrayLiteral("http/1.1")});
        QVERIFY2(route, "the TLS route to the accounts emulator could not be set up");
        // Set before the app is built, so the address is in place whenever the app reads it. A
        // restart to another peer overwrites it.
        qputenv("ZELVO_FIREBASE_AUTH_URL", route->origin().toUtf8());
        m_app = std::make_unique<fb::App>(options(QString()), m_dir->path());
    }
    // Creating an account also signs it in, replacing the current user. Tests that need a
    // signed-out start call signOut() afterwards.
    QString createAccount(const QString &email)
    {
        return waitForTask(auth()->createUserWithEmailAndPassword(email, kPassword)).user->uid;
    }

private slots:
    void init()
    {
        REQUIRE_EMULATORS(m_emulators);
        // Starts from the real time so that Clock agrees with the times in the emulator's tokens;
        // tests then go forward with advanceMs().
        Clock::setNowMs(QDateTime::currentMSecsSinceEpoch());
        m_keychain = std::make_shared<MemoryKeychain>();
        // Has to come before restart(), so that the first app already keeps its sign-in where the
        // test can inspect it.
        SessionVault::setDefaultKeychainForTesting(m_keychain);
        m_dir = std::make_unique<QTemporaryDir>();
        m_email = CloudEmulators::uniqueEmail();
        restart();
    }
    void cleanup()
    {
        // The app goes first, while its directory, keychain and clock are still in place.
        m_app.reset();
        int connections = 0;
        // Counted before the routes are cleared. A route that could not be set up leaves a null
        // entry, hence the check.
        for (const auto &[peer, route] : m_routes)
            connections += route ? route->connections() : 0;
        m_routes.clear();
        m_dir.reset();
        SessionVault::setDefaultKeychainForTesting(nullptr);
        Clock::useSystemTime();
        // Shows that a TLS run did not quietly reach the accounts some other way. It stands last
        // because a failing QVERIFY2 returns, which would skip any teardown after it.
        if (overTls())
            QVERIFY2(connections > 0, "the accounts were not reached through the TLS route");
    }

    void serverErrorsBecomeOurCodes_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("code");
        QTest::newRow("address taken") << "EMAIL_EXISTS" << "email-already-in-use";
        QTest::newRow("unknown address") << "EMAIL_NOT_FOUND" << "user-not-found";
        QTest::newRow("unknown account") << "USER_NOT_FOUND" << "user-not-found";
        QTest::newRow("wrong password") << "INVALID_PASSWORD" << "wrong-password";
        // This answer does not say whether the address or the password was wrong; it is reported
        // as a wrong password.
        QTest::newRow("either wrong") << "INVALID_LOGIN_CREDENTIALS" << "wrong-password";
        QTest::newRow("disabled") << "USER_DISABLED" << "user-disabled";
        QTest::newRow("locked out") << "TOO_MANY_ATTEMPTS_TRY_LATER" << "too-many-requests";
        // The server may add " : " and an explanation to its code, so the mapping cannot compare
        // the whole text.
        QTest::newRow("weak, with its explanation") << "WEAK_PASSWORD : Password should be at least 6 characters"
                                                    << "weak-password";
        QTest::newRow("bad address") << "INVALID_EMAIL" << "invalid-email";
        QTest::newRow("sign-in switched off") << "OPERATION_NOT_ALLOWED" << "operation-not-allowed";
        // This and the next two rows share one code, since the remedy for all three is to sign in
        // again.
        QTest::newRow("sign-in too old") << "CREDENTIAL_TOO_OLD_LOGIN_AGAIN" << "requires-recent-login";
        QTest::newRow("token expired") << "TOKEN_EXPIRED" << "requires-recent-login";
        QTest::newRow("refresh token refused") << "INVALID_REFRESH_TOKEN" << "requires-recent-login";
        QTest::newRow("bad code") << "INVALID_OOB_CODE" << "invalid-action-code";
        QTest::newRow("old code") << "EXPIRED_OOB_CODE" << "expired-action-code";
        QTest::newRow("someone else") << "USER_MISMATCH" << "user-mismatch";
        // An unknown server code must still give a defined result, the general internal-error.
        QTest::newRow("anything else") << "SOMETHING_NEW" << "internal-error";
    }
    // Calls the mapping directly, so codes that are hard to provoke from the emulator are covered
    // too.
    void serverErrorsBecomeOurCodes()
    {
        QFETCH(QString, server);
        QFETCH(QString, code);
        QCOMPARE(fb::cloud::CloudAccounts::errorFor(server).code(), code);
    }

    void signUpSignInAndLookUp()
    {
        auto events = auth()->authStateChanges();
        const QString uid = createAccount(m_email);
        QVERIFY(!uid.isEmpty());
        QCOMPARE(auth()->currentUser()->email, std::optional<QString>(m_email));
        QVERIFY(!auth()->currentUser()->emailVerified);
        QCOMPARE(m_app->currentUserId(), uid);

        // Signing out has to clear both views of the user: currentUser() of the auth object and
        // currentUserId() of the app.
        waitForTask(auth()->signOut());
        QVERIFY(!auth()->currentUser());
        QCOMPARE(m_app->currentUserId(), QString());

        const fb::UserCredential again = waitForTask(auth()->signInWithEmailAndPassword(m_email, kPassword));
        QCOMPARE(again.user->uid, uid);
        // Asks the service for the account again; the result must still be the same user.
        waitForTask(auth()->reload());
        QCOMPARE(auth()->currentUser()->uid, uid);
        QCOMPARE(auth()->currentUser()->email, std::optional<QString>(m_email));
    }

    // The first column selects a branch in the test below, the second is the code expected from
    // it.
    void failuresCarryTheirCode_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong password") << "wrongPassword" << "wrong-password";
        QTest::newRow("unknown address") << "unknown" << "user-not-found";
        QTest::newRow("badly formed address") << "badEmail" << "invalid-email";
        QTest::newRow("address taken") << "taken" << "email-already-in-use";
        QTest::newRow("short password") << "weak" << "weak-password";
        QTest::newRow("disabled account") << "disabled" << "user-disabled";
    }
    void failuresCarryTheirCode()
    {
        QFETCH(QString, what);
        QFETCH(QString, code);
        // Every row starts with an existing account that is signed out, so the closing check shows
        // that the failed call signed nobody in.
        const QString uid = createAccount(m_email);
        waitForTask(auth()->signOut());
        QString got;
        if (what == QStringLiteral("wrongPassword"))
            got = codeOf(auth()->signInWithEmailAndPassword(m_email, QStringLiteral("wrong-one")));
        else if (what == QStringLiteral("unknown"))
            got = codeOf(auth()->signInWithEmailAndPassword(CloudEmulators::uniqueEmail(), kPassword));
        else if (what == QStringLiteral("badEmail"))
            got = codeOf(auth()->signInWithEmailAndPassword(QStringLiteral("not an address"), kPassword));
        else if (what == QStringLiteral("taken"))
            got = codeOf(auth()->createUserWithEmailAndPassword(m_email, kPassword));
        else if (what == QStringLiteral("weak"))
            got = codeOf(auth()->createUserWithEmailAndPassword(CloudEmulators::uniqueEmail(), QStringLiteral("abc")));
        else {
            // Reached by every name not listed above, here only "disabled"; a new row needs its
            // own branch before this one. The account is disabled while signed out, so it is the
            // sign-in itself that is refused.
            QVERIFY(m_emulators.setDisabled(uid, true));
            got = codeOf(auth()->signInWithEmailAndPassword(m_email, kPassword));
        }
        QCOMPARE(got, code);
        QVERIFY(!auth()->currentUser());
    }

    void emailVerificationWithTheMailedCode()
    {
        createAccount(m_email);
        waitForTask(auth()->sendEmailVerification());
        // The emulator hands out the code that would have been mailed, picked by address and kind.
        const QString code = m_emulators.oobCode(m_email, QStringLiteral("VERIFY_EMAIL"));
        QVERIFY(!code.isEmpty());
        QCOMPARE(codeOf(auth()->applyActionCode(QStringLiteral("not-a-code"))), QStringLiteral("invalid-action-code"));
        // A refused code must leave the address unverified.
        QVERIFY(!auth()->currentUser()->emailVerified);
        waitForTask(auth()->applyActionCode(code));
        // Reloading first makes the flag checked next reflect the service's record of the account.
        waitForTask(auth()->reload());
        QVERIFY(auth()->currentUser()->emailVerified);
        // Once only.
        QCOMPARE(codeOf(auth()->applyActionCode(code)), QStringLiteral("invalid-action-code"));
    }

    void passwordResetWithTheMailedCode()
    {
        createAccount(m_email);
        waitForTask(auth()->signOut());
        QCOMPARE(codeOf(auth()->sendPasswordResetEmail(CloudEmulators::uniqueEmail())), QStringLiteral("user-not-found"));
        waitForTask(auth()->sendPasswordResetEmail(m_email));
        const QString code = m_emulators.oobCode(m_email, QStringLiteral("PASSWORD_RESET"));
        QVERIFY(!code.isEmpty());
        // A refusal for a weak password must not use up the code: the same code succeeds two steps
        // later.
        QCOMPARE(codeOf(auth()->confirmPasswordReset(code, QStringLiteral("abc"))), QStringLiteral("weak-password"));
        const QString newPassword = QStringLiteral("another-Secret");
        waitForTask(auth()->confirmPasswordReset(code, newPassword));
        // After the reset the old password no longer signs in, and below, the code cannot be used
        // again.
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(m_email, kPassword)), QStringLiteral("wrong-password"));
        waitForTask(auth()->signInWithEmailAndPassword(m_email, newPassword));
        QCOMPARE(codeOf(auth()->confirmPasswordReset(code, newPassword)), QStringLiteral("invalid-action-code"));
    }

    // The reset page checks the mailed code before it asks for the password: the address it was
    // sent to, without using it up; a code of another kind, a used one or none is refused.
    void resetCodeIsCheckedAhead()
    {
        createAccount(m_email);
        // Requested before signing out, because a verification mail is for the current user. It
        // supplies a real code of the wrong kind for the same address.
        waitForTask(auth()->sendEmailVerification());
        const QString verification = m_emulators.oobCode(m_email, QStringLiteral("VERIFY_EMAIL"));
        waitForTask(auth()->signOut());
        waitForTask(auth()->sendPasswordResetEmail(m_email));
        const QString code = m_emulators.oobCode(m_email, QStringLiteral("PASSWORD_RESET"));
        QVERIFY(!code.isEmpty() && !verification.isEmpty());
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(QStringLiteral("not-a-code"))), QStringLiteral("invalid-action-code"));
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(verification)), QStringLiteral("invalid-action-code"));
        // Checked twice in a row, as the second call would fail if the first had consumed the
        // code. Case is ignored because the address may come back in another case.
        QCOMPARE(waitForTask(auth()->verifyPasswordResetCode(code)).toLower(), m_email.toLower());
        QCOMPARE(waitForTask(auth()->verifyPasswordResetCode(code)).toLower(), m_email.toLower());
        waitForTask(auth()->confirmPasswordReset(code, QStringLiteral("another-Secret")));
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(code)), QStringLiteral("invalid-action-code"));
    }

    // The service is told the interface language with its requests, so that its mails are in it.
    void mailsFollowTheInterfaceLanguage()
    {
        const QString host = m_emulators.auth.section(QLatin1Char(':'), 0, 0);
        // The proxy stands between app and emulator and counts how often a text occurs in what the
        // app sends. The emulator address has the form host:port and is split at the colon.
        LoopbackProxy proxy(host, quint16(m_emulators.auth.section(QLatin1Char(':'), 1).toUInt()));
        QVERIFY(proxy.listening());
        restart(proxy.hostPort());
        createAccount(m_email);
        // Without a language set, the header is left out altogether.
        QCOMPARE(proxy.sentCount("X-Firebase-Locale"), 0);
        // Drops the requests of the sign-up, which carried no language and would upset the
        // comparison below.
        proxy.resetCounts();
        auth()->setLanguageCode(QStringLiteral("tr"));
        waitForTask(auth()->sendEmailVerification());
        // As many headers as POST requests means each request had one. The next check rules out
        // the empty case, where 0 would equal 0.
        QCOMPARE(proxy.sentCount("X-Firebase-Locale: tr\r\n"), proxy.sentCount("POST /"));
        QVERIFY(proxy.sentCount("X-Firebase-Locale: tr\r\n") > 0);
        waitForTask(auth()->signOut());
        proxy.resetCounts();
        auth()->setLanguageCode(QStringLiteral("fr"));
        waitForTask(auth()->sendPasswordResetEmail(m_email));
        QCOMPARE(proxy.sentCount("X-Firebase-Locale: fr\r\n"), 1);
        // The new language replaces the earlier one rather than being sent beside it.
        QCOMPARE(proxy.sentCount("X-Firebase-Locale: tr"), 0);
    }

    void idTokenIsRenewedBeforeItExpires()
    {
        QCOMPARE(codeOf(auth()->idToken()), QStringLiteral("no-current-user"));
        createAccount(m_email);
        const QString first = waitForTask(auth()->idToken());
        // Two dots separate the three parts of a signed token.
        QCOMPARE(first.count(QLatin1Char('.')), 2);
        QCOMPARE(waitForTask(auth()->idToken()), first);
        // Once the second has passed, a newly made token would differ, so getting the same one
        // shows that it was reused and not fetched again.
        QVERIFY(waitPastSecondOf(first));
        QCOMPARE(waitForTask(auth()->idToken()), first);
        // Tokens live one hour, 3600000 ms, and renewal is due kRenewBeforeMs before the end; the
        // extra second steps just past that point. If the margin were 300000, the clock would move
        // on by 3301000 ms.
        Clock::advanceMs(60 * 60 * 1000 - fb::cloud::CloudAccounts::kRenewBeforeMs + 1000);
        const QString renewed = waitForTask(auth()->idToken());
        QVERIFY(renewed != first);
        QCOMPARE(waitForTask(auth()->idToken()), renewed);
        QVERIFY(waitPastSecondOf(renewed));
        QCOMPARE(waitForTask(auth()->idToken()), renewed);
        // Passing true forces a renewal although the token is not due. The wait above is needed
        // here, as a token made in the same second could be identical.
        QVERIFY(waitForTask(auth()->idToken(true)) != renewed);
        // The renewed token is one the service takes.
        waitForTask(auth()->reload());
        QCOMPARE(auth()->currentUser()->email, std::optional<QString>(m_email));
    }

    void idTokenIsRenewedOncePerLifetime()
    {
        const QString host = m_emulators.auth.section(QLatin1Char(':'), 0, 0);
        LoopbackProxy proxy(host, quint16(m_emulators.auth.section(QLatin1Char(':'), 1).toUInt()));
        QVERIFY(proxy.listening());
        restart(proxy.hostPort());
        createAccount(m_email);
        const QByteArray renewal = "POST /securetoken.googleapis.com/v1/token";
        // Taken as a baseline, so the later checks count only renewals made after the sign-up.
        const int before = proxy.sentCount(renewal);
        for (int i = 0; i < 6; ++i)
            QVERIFY(!waitForTask(auth()->idToken()).isEmpty());
        QCOMPARE(proxy.sentCount(renewal), before);

        // Moves one second past the moment when renewal falls due, as in the test above.
        Clock::advanceMs(60 * 60 * 1000 - fb::cloud::CloudAccounts::kRenewBeforeMs + 1000);
        // Calls made while a renewal is on its way wait for that one.
        QCoro::Task<QString> a = auth()->idToken();
        // QCoro tasks start running when called, so both are under way before the first is waited
        // for.
        QCoro::Task<QString> b = auth()->idToken();
        const QString renewed = waitForTask(std::move(a));
        QCOMPARE(waitForTask(std::move(b)), renewed);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(waitForTask(auth()->idToken()), renewed);
        // Two overlapping calls and six later ones add up to a single renewal request.
        QCOMPARE(proxy.sentCount(renewal), before + 1);
        waitForTask(auth()->idToken(true));
        QCOMPARE(proxy.sentCount(renewal), before + 2);
        // The requests share their connections rather than each opening one.
        QVERIFY2(proxy.connections() < proxy.sentCount("POST /"),
                 qPrintable(QStringLiteral("%1 connections for %2 requests")
                                .arg(proxy.connections())
                                .arg(proxy.sentCount("POST /"))));
    }

    void signInIsKeptAcrossARestartWithoutItsSecretsInTheClear()
    {
        // Created before the sign-up, so that log lines written during it are searched as well.
        LogCapture log;
        const QString uid = createAccount(m_email);
        const QString token = waitForTask(auth()->idToken());
        // Same directory and keychain, new app: the user must be there at once, without a sign-in.
        restart();
        QVERIFY(auth()->currentUser());
        QCOMPARE(auth()->currentUser()->uid, uid);
        QCOMPARE(auth()->currentUser()->email, std::optional<QString>(m_email));
        // A new subscriber is given the present state without waiting for a change; here it has
        // one second to arrive.
        const auto first = waitForTask(firstValue(auth()->authStateChanges(), 1000));
        QCOMPARE(first->uid, uid);
        // The kept refresh token still gives ID tokens.
        QVERIFY(!waitForTask(auth()->idToken()).isEmpty());
        waitForTask(auth()->reload());

        const QByteArray kept = m_keychain->all();
        // Proves that the keychain holds a session; without this, the two checks for missing
        // secrets would pass on an empty one.
        QVERIFY(kept.contains("refreshToken"));
        QVERIFY(!kept.contains(kPassword.toUtf8()));
        QVERIFY(!kept.contains(token.toUtf8()));
        // Covers hidden files and subdirectories too, so a secret cannot go unnoticed in a nested
        // or dot file.
        QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains(token.toUtf8()) && !bytes.contains(kPassword.toUtf8()), qPrintable(f.fileName()));
        }
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(token) && !line.contains(kPassword), qPrintable(line));

        // Signing out must also remove the stored session, so that the next start finds neither a
        // user nor anything in the keychain.
        waitForTask(auth()->signOut());
        restart();
        QVERIFY(!auth()->currentUser());
        QVERIFY(m_keychain->all().isEmpty());
    }

    void staleSignInsAreNotKept_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("account disabled") << false;
        QTest::newRow("account deleted") << true;
    }
    void staleSignInsAreNotKept()
    {
        QFETCH(bool, deleted);
        const QString uid = createAccount(m_email);
        if (deleted) {
            // Deletes the account directly at the emulator, so the app is not told and still holds
            // a stored sign-in.
            Value body = Value::object();
            body["localId"] = uid.toStdString();
            // The emulator takes the service's host name as the first part of the path. The first
            // value of the result is the HTTP status.
            QCOMPARE(CloudEmulators::request("POST", QStringLiteral("http://%1/identitytoolkit.googleapis.com/v1/projects/%2/accounts:delete")
                                                         .arg(m_emulators.auth, QString::fromLatin1(CloudEmulators::kProject)),
                                             body).first,
                     200);
        } else {
            QVERIFY(m_emulators.setDisabled(uid, true));
        }
        restart();
        // The restored user may still be present just after the restart, until the service has
        // refused it, so this polls instead of checking once.
        QTRY_VERIFY(!auth()->currentUser());
        QCOMPARE(m_app->currentUserId(), QString());
        QTRY_VERIFY(m_keychain->all().isEmpty());
    }

    void disabledAccountIsSignedOut()
    {
        const QString uid = createAccount(m_email);
        QVERIFY(m_emulators.setDisabled(uid, true));
        // The refusal does two things: the caller gets the code, and the user is signed out
        // locally.
        QCOMPARE(codeOf(auth()->reload()), QStringLiteral("user-disabled"));
        QVERIFY(!auth()->currentUser());
        QCOMPARE(m_app->currentUserId(), QString());
        // Enabling the account again brings back the same one, with its uid unchanged.
        QVERIFY(m_emulators.setDisabled(uid, false));
        waitForTask(auth()->signInWithEmailAndPassword(m_email, kPassword));
        QCOMPARE(auth()->currentUser()->uid, uid);
    }

    void deletionAndPasswordChangeNeedARecentSignIn()
    {
        const QString uid = createAccount(m_email);
        // One second beyond the period in which a sign-in counts as recent.
        Clock::advanceMs(fb::Auth::kRecentLoginMs + 1000);
        QCOMPARE(codeOf(auth()->updatePassword(QStringLiteral("changed-password"))), QStringLiteral("requires-recent-login"));
        QCOMPARE(codeOf(auth()->deleteUser()), QStringLiteral("requires-recent-login"));
        // Being refused for an old sign-in does not sign the user out; reauthenticating is enough
        // to go on.
        QVERIFY(auth()->currentUser());

        // Makes the sign-in recent again without moving the clock back, so the password change
        // that was just refused now succeeds.
        waitForTask(auth()->reauthenticateWithCredential(fb::EmailAuthProvider::credential(m_email, kPassword)));
        waitForTask(auth()->updatePassword(QStringLiteral("changed-password")));
        // The new tokens of the change serve on.
        waitForTask(auth()->reload());
        waitForTask(auth()->signOut());
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(m_email, kPassword)), QStringLiteral("wrong-password"));
        waitForTask(auth()->signInWithEmailAndPassword(m_email, QStringLiteral("changed-password")));

        // Accepted because the sign-in right before it is recent. Deletion also ends the session
        // and empties the keychain.
        waitForTask(auth()->deleteUser());
        QVERIFY(!auth()->currentUser());
        QVERIFY(m_keychain->all().isEmpty());
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(m_email, QStringLiteral("changed-password"))),
                 QStringLiteral("user-not-found"));
        Q_UNUSED(uid);
    }

    void reauthenticationChecksWhoseCredentialItIs()
    {
        const QString other = CloudEmulators::uniqueEmail();
        // Created first, so that the account of m_email is the one signed in when the checks
        // begin.
        createAccount(other);
        createAccount(m_email);
        // The credential is valid in itself, with the right password, so the refusal is about
        // whose it is.
        QCOMPARE(codeOf(auth()->reauthenticateWithCredential(fb::EmailAuthProvider::credential(other, kPassword))),
                 QStringLiteral("user-mismatch"));
        QCOMPARE(codeOf(auth()->reauthenticateWithCredential(fb::EmailAuthProvider::credential(m_email, QStringLiteral("nope-nope")))),
                 QStringLiteral("wrong-password"));
        // Neither refused attempt may change who is signed in.
        QCOMPARE(auth()->currentUser()->email, std::optional<QString>(m_email));
    }

    void unreachableServiceIsANetworkFailure()
    {
        restart(CloudEmulators::unusedLocalHost());
        // No server answers here, so the code has to come from the failed connection and not from
        // the mapping of server errors.
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(m_email, kPassword)), QStringLiteral("network-request-failed"));
        QVERIFY(!auth()->currentUser());
    }

    void credentialsGoOnlyToSecureEndpoints()
    {
        restart(QStringLiteral("accounts.example.com:9099"));
        // The expected code differs from the one for an unreachable host, so a connection that
        // merely failed would not pass this test.
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(m_email, kPassword)), QStringLiteral("internal-error"));
    }
};

// The Q_OBJECT class is defined in a source file and not a header, so its moc output is included
// after it.
QTEST_MAIN(TestCloudAccounts)
#include "tst_cloud_accounts.moc"
