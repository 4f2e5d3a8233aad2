#include "auth.h"

#include "local/local_accounts.h"
#include "local/local_mail_outbox.h"
#include "local/local_session_vault.h"
#include "platform/async/clock.h"
#include "platform/log.h"

#include <QDir>
#include <QPointer>

namespace fb {

namespace {

constexpr qint64 kResetCodeValidMs = 60 * 60 * 1000;
constexpr qint64 kVerifyCodeValidMs = 3 * 24 * 60 * 60 * 1000;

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

User toUser(const local::AccountRecord &a)
{
    User u;
    u.uid = a.uid;
    u.email = a.email;
    u.displayName = a.displayName;
    u.emailVerified = a.emailVerified;
    return u;
}

} // namespace

FirebaseAuthException::FirebaseAuthException(QString code, QString message)
    : Exception(message, authText(code, message).toStdString()), m_code(std::move(code))
{
}

QString FirebaseAuthException::toString() const { return authText(m_code, message()); }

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

Auth::Auth(App *app)
    : m_app(app),
      m_accounts(local::LocalAccounts::open(QDir(app->dataDir()).absoluteFilePath(QStringLiteral("accounts.db")))),
      m_vault(std::make_unique<local::SessionVault>(app->dataDir(), local::SessionVault::defaultKeychain(),
                                                    local::SessionVault::defaultTimeoutMs()))
{
    if (const auto token = m_vault->load()) {
        if (const auto session = m_accounts->session(*token)) {
            m_token = *token;
            m_authTimeMs = session->authTimeMs;
            m_currentUser = toUser(session->account);
        } else {
            // Signed out, deleted or disabled since: forget the stale token.
            m_vault->clear();
        }
    }
    setCurrentUser(m_currentUser, true);
}

Auth::~Auth() = default;

QString Auth::outboxDir() const { return QDir(m_app->dataDir()).absoluteFilePath(QStringLiteral("outbox")); }

Stream<std::optional<User>> Auth::authStateChanges() const { return m_state.stream(); }

void Auth::setCurrentUser(std::optional<User> user, bool notify)
{
    m_currentUser = std::move(user);
    m_app->setCurrentUserId(m_currentUser ? m_currentUser->uid : QString());
    if (notify)
        m_state.add(m_currentUser);
}

const User &Auth::requireCurrentUser() const
{
    if (!m_currentUser)
        throw noCurrentUser();
    return *m_currentUser;
}

QCoro::Task<void> Auth::startSession(User user, qint64 authTimeMs)
{
    if (!m_token.isEmpty())
        m_accounts->closeSession(m_token);
    m_token = m_accounts->openSession(user.uid, authTimeMs);
    m_authTimeMs = authTimeMs;
    setCurrentUser(user, true);
    const QByteArray token = m_token;
    co_await m_vault->save(token);
}

QCoro::Task<void> Auth::endSession()
{
    if (!m_token.isEmpty())
        m_accounts->closeSession(m_token);
    m_token.clear();
    m_authTimeMs = 0;
    const bool wasSignedIn = m_currentUser.has_value();
    setCurrentUser(std::nullopt, wasSignedIn);
    co_await m_vault->clear();
}

QCoro::Task<UserCredential> Auth::signInWithEmailAndPassword(QString email, QString password)
{
    QPointer<Auth> self(this);
    const auto accounts = m_accounts;
    const local::AccountRecord account = co_await accounts->verifyPassword(email, password);
    if (!self)
        throw appDeleted();
    const User user = toUser(account);
    co_await startSession(user, Clock::nowMs());
    co_return UserCredential{user};
}

QCoro::Task<UserCredential> Auth::createUserWithEmailAndPassword(QString email, QString password)
{
    QPointer<Auth> self(this);
    const auto accounts = m_accounts;
    const local::AccountRecord account = co_await accounts->createAccount(email, password);
    if (!self)
        throw appDeleted();
    const User user = toUser(account);
    co_await startSession(user, Clock::nowMs());
    co_return UserCredential{user};
}

namespace {

QString senderOf(const App *app)
{
    const QString domain = app->options().authDomain;
    return QStringLiteral("noreply@") + (domain.isEmpty() ? QStringLiteral("zelvo512.local") : domain);
}

void mail(const App *app, const QString &outbox, const QString &to, const QString &subject, const QString &body,
          const QString &what)
{
    const QString path = local::writeOutboxMail(outbox, senderOf(app), to, subject, body);
    // The code travels in the mail only, never in the log.
    logLine(QStringLiteral("ℹ️ ") + what + QStringLiteral(" for ") + to + QStringLiteral(" written to ") + path);
}

} // namespace

QCoro::Task<void> Auth::sendPasswordResetEmail(QString email)
{
    if (!local::isWellFormedEmail(email))
        throw FirebaseAuthException(QStringLiteral("invalid-email"), QStringLiteral("The email address is badly "
                                                                                    "formatted."));
    const auto account = m_accounts->accountByEmail(email);
    if (!account)
        throw FirebaseAuthException(QStringLiteral("user-not-found"),
                                    QStringLiteral("There is no user record corresponding to this identifier. The "
                                                   "user may have been deleted."));
    if (account->disabled)
        throw FirebaseAuthException(QStringLiteral("user-disabled"),
                                    QStringLiteral("The user account has been disabled by an administrator."));
    const QString code = m_accounts->issueActionCode(account->uid, QStringLiteral("resetPassword"), kResetCodeValidMs);
    mail(m_app, outboxDir(), account->email, QStringLiteral("Reset your password"),
         QStringLiteral("Hello,\n\nSomeone asked to reset the password of the account %1.\n"
                        "Reset code (valid for one hour, once):\n\n    %2\n\n"
                        "If you did not ask for it, ignore this message; your password stays as it is.\n")
             .arg(account->email, code),
         QStringLiteral("Password reset e-mail"));
    co_return;
}

QCoro::Task<void> Auth::signOut()
{
    co_await endSession();
}

QCoro::Task<void> Auth::sendEmailVerification()
{
    const User user = requireCurrentUser();
    const auto account = m_accounts->account(user.uid);
    if (!account)
        throw FirebaseAuthException(QStringLiteral("user-not-found"),
                                    QStringLiteral("There is no user record corresponding to this identifier. The "
                                                   "user may have been deleted."));
    const QString code = m_accounts->issueActionCode(user.uid, QStringLiteral("verifyEmail"), kVerifyCodeValidMs);
    mail(m_app, outboxDir(), account->email, QStringLiteral("Verify your email"),
         QStringLiteral("Hello,\n\nConfirm that %1 is your address with this code (valid for three days, once):\n\n"
                        "    %2\n\nIf you did not create an account, ignore this message.\n")
             .arg(account->email, code),
         QStringLiteral("E-mail verification"));
    co_return;
}

QCoro::Task<void> Auth::reload()
{
    const User user = requireCurrentUser();
    const auto account = m_accounts->account(user.uid);
    if (!account || account->disabled) {
        co_await endSession();
        if (!account)
            throw FirebaseAuthException(QStringLiteral("user-not-found"),
                                        QStringLiteral("There is no user record corresponding to this identifier. "
                                                       "The user may have been deleted."));
        throw FirebaseAuthException(QStringLiteral("user-disabled"),
                                    QStringLiteral("The user account has been disabled by an administrator."));
    }
    setCurrentUser(toUser(*account), false);
}

QCoro::Task<UserCredential> Auth::reauthenticateWithCredential(AuthCredential credential)
{
    QPointer<Auth> self(this);
    const User user = requireCurrentUser();
    if (credential.providerId != QStringLiteral("password"))
        throw FirebaseAuthException(QStringLiteral("invalid-credential"),
                                    QStringLiteral("The supplied auth credential is malformed or has expired."));
    const auto accounts = m_accounts;
    const local::AccountRecord account =
        co_await accounts->verifyPasswordOf(user.uid, credential.email, credential.password);
    if (!self)
        throw appDeleted();
    if (!m_currentUser || m_currentUser->uid != user.uid)
        throw noCurrentUser(); // signed out while the password was checked
    m_authTimeMs = Clock::nowMs();
    m_accounts->touchSession(m_token, m_authTimeMs);
    setCurrentUser(toUser(account), false);
    co_return UserCredential{m_currentUser};
}

namespace {
FirebaseAuthException requiresRecentLogin()
{
    return FirebaseAuthException(QStringLiteral("requires-recent-login"),
                                 QStringLiteral("This operation is sensitive and requires recent authentication. Log "
                                                "in again before retrying this request."));
}
} // namespace

QCoro::Task<void> Auth::updatePassword(QString newPassword)
{
    QPointer<Auth> self(this);
    const User user = requireCurrentUser();
    if (Clock::nowMs() - m_authTimeMs > kRecentLoginMs)
        throw requiresRecentLogin();
    const auto accounts = m_accounts;
    co_await accounts->setPassword(user.uid, newPassword);
    if (!self)
        co_return;
    // Other sign-ins of the account end with the old password.
    m_accounts->closeOtherSessions(user.uid, m_token);
}

QCoro::Task<void> Auth::deleteUser()
{
    const User user = requireCurrentUser();
    if (Clock::nowMs() - m_authTimeMs > kRecentLoginMs)
        throw requiresRecentLogin();
    m_accounts->deleteAccount(user.uid);
    m_token.clear();
    co_await endSession();
}

QCoro::Task<void> Auth::applyActionCode(QString code)
{
    const local::AccountRecord account = m_accounts->consumeActionCode(code, QStringLiteral("verifyEmail"));
    m_accounts->setEmailVerified(account.uid, true);
    co_return;
}

QCoro::Task<void> Auth::confirmPasswordReset(QString code, QString newPassword)
{
    if (newPassword.toUcs4().size() < local::LocalAccounts::kMinPasswordLength)
        throw FirebaseAuthException(QStringLiteral("weak-password"),
                                    QStringLiteral("Password should be at least 6 characters."));
    const auto accounts = m_accounts;
    const local::AccountRecord account = accounts->consumeActionCode(code, QStringLiteral("resetPassword"));
    co_await accounts->setPassword(account.uid, newPassword);
    // Every sign-in of the account ends with the old password.
    accounts->closeOtherSessions(account.uid, QByteArray());
}

} // namespace fb
