/*
 * Runs the signed-in user's side of the embedded accounts: it turns account records into User
 * values and writes the verification and reset mails to an outbox folder. The accounts file may
 * fail to open at start, so the operations reach it through requireAccounts(), which retries and
 * throws the last error. m_token, m_uid and m_authTimeMs describe the current sign-in and mirror a
 * session row in the database. The vault holds the token between runs: keepSession() saves it,
 * restore() reads it back and forgetKeptSession() clears it.
 */
#include "local_accounts_backend.h"

#include "../action_link.h"
#include "local_accounts.h"
#include "local_mail_outbox.h"
#include "local_session_vault.h"
#include "platform/async/clock.h"
#include "platform/log.h"

#include <QDir>

namespace fb::local {

namespace {

// The mail texts state these periods in words, in three languages, and must change with them. The
// products are computed as int, which is enough for 3 days (259200000) but overflows from 25 days
// on.
constexpr qint64 kResetCodeValidMs = 60 * 60 * 1000;
constexpr qint64 kVerifyCodeValidMs = 3 * 24 * 60 * 60 * 1000;

// The disabled flag is not carried over, so a caller has to refuse disabled accounts before
// converting.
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

// The mails in the language the client asked for; English for any other.
struct MailText {
    QString subject;
    QString body; // %1 the address, %2 the link
};

// Compares the whole code, so "fr-CA" gets the English text.
QString pick(const QString &language, const char *fr, const char *en, const char *tr)
{
    if (language == QLatin1String("fr"))
        return QString::fromUtf8(fr);
    if (language == QLatin1String("tr"))
        return QString::fromUtf8(tr);
    return QString::fromUtf8(en);
}

// The link appears twice in each body, once to click and once as a command. A translation must
// keep %1 for the address and both %2 for the link.
MailText resetMail(const QString &language)
{
    return {pick(language, "Réinitialisez votre mot de passe", "Reset your password", "Şifrenizi sıfırlayın"),
            pick(language,
                 "Bonjour,\n\nUne réinitialisation du mot de passe du compte %1 a été demandée.\n"
                 "Ouvrez ce lien pour choisir un nouveau mot de passe (valable une heure, une seule fois) :\n\n"
                 "    %2\n\nSi le lien n'ouvre pas le programme, lancez :\n\n    zelvo512 --open \"%2\"\n\n"
                 "Si vous n'êtes pas à l'origine de cette demande, ignorez ce message ; votre mot de passe reste "
                 "inchangé.\n",
                 "Hello,\n\nSomeone asked to reset the password of the account %1.\n"
                 "Open this link to choose a new password (valid for one hour, once):\n\n"
                 "    %2\n\nIf the link does not open the program, run:\n\n    zelvo512 --open \"%2\"\n\n"
                 "If you did not ask for it, ignore this message; your password stays as it is.\n",
                 "Merhaba,\n\n%1 hesabının şifresinin sıfırlanması istendi.\n"
                 "Yeni bir şifre seçmek için bu bağlantıyı açın (bir saat geçerlidir, yalnızca bir kez "
                 "kullanılabilir):\n\n"
                 "    %2\n\nBağlantı programı açmazsa şunu çalıştırın:\n\n    zelvo512 --open \"%2\"\n\n"
                 "Bu isteği siz yapmadıysanız bu mesajı dikkate almayın; şifreniz olduğu gibi kalır.\n")};
}

MailText verificationMail(const QString &language)
{
    return {pick(language, "Vérifiez votre adresse e-mail", "Verify your email", "E-posta adresinizi doğrulayın"),
            pick(language,
                 "Bonjour,\n\nConfirmez que %1 est bien votre adresse en ouvrant ce lien (valable trois jours, "
                 "une seule fois) :\n\n"
                 "    %2\n\nSi le lien n'ouvre pas le programme, lancez :\n\n    zelvo512 --open \"%2\"\n\n"
                 "Si vous n'avez pas créé de compte, ignorez ce message.\n",
                 "Hello,\n\nConfirm that %1 is your address by opening this link (valid for three days, once):\n\n"
                 "    %2\n\nIf the link does not open the program, run:\n\n    zelvo512 --open \"%2\"\n\n"
                 "If you did not create an account, ignore this message.\n",
                 "Merhaba,\n\n%1 adresinin size ait olduğunu bu bağlantıyı açarak onaylayın (üç gün geçerlidir, "
                 "yalnızca bir kez kullanılabilir):\n\n"
                 "    %2\n\nBağlantı programı açmazsa şunu çalıştırın:\n\n    zelvo512 --open \"%2\"\n\n"
                 "Bir hesap oluşturmadıysanız bu mesajı dikkate almayın.\n")};
}

} // namespace

LocalAccountsBackend::LocalAccountsBackend(const QString &dataDir, QString outboxDir, QString sender)
    : m_file(QDir(dataDir).absoluteFilePath(LocalAccounts::fileName())),
      m_vault(std::make_unique<SessionVault>(dataDir, SessionVault::defaultKeychain(), SessionVault::defaultTimeoutMs())),
      m_outboxDir(std::move(outboxDir)), m_sender(std::move(sender))
{
    // A file that cannot be opened does not stop the construction. The error is kept for
    // openProblem() and for the calls that need the accounts, and the timer starts so that the
    // first retry waits its second.
    try {
        m_accounts = LocalAccounts::open(m_file);
    } catch (const AccountsFileError &e) {
        m_openError = std::make_unique<AccountsFileError>(e);
        m_lastTry.start();
    }
}

LocalAccountsBackend::~LocalAccountsBackend() = default;

std::optional<StoreFileProblem> LocalAccountsBackend::openProblem() const
{
    if (m_accounts || !m_openError)
        return std::nullopt;
    return m_openError->problem();
}

// Returns at once when the accounts are open. Otherwise it makes at most one new attempt and
// leaves either m_accounts or a fresh m_openError behind.
bool LocalAccountsBackend::tryOpen()
{
    if (m_accounts)
        return true;
    // At most once a second, and briefly: a busy file must not hold the screens.
    if (m_lastTry.isValid() && !m_lastTry.hasExpired(1000))
        return false;
    try {
        // Waits 100 ms for a lock instead of the default 2000, because this runs inside ordinary
        // calls.
        m_accounts = LocalAccounts::open(m_file, 100);
        m_openError.reset();
    } catch (const AccountsFileError &e) {
        m_openError = std::make_unique<AccountsFileError>(e);
    }
    // Started after the attempt, so the pause is a full second however long the attempt took.
    m_lastTry.start();
    return bool(m_accounts);
}

const std::shared_ptr<LocalAccounts> &LocalAccountsBackend::requireAccounts()
{
    // A false answer means that an opening has failed, here or in the constructor, so m_openError
    // is set and can be copied into the throw.
    if (!tryOpen())
        throw AccountsFileError(*m_openError);
    return m_accounts;
}

// Signs in again from the token in the vault. It only reads the database, so it also works on a
// file opened read-only.
std::optional<User> LocalAccountsBackend::restore()
{
    // Accounts that cannot be read sign no one in, and the kept sign-in stays for when they can.
    if (!tryOpen())
        return std::nullopt;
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
    // The stored time of the last password check comes back, not the current time, so restarting
    // the program does not make an old sign-in count as recent.
    m_authTimeMs = session->authTimeMs;
    return toUser(session->account);
}

void LocalAccountsBackend::openSession(const QString &uid)
{
    // A new sign-in replaces the current one. Without this the old row would stay in the table
    // with nobody left holding its token.
    if (!m_token.isEmpty())
        requireAccounts()->closeSession(m_token);
    m_authTimeMs = Clock::nowMs();
    m_token = requireAccounts()->openSession(uid, m_authTimeMs);
    m_uid = uid;
}

QCoro::Task<User> LocalAccountsBackend::signIn(QString email, QString password)
{
    auto keep = shared_from_this();
    const auto accounts = requireAccounts();
    // The current sign-in is touched only after this returns, so a wrong password leaves an
    // existing session as it was.
    const AccountRecord account = co_await accounts->verifyPassword(email, password);
    openSession(account.uid);
    co_return toUser(account);
}

QCoro::Task<User> LocalAccountsBackend::signUp(QString email, QString password)
{
    auto keep = shared_from_this();
    const auto accounts = requireAccounts();
    const AccountRecord account = co_await accounts->createAccount(email, password);
    openSession(account.uid);
    co_return toUser(account);
}

QCoro::Task<void> LocalAccountsBackend::keepSession()
{
    auto keep = shared_from_this();
    // A copy is taken because m_token can change while the save is suspended. Until this has run,
    // a new sign-in lives only in memory and would not survive a restart.
    const QByteArray token = m_token;
    co_await m_vault->save(token);
}

// Ends the session in the database and in memory but leaves the vault alone; forgetKeptSession()
// empties that. The row goes first, so if the deletion throws, the members still describe the
// sign-in.
void LocalAccountsBackend::closeSession()
{
    if (!m_token.isEmpty())
        requireAccounts()->closeSession(m_token);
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

// Nothing is awaited in the body, so it runs to its end in one go and, unlike signIn(), does not
// hold on to the object.
QCoro::Task<void> LocalAccountsBackend::sendPasswordReset(QString email)
{
    if (!isWellFormedEmail(email))
        throw FirebaseAuthException(QStringLiteral("invalid-email"), QStringLiteral("The email address is badly "
                                                                                    "formatted."));
    const auto account = requireAccounts()->accountByEmail(email);
    if (!account)
        throw userNotFound();
    if (account->disabled)
        throw userDisabled();
    const QString code = requireAccounts()->issueActionCode(account->uid, QStringLiteral("resetPassword"), kResetCodeValidMs);
    const MailText text = resetMail(m_languageCode);
    const QString link = ActionLink{ActionLink::Mode::ResetPassword, code}.toString();
    // The two-argument arg() fills both places in a single pass. With chained calls, an address
    // containing "%2" would itself be replaced by the link.
    mail(account->email, text.subject, text.body.arg(account->email, link), QStringLiteral("Password reset e-mail"));
    co_return;
}

QCoro::Task<void> LocalAccountsBackend::sendVerification(QString uid)
{
    const auto account = requireAccounts()->account(uid);
    if (!account)
        throw userNotFound();
    const QString code = requireAccounts()->issueActionCode(uid, QStringLiteral("verifyEmail"), kVerifyCodeValidMs);
    const MailText text = verificationMail(m_languageCode);
    const QString link = ActionLink{ActionLink::Mode::VerifyEmail, code}.toString();
    mail(account->email, text.subject, text.body.arg(account->email, link), QStringLiteral("E-mail verification"));
    co_return;
}

QCoro::Task<User> LocalAccountsBackend::lookup(QString uid)
{
    const auto account = requireAccounts()->account(uid);
    if (!account)
        throw userNotFound();
    if (account->disabled)
        throw userDisabled();
    co_return toUser(*account);
}

QCoro::Task<User> LocalAccountsBackend::reauthenticate(QString uid, QString email, QString password)
{
    auto keep = shared_from_this();
    const auto accounts = requireAccounts();
    const AccountRecord account = co_await accounts->verifyPasswordOf(uid, email, password);
    // Another account may have signed in while the password was being checked. The time is renewed
    // only if the current sign-in is still for this uid, in memory and in the row alike, so that
    // restore() sees it later.
    if (m_uid == uid && !m_token.isEmpty()) {
        m_authTimeMs = Clock::nowMs();
        requireAccounts()->touchSession(m_token, m_authTimeMs);
    }
    co_return toUser(account);
}

void LocalAccountsBackend::requireRecentLogin() const
{
    // Measured from the last password check, not from the last use. An age of exactly
    // kRecentLoginMs still passes.
    if (Clock::nowMs() - m_authTimeMs > Auth::kRecentLoginMs)
        throw FirebaseAuthException(QStringLiteral("requires-recent-login"),
                                    QStringLiteral("This operation is sensitive and requires recent authentication. "
                                                   "Log in again before retrying this request."));
}

QCoro::Task<void> LocalAccountsBackend::updatePassword(QString uid, QString newPassword)
{
    auto keep = shared_from_this();
    // Tested before the costly hash. The current token is the one spared below, so the user stays
    // signed in here.
    requireRecentLogin();
    const auto accounts = requireAccounts();
    co_await accounts->setPassword(uid, newPassword);
    // Other sign-ins of the account end with the old password.
    requireAccounts()->closeOtherSessions(uid, m_token);
}

QCoro::Task<void> LocalAccountsBackend::deleteAccount(QString uid)
{
    requireRecentLogin();
    // The vault may still hold the old token. The next restore() finds no session for it and
    // clears it then.
    requireAccounts()->deleteAccount(uid);
    // The account's sign-ins went with it.
    m_token.clear();
    co_return;
}

QCoro::Task<void> LocalAccountsBackend::applyActionCode(QString code)
{
    // The code is used up before the flag is set, and the uid comes from the code's own row, so
    // nobody needs to be signed in to open the link.
    const AccountRecord account = requireAccounts()->consumeActionCode(code, QStringLiteral("verifyEmail"));
    requireAccounts()->setEmailVerified(account.uid, true);
    co_return;
}

QCoro::Task<void> LocalAccountsBackend::confirmPasswordReset(QString code, QString newPassword)
{
    // setPassword() makes the same check, but only after the code has been consumed. Testing here
    // first lets the user try a longer password with the same link.
    if (newPassword.toUcs4().size() < LocalAccounts::kMinPasswordLength)
        throw FirebaseAuthException(QStringLiteral("weak-password"),
                                    QStringLiteral("Password should be at least 6 characters."));
    const auto accounts = requireAccounts();
    const AccountRecord account = accounts->consumeActionCode(code, QStringLiteral("resetPassword"));
    // The local accounts pointer keeps the database alive across this wait, and nothing after it
    // touches this object's own members. A lock-out from wrong passwords is lifted here as well.
    co_await accounts->setPassword(account.uid, newPassword);
    // Every sign-in of the account ends with the old password, and so do the other reset links.
    accounts->closeOtherSessions(account.uid, QByteArray());
    accounts->discardActionCodes(account.uid, QStringLiteral("resetPassword"));
}

QCoro::Task<QString> LocalAccountsBackend::verifyPasswordResetCode(QString code)
{
    // Only looks at the code, so a page can show which address it is for and
    // confirmPasswordReset() can still use it afterwards.
    const AccountRecord account = requireAccounts()->peekActionCode(code, QStringLiteral("resetPassword"));
    co_return account.email;
}

// No token to hand out; but, as a renewal on the cloud, it fails once the account is gone or disabled.
QCoro::Task<QString> LocalAccountsBackend::idToken(bool)
{
    // With nobody signed in there is no account to check, and the empty string is returned without
    // opening the file.
    if (!m_uid.isEmpty()) {
        const auto account = requireAccounts()->account(m_uid);
        if (!account)
            throw userNotFound();
        if (account->disabled)
            throw userDisabled();
    }
    co_return QString();
}

} // namespace fb::local
