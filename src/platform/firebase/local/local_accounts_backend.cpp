#include "local_accounts_backend.h"

#include "local_accounts.h"
#include "local_mail_outbox.h"
#include "local_session_vault.h"
#include "platform/async/clock.h"
#include "platform/log.h"

#include <QDir>

namespace fb::local {

namespace {

constexpr qint64 kResetCodeValidMs = 60 * 60 * 1000;
constexpr qint64 kVerifyCodeValidMs = 3 * 24 * 60 * 60 * 1000;

User toUser(const AccountRecord &a)
{
    User u;
    u.uid = a.uid;
    u.email = a.email;
    u.displayName = a.displayName;
    u.emailVerified = a.emailVerified;
    return u;
}

FirebaseAuthException userNotFound()
{
    return FirebaseAuthException(QStringLiteral("user-not-found"),
                                 QStringLiteral("There is no user record corresponding to this identifier. The "
                                                "user may have been deleted."));
}

FirebaseAuthException userDisabled()
{
    return FirebaseAuthException(QStringLiteral("user-disabled"),
                                 QStringLiteral("The user account has been disabled by an administrator."));
}

} // namespace

LocalAccountsBackend::LocalAccountsBackend(const QString &dataDir, QString outboxDir, QString sender)
    : m_accounts(LocalAccounts::open(QDir(dataDir).absoluteFilePath(LocalAccounts::fileName()))),
      m_vault(std::make_unique<SessionVault>(dataDir, SessionVault::defaultKeychain(), SessionVault::defaultTimeoutMs())),
      m_outboxDir(std::move(outboxDir)), m_sender(std::move(sender))
{
}

LocalAccountsBackend::~LocalAccountsBackend() = default;

std::optional<User> LocalAccountsBackend::restore()
{
    const auto token = m_vault->load();
    if (!token)
        return std::nullopt;
    const auto session = m_accounts->session(*token);
    if (!session) {
        // Signed out, deleted or disabled since: forget the stale token.
        m_vault->clear();
        return std::nullopt;
    }
    m_token = *token;
    m_uid = session->account.uid;
    m_authTimeMs = session->authTimeMs;
    return toUser(session->account);
}

void LocalAccountsBackend::openSession(const QString &uid)
{
    if (!m_token.isEmpty())
        m_accounts->closeSession(m_token);
    m_authTimeMs = Clock::nowMs();
    m_token = m_accounts->openSession(uid, m_authTimeMs);
    m_uid = uid;
}

QCoro::Task<User> LocalAccountsBackend::signIn(QString email, QString password)
{
    auto keep = shared_from_this();
    const auto accounts = m_accounts;
    const AccountRecord account = co_await accounts->verifyPassword(email, password);
    openSession(account.uid);
    co_return toUser(account);
}

QCoro::Task<User> LocalAccountsBackend::signUp(QString email, QString password)
{
    auto keep = shared_from_this();
    const auto accounts = m_accounts;
    const AccountRecord account = co_await accounts->createAccount(email, password);
    openSession(account.uid);
    co_return toUser(account);
}

QCoro::Task<void> LocalAccountsBackend::keepSession()
{
    auto keep = shared_from_this();
    const QByteArray token = m_token;
    co_await m_vault->save(token);
}

void LocalAccountsBackend::closeSession()
{
    if (!m_token.isEmpty())
        m_accounts->closeSession(m_token);
    m_token.clear();
    m_uid.clear();
    m_authTimeMs = 0;
}

QCoro::Task<void> LocalAccountsBackend::forgetKeptSession()
{
    auto keep = shared_from_this();
    co_await m_vault->clear();
}

void LocalAccountsBackend::mail(const QString &to, const QString &subject, const QString &body,
                                const QString &what) const
{
    const QString path = writeOutboxMail(m_outboxDir, m_sender, to, subject, body);
    // The code travels in the mail only, never in the log.
    logLine(QStringLiteral("ℹ️ ") + what + QStringLiteral(" for ") + to + QStringLiteral(" written to ") + path);
}

QCoro::Task<void> LocalAccountsBackend::sendPasswordReset(QString email)
{
    if (!isWellFormedEmail(email))
        throw FirebaseAuthException(QStringLiteral("invalid-email"), QStringLiteral("The email address is badly "
                                                                                    "formatted."));
    const auto account = m_accounts->accountByEmail(email);
    if (!account)
        throw userNotFound();
    if (account->disabled)
        throw userDisabled();
    const QString code = m_accounts->issueActionCode(account->uid, QStringLiteral("resetPassword"), kResetCodeValidMs);
    mail(account->email, QStringLiteral("Reset your password"),
         QStringLiteral("Hello,\n\nSomeone asked to reset the password of the account %1.\n"
                        "Reset code (valid for one hour, once):\n\n    %2\n\n"
                        "If you did not ask for it, ignore this message; your password stays as it is.\n")
             .arg(account->email, code),
         QStringLiteral("Password reset e-mail"));
    co_return;
}

QCoro::Task<void> LocalAccountsBackend::sendVerification(QString uid)
{
    const auto account = m_accounts->account(uid);
    if (!account)
        throw userNotFound();
    const QString code = m_accounts->issueActionCode(uid, QStringLiteral("verifyEmail"), kVerifyCodeValidMs);
    mail(account->email, QStringLiteral("Verify your email"),
         QStringLiteral("Hello,\n\nConfirm that %1 is your address with this code (valid for three days, once):\n\n"
                        "    %2\n\nIf you did not create an account, ignore this message.\n")
             .arg(account->email, code),
         QStringLiteral("E-mail verification"));
    co_return;
}

QCoro::Task<User> LocalAccountsBackend::lookup(QString uid)
{
    const auto account = m_accounts->account(uid);
    if (!account)
        throw userNotFound();
    if (account->disabled)
        throw userDisabled();
    co_return toUser(*account);
}

QCoro::Task<User> LocalAccountsBackend::reauthenticate(QString uid, QString email, QString password)
{
    auto keep = shared_from_this();
    const auto accounts = m_accounts;
    const AccountRecord account = co_await accounts->verifyPasswordOf(uid, email, password);
    if (m_uid == uid && !m_token.isEmpty()) {
        m_authTimeMs = Clock::nowMs();
        m_accounts->touchSession(m_token, m_authTimeMs);
    }
    co_return toUser(account);
}

void LocalAccountsBackend::requireRecentLogin() const
{
    if (Clock::nowMs() - m_authTimeMs > Auth::kRecentLoginMs)
        throw FirebaseAuthException(QStringLiteral("requires-recent-login"),
                                    QStringLiteral("This operation is sensitive and requires recent authentication. "
                                                   "Log in again before retrying this request."));
}

QCoro::Task<void> LocalAccountsBackend::updatePassword(QString uid, QString newPassword)
{
    auto keep = shared_from_this();
    requireRecentLogin();
    const auto accounts = m_accounts;
    co_await accounts->setPassword(uid, newPassword);
    // Other sign-ins of the account end with the old password.
    m_accounts->closeOtherSessions(uid, m_token);
}

QCoro::Task<void> LocalAccountsBackend::deleteAccount(QString uid)
{
    requireRecentLogin();
    m_accounts->deleteAccount(uid);
    // The account's sign-ins went with it.
    m_token.clear();
    co_return;
}

QCoro::Task<void> LocalAccountsBackend::applyActionCode(QString code)
{
    const AccountRecord account = m_accounts->consumeActionCode(code, QStringLiteral("verifyEmail"));
    m_accounts->setEmailVerified(account.uid, true);
    co_return;
}

QCoro::Task<void> LocalAccountsBackend::confirmPasswordReset(QString code, QString newPassword)
{
    if (newPassword.toUcs4().size() < LocalAccounts::kMinPasswordLength)
        throw FirebaseAuthException(QStringLiteral("weak-password"),
                                    QStringLiteral("Password should be at least 6 characters."));
    const auto accounts = m_accounts;
    const AccountRecord account = accounts->consumeActionCode(code, QStringLiteral("resetPassword"));
    co_await accounts->setPassword(account.uid, newPassword);
    // Every sign-in of the account ends with the old password.
    accounts->closeOtherSessions(account.uid, QByteArray());
}

QCoro::Task<QString> LocalAccountsBackend::idToken(bool)
{
    co_return QString();
}

} // namespace fb::local
