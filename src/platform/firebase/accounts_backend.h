#pragma once

#include "auth.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace fb::detail {

// What Auth needs from an accounts service: the embedded accounts file or the cloud's accounts API.
// A backend holds the one open sign-in of its Auth and keeps it for the next run. Failures are
// FirebaseAuthException with the platform's codes. Coroutines keep their backend alive while they run.
class AccountsBackend {
public:
    virtual ~AccountsBackend() = default;

    // The account of the sign-in an earlier run kept, if it still holds; the sign-in is then open.
    virtual std::optional<User> restore() = 0;

    // Check the credentials and open a sign-in for the account (any open one is closed).
    virtual QCoro::Task<User> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<User> signUp(QString email, QString password) = 0;
    // The open sign-in, kept for the next run / no longer kept.
    virtual QCoro::Task<void> keepSession() = 0;
    virtual void closeSession() = 0;
    virtual QCoro::Task<void> forgetKeptSession() = 0;

    // The language of the mails and pages the service sends ("fr", "en", "tr"); by default the service's own.
    virtual void setLanguageCode(const QString &) {}
    virtual QCoro::Task<void> sendPasswordReset(QString email) = 0;
    virtual QCoro::Task<void> sendVerification(QString uid) = 0;
    // The account as stored now: user-not-found when deleted, user-disabled when disabled.
    virtual QCoro::Task<User> lookup(QString uid) = 0;
    // Checks the credentials of `uid`; counts as a recent sign-in while the open one is still of `uid`.
    virtual QCoro::Task<User> reauthenticate(QString uid, QString email, QString password) = 0;
    // Both need a recent sign-in (requires-recent-login).
    virtual QCoro::Task<void> updatePassword(QString uid, QString newPassword) = 0;
    virtual QCoro::Task<void> deleteAccount(QString uid) = 0;

    virtual QCoro::Task<void> applyActionCode(QString code) = 0;
    virtual QCoro::Task<void> confirmPasswordReset(QString code, QString newPassword) = 0;
    // The address a reset code was issued for, without using the code up.
    virtual QCoro::Task<QString> verifyPasswordResetCode(QString code)
    {
        throw FirebaseAuthException(QStringLiteral("operation-not-allowed"),
                                    QStringLiteral("This accounts service does not check reset codes."));
        co_return QString();
    }

    // The open sign-in's ID token for other services, refreshed when it is about to expire; empty when
    // the backend has none (the embedded one, whose services read the signed-in account from the App).
    // Either fails once the account is disabled (user-disabled) or gone (user-not-found).
    virtual QCoro::Task<QString> idToken(bool forceRefresh) = 0;
};

} // namespace fb::detail
