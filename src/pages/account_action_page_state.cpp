/*
 * Carries a mailed account link from its text to a finished reset or verification. setLink parses
 * the link into a mode and a code and must run before the screen starts; start then picks one of
 * two coroutines by mode. A verification goes straight to "done" or "failed", while a reset passes
 * through "form" and "saving", where save validates the fields and confirmReset sends them. Each
 * step reports through setPhase, and service failures become text keys through codeOf and
 * failureKeyFor.
 */
#include "account_action_page_state.h"

#include "app/shell/navigator.h"
#include "platform/firebase/action_link.h"
#include "platform/firebase/auth.h"
#include "providers/auth_notifier.h"
#include "services/firebase_auth_service.h"
#include "translate/account_action_translations.h"

namespace {

// The accounts' own minimum.
constexpr int kMinPasswordLength = 6;

// Rethrows the stored exception to learn its type. An exception that is no FirebaseAuthException
// gives an empty code, which the callers treat as an unexpected error.
QString codeOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const fb::FirebaseAuthException &e) {
        return e.code();
    } catch (...) {
        return {};
    }
}

} // namespace

AccountActionPageState::AccountActionPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("AccountActionTranslations"));
}

void AccountActionPageState::setLink(const QString &link)
{
    // Once the screen has started, a new link is ignored, so the code in use cannot change under a
    // running request.
    if (link == m_link || started())
        return;
    m_link = link;
    const auto parsed = fb::ActionLink::parse(link);
    m_mode = !parsed ? QString()
             : parsed->mode == fb::ActionLink::Mode::VerifyEmail ? QStringLiteral("verifyEmail")
                                                                  : QStringLiteral("resetPassword");
    m_code = parsed ? parsed->code : QString();
    emit linkChanged();
}

void AccountActionPageState::setNewPassword(const QString &text)
{
    if (text == m_newPassword)
        return;
    m_newPassword = text;
    emit fieldsChanged();
}

void AccountActionPageState::setConfirmation(const QString &text)
{
    if (text == m_confirmation)
        return;
    m_confirmation = text;
    emit fieldsChanged();
}

// Every call replaces the failure key, so a phase set without one clears the earlier message; the
// signal goes out even when the phase stays the same.
void AccountActionPageState::setPhase(const QString &phase, const QString &failureKey)
{
    m_phase = phase;
    m_failureKey = failureKey;
    emit phaseChanged();
}

QString AccountActionPageState::failureKeyFor(const QString &code)
{
    if (code == QLatin1String("invalid-action-code"))
        return QStringLiteral("usedLink");
    if (code == QLatin1String("expired-action-code"))
        return QStringLiteral("expiredLink");
    if (code == QLatin1String("user-disabled"))
        return QStringLiteral("accountDisabled");
    if (code == QLatin1String("user-not-found"))
        return QStringLiteral("accountNotFound");
    return QStringLiteral("unexpectedError");
}

void AccountActionPageState::start()
{
    // A text that is no such link has an empty mode and ends here as "invalidLink", without a
    // request.
    if (!container() || m_mode.isEmpty()) {
        setPhase(QStringLiteral("failed"), QStringLiteral("invalidLink"));
        return;
    }
    if (m_mode == QLatin1String("verifyEmail"))
        applyVerification();
    else
        checkResetCode();
}

QCoro::Task<> AccountActionPageState::checkResetCode()
{
    const ScreenGuard whileOpen = guard();
    fb::Auth *auth = container()->read(firebaseAuthServiceProvider).auth();
    const QString code = m_code;
    QString email;
    std::exception_ptr failure;
    try {
        email = co_await whileOpen(auth->verifyPasswordResetCode(code));
    } catch (...) {
        failure = std::current_exception();
    }
    const QString failed = failure ? codeOf(failure) : QString();
    // A service that cannot check a code ahead still takes it with the new password.
    if (failure && failed != QLatin1String("operation-not-allowed")) {
        setPhase(QStringLiteral("failed"), failureKeyFor(failed));
        co_return;
    }
    // Set before the phase, since the page learns of the email through phaseChanged. It stays
    // empty when the service could not check the code ahead.
    m_email = email;
    setPhase(QStringLiteral("form"));
}

QCoro::Task<> AccountActionPageState::applyVerification()
{
    const ScreenGuard whileOpen = guard();
    fb::Auth *auth = container()->read(firebaseAuthServiceProvider).auth();
    const QString code = m_code;
    std::exception_ptr failure;
    try {
        co_await whileOpen(auth->applyActionCode(code));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        setPhase(QStringLiteral("failed"), failureKeyFor(codeOf(failure)));
    else
        setPhase(QStringLiteral("done"));
}

bool AccountActionPageState::validate()
{
    QString passwordError;
    QString confirmationError;
    // The length counts code points, not UTF-16 units, so an emoji stored as a surrogate pair
    // counts once. Both fields are checked each time: "abc" with "abd" reports "passwordTooShort"
    // and "passwordsDoNotMatch" together.
    if (m_newPassword.isEmpty())
        passwordError = QStringLiteral("passwordRequired");
    else if (m_newPassword.toUcs4().size() < kMinPasswordLength)
        passwordError = QStringLiteral("passwordTooShort");
    if (m_confirmation.isEmpty())
        confirmationError = QStringLiteral("confirmRequired");
    else if (m_confirmation != m_newPassword)
        confirmationError = QStringLiteral("passwordsDoNotMatch");
    if (passwordError != m_passwordError || confirmationError != m_confirmationError) {
        m_passwordError = passwordError;
        m_confirmationError = confirmationError;
        emit fieldErrorsChanged();
    }
    return passwordError.isEmpty() && confirmationError.isEmpty();
}

void AccountActionPageState::save()
{
    // The phase test also stops a second save, as confirmReset sets "saving" before it first
    // waits.
    if (container() && m_phase == QLatin1String("form") && validate())
        confirmReset();
}

QCoro::Task<> AccountActionPageState::confirmReset()
{
    const ScreenGuard whileOpen = guard();
    fb::Auth *auth = container()->read(firebaseAuthServiceProvider).auth();
    const QString code = m_code;
    // Copied so that typing during the request cannot change what is sent.
    const QString password = m_newPassword;
    setPhase(QStringLiteral("saving"));
    std::exception_ptr failure;
    try {
        co_await whileOpen(auth->confirmPasswordReset(code, password));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The password is not needed after success, so neither field keeps it.
        m_newPassword.clear();
        m_confirmation.clear();
        emit fieldsChanged();
        setPhase(QStringLiteral("done"));
        co_return;
    }
    const QString failed = codeOf(failure);
    if (failed == QLatin1String("weak-password")) {
        // The service may refuse a password that passed validate. The form returns with the error
        // at the field, and the next validate clears it if the new text passes.
        m_passwordError = QStringLiteral("passwordTooShort");
        emit fieldErrorsChanged();
        setPhase(QStringLiteral("form"));
    } else if (failed.isEmpty() || failed == QLatin1String("network-request-failed")
               || failed == QLatin1String("internal-error")) {
        // Nothing was used up: the person may try again.
        setPhase(QStringLiteral("form"), QStringLiteral("unexpectedError"));
    } else {
        // The remaining codes end the page's work instead of reopening the form:
        // "expired-action-code" becomes phase "failed" with the key "expiredLink".
        setPhase(QStringLiteral("failed"), failureKeyFor(failed));
    }
}

void AccountActionPageState::close()
{
    if (container())
        navigator().pop();
}
