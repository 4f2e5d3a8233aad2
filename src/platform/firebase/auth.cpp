/*
 * Keeps the signed-in account of an App and passes account operations to one backend, chosen at
 * construction. Every change of account goes through setCurrentUser, which updates the App's user
 * id and, when asked, the state stream. Operations are coroutines: they hold the backend by shared
 * pointer across a wait, and those that use the Auth afterwards first check through a QPointer
 * that it still exists. When a lookup or a token renewal shows that the account can no longer be
 * used, the session is ended before the failure reaches the caller.
 */
#include "auth.h"

#include "accounts_backend.h"
#include "cloud/cloud_accounts.h"
#include "cloud/cloud_store.h"
#include "firestore.h"
#include "local/local_accounts_backend.h"
#include "store_opening.h"

#include <QDir>
#include <QPointer>

namespace fb {

namespace {

QString authText(const QString &code, const QString &message)
{
    return QStringLiteral("[firebase_auth/") + code + QStringLiteral("] ") + message;
}

FirebaseAuthException noCurrentUser()
{
    return FirebaseAuthException(QStringLiteral("no-current-user"), QStringLiteral("No user is currently signed in."));
}

FirebaseAuthException appDeleted()
{
    return FirebaseAuthException(QStringLiteral("app-deleted"), QStringLiteral("The app was deleted while the "
                                                                               "operation ran."));
}

QString senderOf(const App *app)
{
    const QString domain = app->options().authDomain;
    return QStringLiteral("noreply@") + (domain.isEmpty() ? QStringLiteral("zelvo512.local") : domain);
}

// A kept cloud sign-in is checked once the start is over: renewing its token ends it when the
// account was deleted or disabled since (the embedded backend checks that while restoring).
QCoro::Task<> checkRestoredSignIn(QPointer<Auth> auth)
{
    if (!auth)
        co_return;
    try {
        // idToken ends the session itself when the renewal is refused, so the failure needs no
        // handling here.
        QCoro::Task<QString> renewing = auth->idToken();
        co_await std::move(renewing);
    } catch (const std::exception &) {
        // Offline: the sign-in stays; the next call tells.
    }
}

// What the document store kept on this machine for an account that is gone has no one to go to.
void forgetAccountHere(App *app, const QString &uid)
{
    // Looks up the store without creating one, so cleaning up does not start a Firestore. The cast
    // passes over a store that is not the cloud one.
    if (auto *store = qobject_cast<Firestore *>(app->service("firestore")))
        if (auto cloud = std::dynamic_pointer_cast<cloud::CloudStore>(store->backend()))
            cloud->forgetAccount(uid);
}

// The accounts service no longer knows the account.
bool goneCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const FirebaseAuthException &e) {
        // A disabled account answers false: its session ends, but its stored documents stay.
        return e.code() == QLatin1String("user-not-found");
    } catch (...) {
        return false;
    }
}

} // namespace

// The base is built before m_code, so the code is still whole when authText reads it and is moved
// only afterwards. what() then reads, for example, "[firebase_auth/no-app] No app has been
// initialized."
FirebaseAuthException::FirebaseAuthException(QString code, QString message)
    : Exception(message, authText(code, message).toStdString()), m_code(std::move(code))
{
}

QString FirebaseAuthException::toString() const { return authText(m_code, message()); }

// Each App gets one Auth: the first call creates and registers it, later calls find it by its key.
// A null app stands for the default one.
Auth *Auth::instanceFor(App *app)
{
    if (!app)
        app = App::defaultApp();
    if (!app)
        throw FirebaseAuthException(QStringLiteral("no-app"), QStringLiteral("No app has been initialized."));
    if (auto *existing = qobject_cast<Auth *>(app->service("auth")))
        return existing;
    auto *auth = new Auth(app);
    app->setService("auth", auth);
    return auth;
}

Auth::Auth(App *app) : m_app(app)
{
    // With the embedded backend both pointers share one object. With the cloud m_local stays null,
    // and the other methods test it to tell the two apart.
    if (app->options().usesEmbeddedBackend()) {
        m_local = std::make_shared<local::LocalAccountsBackend>(app->dataDir(), outboxDir(), senderOf(app));
        m_backend = m_local;
    } else {
        m_backend = std::make_shared<cloud::CloudAccounts>(app->options(), app->dataDir());
    }
    m_currentUser = m_backend->restore();
    // Runs even when nothing was restored, so that the state stream gets a first value, then a
    // signed-out one.
    setCurrentUser(m_currentUser, true);
    if (m_currentUser && !m_local)
        checkRestoredSignIn(QPointer<Auth>(this));
    // A busy file is let go by its holder, a full disk emptied; a damaged file or a folder in its
    // place stays as it is for the run.
    const auto problem = m_local ? m_local->openProblem() : std::nullopt;
    if (problem && problem->cause != QLatin1String("damaged") && problem->cause != QLatin1String("notAFile")) {
        m_accountsRetry = new QTimer(this);
        // Tries once a second until the accounts open; retryAccounts then stops the timer.
        m_accountsRetry->setInterval(1000);
        connect(m_accountsRetry, &QTimer::timeout, this, &Auth::retryAccounts);
        m_accountsRetry->start();
    }
}

void Auth::retryAccounts()
{
    if (!m_local->tryOpen())
        return;
    m_accountsRetry->stop();
    // A user who is already set is kept. Otherwise the sign-in that could not be read at
    // construction is restored now, before accountsOpened is emitted.
    if (!m_currentUser)
        if (auto user = m_backend->restore())
            setCurrentUser(std::move(user), true);
    emit accountsOpened();
}

std::optional<StoreFileProblem> Auth::accountsProblem() const
{
    return m_local ? m_local->openProblem() : std::nullopt;
}

Auth::~Auth() = default;

local::LocalAccounts *Auth::backend() const { return m_local ? m_local->accounts() : nullptr; }

// The constructor calls this as well, which works because m_app is set in its initialiser list.
QString Auth::outboxDir() const { return QDir(m_app->dataDir()).absoluteFilePath(QStringLiteral("outbox")); }

Stream<std::optional<User>> Auth::authStateChanges() const { return m_state.stream(); }

// The App's user id changes before the stream is told, so a listener that asks the App finds the
// new account. No user becomes an empty id.
void Auth::setCurrentUser(std::optional<User> user, bool notify)
{
    m_currentUser = std::move(user);
    m_app->setCurrentUserId(m_currentUser ? m_currentUser->uid : QString());
    if (notify)
        m_state.add(m_currentUser);
}

// The reference points into m_currentUser and does not outlive a change of it, so the coroutines
// copy the user before they wait.
const User &Auth::requireCurrentUser() const
{
    if (!m_currentUser)
        throw noCurrentUser();
    return *m_currentUser;
}

// The account is gone or disabled: nothing can be done as it any more.
bool Auth::endsTheSession(const QString &code)
{
    return code == QLatin1String("user-not-found") || code == QLatin1String("user-disabled");
}

QCoro::Task<void> Auth::startSession(User user)
{
    // Done before the wait, so that no member is needed after it and no check that the Auth still
    // exists.
    setCurrentUser(user, true);
    // The local copy keeps the backend alive through the wait even if this Auth is destroyed
    // meanwhile.
    const auto backend = m_backend;
    co_await backend->keepSession();
}

QCoro::Task<void> Auth::endSession()
{
    m_backend->closeSession();
    // Must be read before the user is cleared. When nobody was signed in, listeners are told
    // nothing, yet the kept sign-in is still forgotten.
    const bool wasSignedIn = m_currentUser.has_value();
    setCurrentUser(std::nullopt, wasSignedIn);
    const auto backend = m_backend;
    co_await backend->forgetKeptSession();
}

QCoro::Task<UserCredential> Auth::signInWithEmailAndPassword(QString email, QString password)
{
    QPointer<Auth> self(this);
    const auto backend = m_backend;
    const User user = co_await backend->signIn(email, password);
    if (!self)
        throw appDeleted();
    co_await startSession(user);
    co_return UserCredential{user};
}

// Follows the same path as a sign-in: the new account becomes the current one at once.
QCoro::Task<UserCredential> Auth::createUserWithEmailAndPassword(QString email, QString password)
{
    QPointer<Auth> self(this);
    const auto backend = m_backend;
    const User user = co_await backend->signUp(email, password);
    if (!self)
        throw appDeleted();
    co_await startSession(user);
    co_return UserCredential{user};
}

QCoro::Task<void> Auth::sendPasswordResetEmail(QString email)
{
    const auto backend = m_backend;
    co_await backend->sendPasswordReset(email);
}

QCoro::Task<void> Auth::signOut()
{
    co_await endSession();
}

QCoro::Task<void> Auth::sendEmailVerification()
{
    // With nobody signed in this throws no-current-user before anything is sent.
    const User user = requireCurrentUser();
    const auto backend = m_backend;
    co_await backend->sendVerification(user.uid);
}

QCoro::Task<void> Auth::reload()
{
    QPointer<Auth> self(this);
    const User user = requireCurrentUser();
    const auto backend = m_backend;
    std::optional<User> fresh;
    // C++ does not allow co_await inside a catch block, so the failure is stored and the session
    // ended after it.
    std::exception_ptr failure;
    bool ends = false;
    try {
        fresh = co_await backend->lookup(user.uid);
    } catch (const FirebaseAuthException &e) {
        failure = std::current_exception();
        ends = endsTheSession(e.code());
    }
    if (!self)
        throw appDeleted();
    if (failure) {
        // Comes before endSession, because that waits and m_app may be gone afterwards.
        if (goneCode(failure))
            forgetAccountHere(m_app, user.uid);
        // Someone else may have signed in during the wait. Comparing the ids keeps a late answer
        // about one account from signing out another.
        if (ends && m_currentUser && m_currentUser->uid == user.uid)
            co_await endSession();
        std::rethrow_exception(failure);
    }
    // Only the fields of the same account are refreshed, so listeners are not told. A failed
    // lookup has already left the coroutine, so fresh holds a value here.
    if (m_currentUser && m_currentUser->uid == user.uid)
        setCurrentUser(*fresh, false);
}

QCoro::Task<UserCredential> Auth::reauthenticateWithCredential(AuthCredential credential)
{
    QPointer<Auth> self(this);
    const User user = requireCurrentUser();
    // Checked before the backend is asked, so any other provider fails without a password check.
    if (credential.providerId != QStringLiteral("password"))
        throw FirebaseAuthException(QStringLiteral("invalid-credential"),
                                    QStringLiteral("The supplied auth credential is malformed or has expired."));
    const auto backend = m_backend;
    const User account = co_await backend->reauthenticate(user.uid, credential.email, credential.password);
    if (!self)
        throw appDeleted();
    if (!m_currentUser || m_currentUser->uid != user.uid)
        throw noCurrentUser(); // signed out while the password was checked
    setCurrentUser(account, false);
    co_return UserCredential{m_currentUser};
}

QCoro::Task<void> Auth::updatePassword(QString newPassword)
{
    const User user = requireCurrentUser();
    const auto backend = m_backend;
    co_await backend->updatePassword(user.uid, newPassword);
}

QCoro::Task<void> Auth::deleteUser()
{
    QPointer<Auth> self(this);
    const User user = requireCurrentUser();
    const auto backend = m_backend;
    // A failure leaves the coroutine here, with the session and the stored documents untouched.
    co_await backend->deleteAccount(user.uid);
    // Returns quietly instead of throwing app-deleted, since the account has been deleted as
    // asked.
    if (!self)
        co_return;
    forgetAccountHere(m_app, user.uid);
    co_await endSession();
}

// Needs no signed-in user, as only the code is passed on. The current user is not refreshed here;
// reload() does that.
QCoro::Task<void> Auth::applyActionCode(QString code)
{
    const auto backend = m_backend;
    co_await backend->applyActionCode(code);
}

QCoro::Task<void> Auth::confirmPasswordReset(QString code, QString newPassword)
{
    const auto backend = m_backend;
    co_await backend->confirmPasswordReset(code, newPassword);
}

QCoro::Task<QString> Auth::verifyPasswordResetCode(QString code)
{
    const auto backend = m_backend;
    co_return co_await backend->verifyPasswordResetCode(code);
}

void Auth::setLanguageCode(const QString &code)
{
    m_languageCode = code;
    m_backend->setLanguageCode(code);
}

// Works like reload, with one more code that ends the session: requires-recent-login.
QCoro::Task<QString> Auth::idToken(bool forceRefresh)
{
    QPointer<Auth> self(this);
    const User user = requireCurrentUser();
    const auto backend = m_backend;
    QString token;
    std::exception_ptr failure;
    bool ends = false;
    try {
        token = co_await backend->idToken(forceRefresh);
    } catch (const FirebaseAuthException &e) {
        failure = std::current_exception();
        // A refused renewal: the sign-in no longer holds (password changed elsewhere, revoked).
        ends = endsTheSession(e.code()) || e.code() == QLatin1String("requires-recent-login");
    }
    if (!self)
        throw appDeleted();
    if (failure) {
        // For user-not-found the documents are dropped and the session ends. For user-disabled or
        // requires-recent-login only the session ends, and any other code changes neither.
        if (goneCode(failure))
            forgetAccountHere(m_app, user.uid);
        if (ends && m_currentUser && m_currentUser->uid == user.uid)
            co_await endSession();
        std::rethrow_exception(failure);
    }
    co_return token;
}

} // namespace fb
