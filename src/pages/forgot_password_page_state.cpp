/*
 * Requests a password reset mail and tracks the request. _sendResetEmail validates the address,
 * marks the page busy, waits for the provider and ends either in an error message with the form
 * open again or in the sent state. m_sent is not reset here, so after one success no further mail
 * is requested from this page.
 */
#include "forgot_password_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "providers/auth_notifier.h"
#include "services/email_rule.h"

ForgotPasswordPageState::ForgotPasswordPageState(QObject *parent) : ScreenState(parent) {}

void ForgotPasswordPageState::setEmail(const QString &text)
{
    if (text == m_email)
        return;
    m_email = text;
    emit emailChanged();
}

void ForgotPasswordPageState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString ForgotPasswordPageState::validateEmail(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("emailRequired");
    if (!isValidEmail(text))
        return QStringLiteral("emailInvalid");
    return {};
}

QCoro::Task<> ForgotPasswordPageState::_sendResetEmail()
{
    const ScreenGuard whileOpen = guard();
    // One request at a time, from the button and from the field's send action alike.
    if (m_busy || m_sent || !container())
        co_return;
    const QString error = validateEmail(m_email);
    if (error != m_emailError) {
        m_emailError = error;
        emit emailErrorChanged();
    }
    if (!error.isEmpty())
        co_return;
    ProviderContainer *container = this->container();
    // Set before the wait, so a second call in the meantime returns at the check above.
    setBusy(true);
    const QString email = m_email.trimmed();
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = container->read(authProvider).sendPasswordResetEmail(email);
        co_await whileOpen(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        setBusy(false);
        QString text = errorText(failure);
        // Drops the "Exception: " prefix wherever it occurs, so the message shows only the plain
        // text.
        text.remove(QStringLiteral("Exception: "));
        container->read(snackBarMessengerProvider).showError(text, true, SnackBarMessenger::kLongMs);
        co_return;
    }
    // All three fields change before either signal, so a handler never sees sent and busy
    // together. m_sentTo holds the trimmed address the mail was requested for.
    m_sentTo = email;
    m_sent = true;
    m_busy = false;
    emit sentChanged();
    emit busyChanged();
}

void ForgotPasswordPageState::openLogin()
{
    if (container())
        container()->read(navigatorProvider).replace(QStringLiteral("LoginPage"));
}
