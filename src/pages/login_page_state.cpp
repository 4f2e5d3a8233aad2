/*
 * Turns the sign-in form's fields into a checked request to the auth provider and reports the
 * outcome in a snack bar. login() starts the coroutine _login(), which validates both fields,
 * raises the busy flag, waits for the provider and then either shows the failure or replaces the
 * screen with the home page. The container may be absent, so the methods that reach providers
 * check it first; showFailure() relies on its callers for that.
 */
#include "login_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/firebase/action_link.h"
#include "platform/log.h"
#include "providers/auth_notifier.h"
#include "providers/settings_providers.h"
#include "services/email_rule.h"

LoginPageState::LoginPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("LoginTranslations"));
}

void LoginPageState::start()
{
    if (!container())
        return;
    // A banned or suspended account was just signed out: the screen says why, as a refused sign-in does.
    const QString refusal = container()->read(authProvider).takeRefusal();
    if (!refusal.isEmpty())
        showFailure(refusal);
}

void LoginPageState::showFailure(QString text)
{
    // Drops each occurrence of the prefix, so "Exception: Exception: x" is shown as "x".
    text.remove(QStringLiteral("Exception: "));
    container()->read(snackBarMessengerProvider)
        .showError(text, true, SnackBarMessenger::kLongMs, t(QStringLiteral("dismiss")));
}

void LoginPageState::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    // The message in m_emailError stays until _login() validates again.
    m_email = email;
    emit emailChanged();
}

void LoginPageState::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    emit passwordChanged();
}

void LoginPageState::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    emit passwordHiddenChanged();
}

void LoginPageState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString LoginPageState::validateEmail(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("emailRequired");
    // Spaces alone count as a missing address, and the rule sees the same trimmed text that
    // _login() sends.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("emailRequired");
    if (!isValidEmail(trimmed))
        return QStringLiteral("emailInvalid");
    return {};
}

QString LoginPageState::validatePassword(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("passwordRequired");
    // The first failing rule wins: "a b" has 3 characters and gives passwordMinLength, not
    // passwordNoSpaces.
    if (text.size() < 6)
        return QStringLiteral("passwordMinLength");
    if (text.contains(QLatin1Char(' ')))
        return QStringLiteral("passwordNoSpaces");
    return {};
}

void LoginPageState::login()
{
    // The dropped task keeps running: a QCoro task starts at once and does not need its handle to
    // finish.
    _login();
}

QCoro::Task<> LoginPageState::_login()
{
    const ScreenGuard whileOpen = guard();
    // A second press during a request ends here, before it can touch the messages.
    if (m_busy || !container())
        co_return;
    m_emailError = validateEmail(m_email);
    m_passwordError = validatePassword(m_password);
    // One signal covers both errors, so the two fields' messages are refreshed together.
    emit validated();
    if (!m_emailError.isEmpty() || !m_passwordError.isEmpty())
        co_return;

    ProviderContainer *container = this->container();
    setBusy(true);
    // Copies taken before the wait: typing during the request does not change what is sent.
    const QString email = m_email.trimmed();
    const QString password = m_password;
    std::exception_ptr failure;
    try {
        co_await whileOpen(container->read(authProvider).login(email, password));
    } catch (...) {
        failure = std::current_exception();
    }
    // Lowered before the outcome is looked at, so a failed sign-in can be tried again.
    setBusy(false);
    if (failure) {
        showFailure(errorText(failure));
        co_return;
    }
    container->read(snackBarMessengerProvider)
        .showSuccess(t(QStringLiteral("loginSuccess")), true, SnackBarMessenger::kShortMs);
    container->read(navigatorProvider).replace(QStringLiteral("HomePage"));
}

void LoginPageState::openForgotPassword()
{
    if (!container())
        return;
    container()->read(navigatorProvider).push(QStringLiteral("ForgotPasswordPage"));
}

void LoginPageState::setMailLink(const QString &link)
{
    if (link == m_mailLink)
        return;
    m_mailLink = link;
    // The message belonged to the old text; mailLinkChanged announces both properties.
    m_mailLinkError.clear();
    emit mailLinkChanged();
}

void LoginPageState::openMailLink()
{
    // Only the accounts' link shape is read; the page checks its code with the accounts.
    const auto link = fb::ActionLink::parse(m_mailLink);
    // Assigned on success too, which removes the message of an earlier attempt.
    m_mailLinkError = link ? QString() : QStringLiteral("mailLinkInvalid");
    emit mailLinkChanged();
    if (!link || !container())
        return;
    container()->read(navigatorProvider).push(QStringLiteral("AccountActionPage"),
                                              {{QStringLiteral("link"), m_mailLink.trimmed()}});
}

void LoginPageState::openRegister()
{
    if (!container())
        return;
    container()->read(navigatorProvider).replace(QStringLiteral("RegisterPage"));
}
