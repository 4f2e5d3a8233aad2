#pragma once

#include "../auth.h"
#include "../store_opening.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace fb::local {

// The accounts file could not be opened: why, for the data-folder notice.
class AccountsFileError : public FirebaseAuthException {
public:
    AccountsFileError(StoreFileProblem problem, const QString &text);
    const StoreFileProblem &problem() const { return m_problem; }

private:
    StoreFileProblem m_problem;
};

// One account as the embedded backend keeps it (never with its password).
struct AccountRecord {
    QString uid;
    QString email;
    std::optional<QString> displayName;
    bool emailVerified = false;
    bool disabled = false;
};

// A sign-in restored from its token.
struct SessionRecord {
    AccountRecord account;
    qint64 authTimeMs = 0; // when the password was last checked for this sign-in
};

// The embedded accounts backend: e-mail and password accounts in their own SQLite file, argon2id
// hashes (libsodium), sign-in tokens kept as hashes only, one-time mail codes, lock-out after
// repeated wrong passwords. Failures are FirebaseAuthException with the platform's codes.
// Used from the event loop only; password hashing runs on a worker thread.
class LocalAccounts : public std::enable_shared_from_this<LocalAccounts> {
public:
    static constexpr int kMaxFailedAttempts = 5;
    static constexpr qint64 kLockoutMs = 5 * 60 * 1000;
    static constexpr int kMinPasswordLength = 6;

    // The accounts file's name in the data folder.
    static QString fileName() { return QStringLiteral("accounts.db"); }
    // Opens (or creates) the accounts file, read-only where its folder cannot be written, waiting
    // at most `busyWaitMs` for another holder of it; throws AccountsFileError (internal-error) when
    // it cannot. A damaged file is never written: it stays as it is, with a copy kept beside it.
    static std::shared_ptr<LocalAccounts> open(const QString &dbPath, int busyWaitMs = 2000);
    ~LocalAccounts();
    LocalAccounts(const LocalAccounts &) = delete;
    LocalAccounts &operator=(const LocalAccounts &) = delete;

    QCoro::Task<AccountRecord> createAccount(QString email, QString password);
    // Checks e-mail and password (sign-in); counts wrong passwords and locks the account out.
    QCoro::Task<AccountRecord> verifyPassword(QString email, QString password);
    // Checks that `email` and `password` are the credentials of account `uid` (re-authentication).
    QCoro::Task<AccountRecord> verifyPasswordOf(QString uid, QString email, QString password);
    QCoro::Task<void> setPassword(QString uid, QString newPassword);

    std::optional<AccountRecord> account(const QString &uid) const;
    std::optional<AccountRecord> accountByEmail(const QString &email) const;
    void deleteAccount(const QString &uid);
    void setDisabled(const QString &uid, bool disabled);
    void setEmailVerified(const QString &uid, bool verified);

    // Whether e-mail and password sign-in is switched on (operation-not-allowed when off).
    bool passwordSignInEnabled() const;
    void setPasswordSignInEnabled(bool enabled);

    // Sessions: a random token for the client; only its hash is stored.
    QByteArray openSession(const QString &uid, qint64 authTimeMs);
    std::optional<SessionRecord> session(const QByteArray &token) const;
    void touchSession(const QByteArray &token, qint64 authTimeMs);
    void closeSession(const QByteArray &token);
    // Ends every other sign-in of the account (after a password change).
    void closeOtherSessions(const QString &uid, const QByteArray &keepToken);

    // One-time codes for the mails ("verifyEmail", "resetPassword"); only hashes are stored.
    QString issueActionCode(const QString &uid, const QString &kind, qint64 validMs);
    // Consumes the code: the account it was issued for; throws invalid-action-code / expired-action-code.
    AccountRecord consumeActionCode(const QString &code, const QString &kind);
    // The same checks without using the code up.
    AccountRecord peekActionCode(const QString &code, const QString &kind) const;
    // Every code of that kind the account still has goes (a reset link once the password changed).
    void discardActionCodes(const QString &uid, const QString &kind);

private:
    explicit LocalAccounts(sqlite3 *db);
    std::optional<AccountRecord> findAccount(const char *where, const QString &arg) const;
    AccountRecord actionCodeAccount(const QString &uid, qint64 expires) const;
    QByteArray passwordHashOf(const QString &uid) const;
    QCoro::Task<AccountRecord> checkPassword(AccountRecord account, QString password);

    sqlite3 *m_db;
};

// Validation shared by the backend and its tests.
bool isWellFormedEmail(const QString &email);

} // namespace fb::local
