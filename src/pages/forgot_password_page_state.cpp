#include "forgot_password_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "providers/auth_notifier.h"
#include "services/email_rule.h"
#include "translate/translations.h"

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

QString ForgotPasswordPageState::_getDescription(const QString &language)
{
    return translate::pick(
        language,
        QStringLiteral("Entrez votre adresse email et nous vous enverrons un lien pour réinitialiser votre mot de passe."),
        QStringLiteral("Enter your email address and we will send you a link to reset your password."),
        QStringLiteral("E-posta adresinizi girin, size şifrenizi sıfırlamak için bir bağlantı göndereceğiz."));
}

QString ForgotPasswordPageState::_getInfoText(const QString &language)
{
    return translate::pick(
        language, QStringLiteral("Vérifiez votre boîte de réception et vos spams. Le lien expire dans 1 heure."),
        QStringLiteral("Check your inbox and spam folder. The link expires in 1 hour."),
        QStringLiteral("Gelen kutunuzu ve spam klasörünüzü kontrol edin. Bağlantı 1 saat içinde sona erer."));
}

QString ForgotPasswordPageState::_getSendButtonText(const QString &language)
{
    return translate::pick(language, QStringLiteral("Envoyer le lien"), QStringLiteral("Send link"),
                           QStringLiteral("Bağlantıyı gönder"));
}

QString ForgotPasswordPageState::_getSuccessTitle(const QString &language)
{
    return translate::pick(language, QStringLiteral("Email envoyé !"), QStringLiteral("Email sent!"),
                           QStringLiteral("E-posta gönderildi!"));
}

QString ForgotPasswordPageState::_getSuccessMessage(const QString &language)
{
    return translate::pick(language, QStringLiteral("Nous avons envoyé un lien de réinitialisation à :"),
                           QStringLiteral("We sent a reset link to:"),
                           QStringLiteral("Sıfırlama bağlantısını şu adrese gönderdik:"));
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
        text.remove(QStringLiteral("Exception: "));
        container->read(snackBarMessengerProvider).showError(text, true, SnackBarMessenger::kLongMs);
        co_return;
    }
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
