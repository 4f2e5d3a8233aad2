#pragma once

#include "../accounts_backend.h"
#include "../store_opening.h"

#include <QElapsedTimer>
#include <memory>

namespace fb::local {

class AccountsFileError;
class LocalAccounts;
class SessionVault;

// The embedded accounts: the accounts file, the sign-in token in the session vault, the mails in
// the outbox folder.
class LocalAccountsBackend : public detail::AccountsBackend,
                             public std::enable_shared_from_this<LocalAccountsBackend> {
public:
    LocalAccountsBackend(const QString &dataDir, QString outboxDir, QString sender);
    ~LocalAccountsBackend() override;

    // The accounts file; null while it cannot be opened.
    LocalAccounts *accounts() const { return m_accounts.get(); }
    // Why the accounts file cannot be opened; none once it is.
    std::optional<StoreFileProblem> openProblem() const;
    // Opens the accounts file if it could not be opened before (at most once a second); whether
    // it is open.
    bool tryOpen();

    std::optional<User> restore() override;
    QCoro::Task<User> signIn(QString email, QString password) override;
    QCoro::Task<User> signUp(QString email, QString password) override;
    QCoro::Task<void> keepSession() override;
    void closeSession() override;
    QCoro::Task<void> forgetKeptSession() override;
    void setLanguageCode(const QString &code) override { m_languageCode = code; }
    QCoro::Task<void> sendPasswordReset(QString email) override;
    QCoro::Task<void> sendVerification(QString uid) override;
    QCoro::Task<User> lookup(QString uid) override;
    QCoro::Task<User> reauthenticate(QString uid, QString email, QString password) override;
    QCoro::Task<void> updatePassword(QString uid, QString newPassword) override;
    QCoro::Task<void> deleteAccount(QString uid) override;
    QCoro::Task<void> applyActionCode(QString code) override;
    QCoro::Task<void> confirmPasswordReset(QString code, QString newPassword) override;
    QCoro::Task<QString> verifyPasswordResetCode(QString code) override;
    QCoro::Task<QString> idToken(bool forceRefresh) override;

private:
    // The accounts file, opened now if it can be; else the opening's error is thrown.
    const std::shared_ptr<LocalAccounts> &requireAccounts();
    void openSession(const QString &uid);
    void requireRecentLogin() const;
    void mail(const QString &to, const QString &subject, const QString &body, const QString &what) const;

    QString m_file;
    std::shared_ptr<LocalAccounts> m_accounts;
    std::unique_ptr<AccountsFileError> m_openError;
    QElapsedTimer m_lastTry;
    std::unique_ptr<SessionVault> m_vault;
    QString m_outboxDir;
    QString m_sender;
    QString m_languageCode;
    QByteArray m_token;
    QString m_uid;
    qint64 m_authTimeMs = 0;
};

} // namespace fb::local
