#pragma once

#include "platform/async/stream.h"
#include "platform/firebase/auth.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// A thin front of the accounts instance that turns every failure into a French text: an account
// failure with a code raises its text bare (PlainException); any other failure raises a general
// error (Exception) made of the operation's prefix and the failure's own text.
class FirebaseAuthService {
public:
    static constexpr const char *kUnexpectedPrefix = "Une erreur inattendue s'est produite: ";
    static constexpr const char *kChangePasswordPrefix = "Erreur lors du changement de mot de passe: ";
    static constexpr const char *kDeleteUserPrefix = "Erreur lors de la suppression du compte: ";

    // Over the default app's accounts.
    FirebaseAuthService();
    explicit FirebaseAuthService(fb::Auth *auth);

    fb::Auth *auth() const { return m_auth; }
    std::optional<fb::User> currentUser() const { return m_auth->currentUser(); }

    Stream<std::optional<fb::User>> authStateChanges() const { return m_auth->authStateChanges(); }
    QCoro::Task<fb::UserCredential> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<fb::UserCredential> registerWithEmailAndPassword(QString email, QString password);
    QCoro::Task<> sendPasswordResetEmail(QString email);
    // Failures pass unchanged.
    QCoro::Task<> signOut();
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    // The password is checked by a re-authentication before anything is deleted.
    QCoro::Task<> deleteUser(QString password);

    // The French text of an account failure code; `message` completes the text of unknown codes.
    static QString textForCode(const QString &code, const QString &message);

private:
    fb::Auth *m_auth;
};
