/*
 * Keeps the three typed passwords, checks them on a press and runs the change. changePassword()
 * starts _changePassword(), which goes on only if validate() finds no error in any field. The
 * checks yield text keys, which are stored and translated when the view reads them. A success
 * shows a message and leaves the page, while a failure shows its error and keeps the form as
 * typed.
 */
#include "change_password_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "services/firebase_auth_service.h"

namespace {
constexpr int kMinPasswordLength = 6;
} // namespace

ChangePasswordPageState::ChangePasswordPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("SettingsTranslations"));
    // The stored keys stay valid in any language, so the view only has to read the messages again;
    // the checks are not repeated.
    connect(this, &ScreenState::languageChanged, this, &ChangePasswordPageState::validationChanged);
}

// An unchanged text is ignored, which stops a two-way binding from echoing. Typing does not clear
// an error: the messages stand until the next press.
void ChangePasswordPageState::setCurrentPassword(const QString &text)
{
    if (text == m_current)
        return;
    m_current = text;
    emit textsChanged();
}

void ChangePasswordPageState::setNewPassword(const QString &text)
{
    if (text == m_new)
        return;
    m_new = text;
    emit textsChanged();
}

void ChangePasswordPageState::setConfirmPassword(const QString &text)
{
    if (text == m_confirm)
        return;
    m_confirm = text;
    emit textsChanged();
}

void ChangePasswordPageState::toggleObscure(const QString &field)
{
    if (field == QLatin1String("current"))
        m_obscureCurrent = !m_obscureCurrent;
    else if (field == QLatin1String("new"))
        m_obscureNew = !m_obscureNew;
    else if (field == QLatin1String("confirm"))
        m_obscureConfirm = !m_obscureConfirm;
    else
        return;
    // One signal serves the three flags. An unknown field name has returned above without changing
    // or announcing anything.
    emit obscureChanged();
}

QString ChangePasswordPageState::currentPasswordErrorKey(const QString &current)
{
    return current.isEmpty() ? QStringLiteral("currentPasswordRequired") : QString();
}

QString ChangePasswordPageState::newPasswordErrorKey(const QString &password)
{
    // Tested before the length, so an empty field is called missing rather than too short.
    if (password.isEmpty())
        return QStringLiteral("newPasswordRequired");
    // Five characters fail and six pass. The size counts UTF-16 units, so a character outside the
    // basic plane, such as an emoji, counts as two.
    return password.size() < kMinPasswordLength ? QStringLiteral("passwordTooShort") : QString();
}

QString ChangePasswordPageState::confirmPasswordErrorKey(const QString &confirmation, const QString &password)
{
    if (confirmation.isEmpty())
        return QStringLiteral("confirmPasswordRequired");
    // The comparison is exact, so a difference in case or a trailing space fails. With the new
    // password empty and the confirmation filled, this error appears beside the one for the
    // missing password.
    return confirmation != password ? QStringLiteral("passwordsDoNotMatch") : QString();
}

// All three checks run even when the first fails, so every field gets its message from one press,
// and a field that now passes loses its old one.
bool ChangePasswordPageState::validate()
{
    m_currentError = currentPasswordErrorKey(m_current);
    m_newError = newPasswordErrorKey(m_new);
    m_confirmError = confirmPasswordErrorKey(m_confirm, m_new);
    emit validationChanged();
    return m_currentError.isEmpty() && m_newError.isEmpty() && m_confirmError.isEmpty();
}

void ChangePasswordPageState::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void ChangePasswordPageState::changePassword() { _changePassword(); }

QCoro::Task<> ChangePasswordPageState::_changePassword()
{
    const ScreenGuard whileOpen = guard();
    // The button is disabled while a change runs; a press on its way starts nothing either.
    if (!container() || m_isLoading || !validate())
        co_return;
    setLoading(true);
    // Copied so that typing during the wait cannot alter the change being made.
    const QString current = m_current;
    const QString replacement = m_new;
    // The texts, messenger and navigator are fetched before the wait and used after it.
    const ScreenTexts say = texts();
    SnackBarMessenger *snackBars = &messenger();
    Navigator *routes = &navigator();
    // Lives in the coroutine's frame, so it lasts until the change has ended.
    FirebaseAuthService service;
    std::exception_ptr failure;
    try {
        co_await whileOpen(service.changePassword(current, replacement));
    } catch (...) {
        failure = std::current_exception();
    }
    // Reset on success and failure alike, so the button works again after an error.
    setLoading(false);
    if (failure) {
        snackBars->showError(errorText(failure));
        // The page stays open with its texts, so the user can correct them and press again.
        co_return;
    }
    snackBars->showSuccess(say(QStringLiteral("passwordChanged")));
    routes->pop();
}
