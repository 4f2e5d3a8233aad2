#pragma once

#include "app.h"
#include "platform/async/stream.h"
#include "platform/exception.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QString>
#include <memory>
#include <optional>

namespace fb {

namespace local {
class LocalAccounts;
class LocalAccountsBackend;
} // namespace local
namespace detail {
class AccountsBackend;
} // namespace detail
struct StoreFileProblem;

// An authentication failure: a code such as "wrong-password" and a message.
// Its text is "[firebase_auth/<code>] <message>".
class FirebaseAuthException : public Exception {
public:
    FirebaseAuthException(QString code, QString message);
    const QString &code() const { return m_code; }
    QString toString() const override;

private:
    QString m_code;
};

// The signed-in account as clients see it.
struct User {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    bool emailVerified = false;

    bool operator==(const User &) const = default;
};

struct UserCredential {
    std::optional<User> user;
};

// Proof of identity for re-authentication.
struct AuthCredential {
    QString providerId;
    QString email;
    QString password;
};

struct EmailAuthProvider {
    static AuthCredential credential(const QString &email, const QString &password)
    {
        return AuthCredential{QStringLiteral("password"), email, password};
    }
};

// Accounts of one App: e-mail and password sign-in, kept by the embedded backend or by the cloud's
// accounts service (the App's options choose), the current user
// (restored from the last run), the authentication-state stream and the account operations.
// Every change of the signed-in account is also set on the App (`App::setCurrentUserId`).
class Auth : public QObject {
    Q_OBJECT
public:
    // How long a password check counts as recent for a password change or a deletion.
    static constexpr qint64 kRecentLoginMs = 5 * 60 * 1000;

    // The Auth of `app`, created on first use (the default app when null).
    static Auth *instanceFor(App *app = nullptr);
    ~Auth() override;

    App *app() const { return m_app; }
    std::optional<User> currentUser() const { return m_currentUser; }
    // For tests of the screens: `user` becomes the signed-in one (none: signed out) without an
    // account behind it, with the event every listener gets at a sign-in or sign-out.
    // Without `notify`, the change is not announced: a session that ended unheard of.
    void setUserForTesting(std::optional<User> user, bool notify = true) { setCurrentUser(std::move(user), notify); }

    // The current user (or none) at subscription, then one event at every sign-in and sign-out.
    Stream<std::optional<User>> authStateChanges() const;

    QCoro::Task<UserCredential> signInWithEmailAndPassword(QString email, QString password);
    // Creates the account and signs it in.
    QCoro::Task<UserCredential> createUserWithEmailAndPassword(QString email, QString password);
    // Writes the reset mail to the outbox.
    QCoro::Task<void> sendPasswordResetEmail(QString email);
    QCoro::Task<void> signOut();

    // Operations on the current user (no-current-user when signed out).
    QCoro::Task<void> sendEmailVerification();
    QCoro::Task<void> reload();
    QCoro::Task<UserCredential> reauthenticateWithCredential(AuthCredential credential);
    QCoro::Task<void> updatePassword(QString newPassword);
    QCoro::Task<void> deleteUser();

    // The codes the mails carry.
    QCoro::Task<void> applyActionCode(QString code);
    QCoro::Task<void> confirmPasswordReset(QString code, QString newPassword);
    // The account's address for a reset code that still holds; the code stays usable.
    QCoro::Task<QString> verifyPasswordResetCode(QString code);

    // The language of the mails the accounts service sends ("fr", "en" or "tr").
    void setLanguageCode(const QString &code);
    QString languageCode() const { return m_languageCode; }

    // The signed-in account's ID token for the cloud services ("Authorization: Bearer"), renewed
    // when it is about to expire or when `forceRefresh`; empty with the embedded backend.
    // no-current-user when signed out; user-disabled or user-not-found, which end the sign-in, once
    // the account is disabled or gone.
    QCoro::Task<QString> idToken(bool forceRefresh = false);

    // The embedded backend (account moderation, sign-in provider switch); null on the cloud and
    // while the accounts file cannot be opened.
    local::LocalAccounts *backend() const;
    // Why the embedded accounts file cannot be opened; none once it is (and on the cloud). Unless
    // it is damaged or a folder, it is tried again every second; `accountsOpened` follows when it
    // opens.
    std::optional<StoreFileProblem> accountsProblem() const;

    // Where the mails are written.
    QString outboxDir() const;

signals:
    // The accounts file that could not be opened at start has opened; a sign-in kept from the
    // last run is restored with it.
    void accountsOpened();

private:
    explicit Auth(App *app);
    void retryAccounts();
    void setCurrentUser(std::optional<User> user, bool notify);
    QCoro::Task<void> startSession(User user);
    QCoro::Task<void> endSession();
    const User &requireCurrentUser() const;
    static bool endsTheSession(const QString &code);

    App *m_app;
    std::shared_ptr<detail::AccountsBackend> m_backend;
    std::shared_ptr<local::LocalAccountsBackend> m_local;
    std::optional<User> m_currentUser;
    QString m_languageCode;
    StreamController<std::optional<User>> m_state{true};
    QTimer *m_accountsRetry = nullptr;
};

} // namespace fb
