#pragma once

#include "../accounts_backend.h"
#include "platform/async/completer.h"
#include "platform/http/http_client.h"
#include "platform/value.h"

#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace fb::local {
class SessionVault;
}

namespace fb::cloud {

// The cloud's accounts over the Identity Toolkit v1 REST API and the secure-token endpoint, or over the
// Auth emulator when the options name one. The refresh token is kept in the session vault (credential
// store) like the embedded sign-in; ID tokens live in memory only and are renewed before they expire.
class CloudAccounts : public detail::AccountsBackend, public std::enable_shared_from_this<CloudAccounts> {
public:
    // Renewed when less than this is left of the ID token's life.
    static constexpr qint64 kRenewBeforeMs = 5 * 60 * 1000;
    static constexpr int kRequestTimeoutMs = 30000;

    CloudAccounts(const FirebaseOptions &options, const QString &dataDir);
    ~CloudAccounts() override;

    // The REST API's error text ("WEAK_PASSWORD : Password should be…") as our failure.
    static FirebaseAuthException errorFor(const QString &serverMessage);

    std::optional<User> restore() override;
    QCoro::Task<User> signIn(QString email, QString password) override;
    QCoro::Task<User> signUp(QString email, QString password) override;
    QCoro::Task<void> keepSession() override;
    void closeSession() override;
    QCoro::Task<void> forgetKeptSession() override;
    // Sent with every request as the service's locale header, so that its mails follow it.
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
    struct Tokens {
        QString idToken;
        QString refreshToken;
        qint64 expiresAtMs = 0;
    };
    QUrl accountsUrl(const QString &method) const;
    QUrl tokenUrl() const;
    QCoro::Task<Value> post(QUrl url, QByteArray contentType, QByteArray body) const;
    QCoro::Task<Value> callAccounts(QString method, Value body) const;
    static Tokens tokensOf(const Value &reply, const char *idKey, const char *refreshKey, const char *expiresKey);
    static User userOf(const Value &record);
    // The account an ID token is of (user-not-found, user-disabled).
    QCoro::Task<User> accountOf(QString token) const;
    void openSession(const QString &uid, Tokens tokens);
    void requireRecentLogin() const;
    QCoro::Task<User> passwordSignIn(QString email, QString password, QString method, Value extra);
    QCoro::Task<QString> refreshIdToken();

    FirebaseOptions m_options;
    QString m_languageCode;
    // One client for every request, its connection kept alive between them.
    http::Client m_http;
    std::unique_ptr<local::SessionVault> m_vault;
    QString m_uid;
    Tokens m_tokens;
    std::optional<User> m_user;
    qint64 m_authTimeMs = 0;
    // Counts sign-ins, so that a reply for an earlier one changes nothing.
    quint64 m_generation = 0;
    // Callers that ask while a renewal of this sign-in runs wait for its answer.
    std::vector<Completer<QString>> m_tokenWaiters;
    std::optional<quint64> m_renewing;
};

} // namespace fb::cloud
