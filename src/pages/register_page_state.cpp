/*
 * Drives a four-step registration: checks the current step, moves on when it passes and submits
 * the collected values from the last one. The static checks return a message key, an empty text
 * for a pass, or kSilent; refuse() turns that result into a snack bar and a yes or no. _nextStep()
 * validates before it advances, while _submitForm() does its own validation, then waits for the
 * auth provider and opens the home page. The phone values come from reportPhone() and not from a
 * text setter.
 */
#include "register_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/phone/phone_countries.h"
#include "providers/auth_notifier.h"
#include "providers/settings_providers.h"
#include "services/email_rule.h"

#include <QRegularExpression>

namespace {
// A refusal that the phone field already shows (or that has no text): no snack bar.
const QString kSilent = QStringLiteral("-");
} // namespace

RegisterPageState::RegisterPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("RegisterTranslations"));
    // Starting a running timer begins the delay anew, so calls less than 350 ms apart end in one
    // focusRequested.
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelayMs);
    // The step is read when the delay ends, so a step change during it sends the focus to the
    // newer step.
    connect(&m_focusTimer, &QTimer::timeout, this, [this] { emit focusRequested(m_currentStep); });
}

void RegisterPageState::setFullName(const QString &text)
{
    if (text == m_fullName)
        return;
    m_fullName = text;
    emit fullNameChanged();
}

void RegisterPageState::setEmail(const QString &text)
{
    if (text == m_email)
        return;
    m_email = text;
    emit emailChanged();
}

void RegisterPageState::setPassword(const QString &text)
{
    if (text == m_password)
        return;
    m_password = text;
    emit passwordChanged();
}

void RegisterPageState::setConfirmation(const QString &text)
{
    if (text == m_confirmation)
        return;
    m_confirmation = text;
    emit confirmationChanged();
}

void RegisterPageState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void RegisterPageState::setStep(int step)
{
    // With four steps the range is 0 to 3: -1 becomes 0 and 4 becomes 3.
    step = std::clamp(step, 0, kStepCount - 1);
    if (step == m_currentStep)
        return;
    m_currentStep = step;
    emit currentStepChanged();
}

void RegisterPageState::reportPhone(const QString &countryCode, const QString &dialCode, const QString &nationalNumber)
{
    // Stays true from the first report on, even if the number is later emptied; phoneError() tests
    // for that separately.
    m_phoneReported = true;
    m_phoneCountry = countryCode;
    m_phoneDialCode = dialCode;
    m_phoneNational = phone::withoutSeparators(nationalNumber);
    // An edit withdraws the refusal set by _validateCurrentStep(); the new number is judged at the
    // next press.
    m_phoneInvalid = false;
    emit phoneChanged();
}

void RegisterPageState::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    emit hiddenChanged();
}

void RegisterPageState::toggleConfirmationHidden()
{
    m_confirmationHidden = !m_confirmationHidden;
    emit hiddenChanged();
}

void RegisterPageState::_focusCurrentStepField() { m_focusTimer.start(); }

bool RegisterPageState::_isValidEmail(const QString &text) { return isValidEmail(text); }

QString RegisterPageState::fullNameError(const QString &text)
{
    // Matches "123" but not "Ann3"; static, so the pattern is built once.
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QStringLiteral("fullNameRequired");
    // Counted after trimming, so " A " is too short; a lone "7" is also reported here and not as
    // fullNameInvalid.
    if (name.size() < 2)
        return QStringLiteral("fullNameMinLength");
    if (digitsOnly.match(name).hasMatch())
        return QStringLiteral("fullNameInvalid");
    return {};
}

QString RegisterPageState::emailError(const QString &text)
{
    const QString email = text.trimmed();
    if (email.isEmpty())
        return QStringLiteral("emailRequired");
    if (!_isValidEmail(email))
        return QStringLiteral("emailInvalid");
    return {};
}

QString RegisterPageState::phoneError(bool reported, const QString &dialCode, const QString &nationalNumber)
{
    if (!reported || nationalNumber.isEmpty())
        return QStringLiteral("phoneRequired");
    // The dial code is not counted: a national number of 7 characters is too short whatever the
    // country.
    if (nationalNumber.size() < 8)
        return QStringLiteral("phoneMinLength");
    // An empty key would let the step pass; kSilent refuses it without a text.
    if (!phone::isValidNumber(dialCode + nationalNumber))
        return kSilent;
    return {};
}

QString RegisterPageState::passwordError(const QString &password, const QString &confirmation)
{
    if (password.isEmpty())
        return QStringLiteral("passwordRequired");
    if (password.size() < 6)
        return QStringLiteral("passwordMinLength");
    if (password.contains(QLatin1Char(' ')))
        return QStringLiteral("passwordNoSpaces");
    // Reached only when the password itself passes, so its own failing rule is reported before a
    // missing or different confirmation.
    if (confirmation.isEmpty())
        return QStringLiteral("confirmPasswordRequired");
    if (confirmation != password)
        return QStringLiteral("passwordsNotMatch");
    return {};
}

bool RegisterPageState::refuse(const QString &key)
{
    if (key.isEmpty())
        return true;
    // Without a container the step is still refused, just without a message.
    if (key != kSilent && container())
        container()->read(snackBarMessengerProvider)
            .showError(t(key), true, SnackBarMessenger::kDefaultMs);
    return false;
}

bool RegisterPageState::_validateCurrentStep()
{
    switch (m_currentStep) {
    case 0: return refuse(fullNameError(m_fullName));
    case 1: return refuse(emailError(m_email));
    case 2: {
        const QString key = phoneError(m_phoneReported, m_phoneDialCode, m_phoneNational);
        // Signals the first refusal only; pressing again with the same number leaves the flag as
        // it is.
        if (key == kSilent && !m_phoneInvalid) {
            m_phoneInvalid = true;
            emit phoneChanged();
        }
        return refuse(key);
    }
    default: return refuse(passwordError(m_password, m_confirmation));
    }
}

void RegisterPageState::_nextStep()
{
    if (m_busy)
        return;
    // The last step is not validated here, because _submitForm() does it and a second check would
    // show the message twice.
    if (m_currentStep >= kStepCount - 1) {
        _submitForm();
        return;
    }
    if (!_validateCurrentStep())
        return;
    // The view slides to the new page and asks for the focus move when the slide ends.
    setStep(m_currentStep + 1);
}

void RegisterPageState::_previousStep()
{
    if (m_busy || m_currentStep == 0)
        return;
    setStep(m_currentStep - 1);
}

QCoro::Task<> RegisterPageState::_submitForm()
{
    const ScreenGuard whileOpen = guard();
    // Checks the current step only; the earlier ones passed when _nextStep() left them.
    if (m_busy || !container() || !_validateCurrentStep())
        co_return;
    ProviderContainer *container = this->container();
    setBusy(true);
    // The fallback needs a form without any phone report; a submission that came through the phone
    // step has one, since phoneError() refuses otherwise.
    const QString country = m_phoneReported ? m_phoneCountry : QStringLiteral("FR");
    const QString phoneNumber = m_phoneReported ? m_phoneDialCode + m_phoneNational : QString();
    const QString currency = container->read(currencyProvider).currency();
    const QString lang = language();
    // These locals live in the coroutine's frame, so the values stay the same through the wait
    // even if the fields are edited.
    const QString email = m_email.trimmed();
    const QString fullName = m_fullName.trimmed();
    const QString password = m_password;
    // The consent recorded is the one given in the wizard.
    const bool legalAccepted = container->read(privacyPolicyAcceptedProvider).accepted();
    std::exception_ptr failure;
    try {
        QCoro::Task<> registration = container->read(authProvider)
                                         .registerUser(country, currency, email, fullName, lang, password,
                                                       phoneNumber, legalAccepted);
        co_await whileOpen(std::move(registration));
    } catch (...) {
        failure = std::current_exception();
    }
    SnackBarMessenger &messenger = container->read(snackBarMessengerProvider);
    setBusy(false);
    if (failure) {
        QString text = errorText(failure);
        text.remove(QStringLiteral("Exception: "));
        messenger.showError(text, true, SnackBarMessenger::kDefaultMs);
        co_return;
    }
    messenger.showSuccess(t(QStringLiteral("accountCreated")), true,
                          SnackBarMessenger::kShortMs);
    container->read(navigatorProvider).replace(QStringLiteral("HomePage"));
}

void RegisterPageState::openLogin()
{
    if (container())
        container()->read(navigatorProvider).replace(QStringLiteral("LoginPage"));
}
