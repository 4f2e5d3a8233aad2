/*
 * Passes sign-in, registration, password and deletion requests to an accounts instance it does not
 * own, and turns their failures into French texts. Each guarded coroutine stores what it catches
 * in a local and hands it to raiseMapped once the handler has ended. There an account failure gets
 * its text from textForCode, while other failures get the operation's prefix. Changing the
 * password and deleting the account both re-authenticate the current user first, and the deletion
 * shares that step with a check that deletes nothing.
 */
#include "firebase_auth_service.h"

#include "platform/exception.h"
#include "services/account_password_check.h"

#include <QHash>

namespace {

// Rethrows the failure held by `error` in the service's own form.
[[noreturn]] void raiseMapped(std::exception_ptr error, const char *prefix)
{
    // Rethrowing is how the type behind an exception_ptr is recovered. Handlers are tried in
    // order, so the account failure has to stand before the broader ones or its code could be lost
    // to them.
    try {
        std::rethrow_exception(error);
    } catch (const fb::FirebaseAuthException &e) {
        throw PlainException(FirebaseAuthService::textForCode(e.code(), e.message()));
    } catch (const std::exception &e) {
        throw Exception(QString::fromUtf8(prefix) + errorText(e));
    } catch (...) {
        throw Exception(QString::fromUtf8(prefix) + errorText(std::current_exception()));
    }
}

} // namespace

FirebaseAuthService::FirebaseAuthService() : FirebaseAuthService(fb::Auth::instanceFor()) {}

FirebaseAuthService::FirebaseAuthService(fb::Auth *auth) : m_auth(auth) {}

QString FirebaseAuthService::textForCode(const QString &code, const QString &message)
{
    // The keys are bare codes compared exactly: "weak-password" is found, but "auth/weak-password"
    // would fall through to the general text below.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("weak-password"),
         QStringLiteral("Le mot de passe est trop faible. Utilisez au moins 6 caractères avec des lettres et des "
                        "chiffres.")},
        {QStringLiteral("email-already-in-use"),
         QStringLiteral("Cet email est déjà utilisé. Essayez de vous connecter ou utilisez un autre email.")},
        {QStringLiteral("invalid-email"),
         QStringLiteral("L'adresse email n'est pas valide. Vérifiez que vous avez bien tapé votre email (exemple: "
                        "nom@exemple.com).")},
        {QStringLiteral("user-disabled"),
         QStringLiteral("Ce compte a été désactivé. Contactez le support pour plus d'informations.")},
        {QStringLiteral("user-not-found"),
         QStringLiteral("Aucun compte trouvé avec cet email. Vérifiez votre email ou créez un compte.")},
        {QStringLiteral("wrong-password"),
         QStringLiteral("Le mot de passe est incorrect. Vérifiez votre mot de passe ou utilisez \"Mot de passe "
                        "oublié\".")},
        {QStringLiteral("too-many-requests"),
         QStringLiteral("Trop de tentatives. Veuillez patienter quelques minutes avant de réessayer.")},
        {QStringLiteral("network-request-failed"),
         QStringLiteral("Problème de connexion internet. Vérifiez votre connexion et réessayez.")},
        {QStringLiteral("operation-not-allowed"),
         QStringLiteral("Cette opération n'est pas autorisée. Contactez le support.")},
    };
    if (auto it = texts.constFind(code); it != texts.constEnd())
        return *it;
    // An unlisted code with the message "Quota" gives "Erreur d'authentification: Quota". The code
    // itself does not appear in the text.
    return QStringLiteral("Erreur d'authentification: ") +
           (message.isEmpty() ? QStringLiteral("Erreur inconnue") : message);
}

QCoro::Task<fb::UserCredential> FirebaseAuthService::signInWithEmailAndPassword(QString email, QString password)
{
    std::exception_ptr error;
    try {
        // Only the email is trimmed. Blanks in a password may be part of it, so it is passed on
        // exactly as typed.
        const QString stripped = email.trimmed();
        fb::UserCredential credential = co_await m_auth->signInWithEmailAndPassword(stripped, password);
        co_return credential;
    } catch (...) {
        error = std::current_exception();
    }
    // Reached only after a failure, since success leaves by co_return. raiseMapped does not
    // return, so no result is needed after it.
    raiseMapped(error, kUnexpectedPrefix);
}

// Creates the account and nothing more: no users document is written here. The email is trimmed as
// for sign-in, so both use the same address.
QCoro::Task<fb::UserCredential> FirebaseAuthService::registerWithEmailAndPassword(QString email, QString password)
{
    std::exception_ptr error;
    try {
        const QString stripped = email.trimmed();
        fb::UserCredential credential = co_await m_auth->createUserWithEmailAndPassword(stripped, password);
        co_return credential;
    } catch (...) {
        error = std::current_exception();
    }
    raiseMapped(error, kUnexpectedPrefix);
}

QCoro::Task<> FirebaseAuthService::sendPasswordResetEmail(QString email)
{
    std::exception_ptr error;
    try {
        const QString stripped = email.trimmed();
        co_await m_auth->sendPasswordResetEmail(stripped);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    raiseMapped(error, kUnexpectedPrefix);
}

QCoro::Task<> FirebaseAuthService::signOut()
{
    co_await m_auth->signOut();
}

QCoro::Task<> FirebaseAuthService::changePassword(QString currentPassword, QString newPassword)
{
    std::exception_ptr error;
    try {
        const auto user = m_auth->currentUser();
        // Thrown inside the try block, so this message and the next one also get the prefix of the
        // password change.
        if (!user)
            throw Exception(QStringLiteral("Aucun utilisateur connecté"));
        if (!user->email)
            throw Exception(QStringLiteral("Email non disponible"));
        const fb::AuthCredential credential = fb::EmailAuthProvider::credential(*user->email, currentPassword);
        // A wrong current password ends the call here, before the new one is sent. Firebase also
        // asks for a recent sign-in before it changes a password, and this step provides it.
        co_await m_auth->reauthenticateWithCredential(credential);
        co_await m_auth->updatePassword(newPassword);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    raiseMapped(error, kChangePasswordPrefix);
}

namespace {

// With thenDelete false it stops after the password has been accepted and the account stays. The
// password is taken by value because the coroutine still needs it after the caller's own string
// may be gone; `auth` must outlive the task.
QCoro::Task<> reauthenticateForDeletion(fb::Auth *auth, QString password, bool thenDelete)
{
    std::exception_ptr error;
    try {
        const auto user = auth->currentUser();
        if (!user)
            throw Exception(QStringLiteral("Aucun utilisateur connecté"));
        if (!user->email)
            throw Exception(QStringLiteral("Email non disponible"));
        const fb::AuthCredential credential = fb::EmailAuthProvider::credential(*user->email, password);
        co_await auth->reauthenticateWithCredential(credential);
        // Comes only after the re-authentication has succeeded, as a failure there jumps straight
        // to the handler.
        if (thenDelete)
            co_await auth->deleteUser();
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    raiseMapped(error, FirebaseAuthService::kDeleteUserPrefix);
}

} // namespace

QCoro::Task<> FirebaseAuthService::deleteUser(QString password)
{
    // Hands back the helper's task without being a coroutine itself. The task holds the accounts
    // pointer and not this service object.
    return reauthenticateForDeletion(m_auth, std::move(password), true);
}

QCoro::Task<> checkPasswordForDeletion(FirebaseAuthService &service, QString password)
{
    // Because it runs the same steps, a failed check reads exactly like a failed deletion,
    // including the deletion prefix.
    return reauthenticateForDeletion(service.auth(), std::move(password), false);
}
