#include "welcome_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "providers/app_preferences_provider.h"
#include "services/notification_service.h"

WelcomePageState::WelcomePageState(QObject *parent) : QObject(parent) {}

WelcomePageState::~WelcomePageState() { *m_alive = false; }

void WelcomePageState::componentComplete()
{
    m_container = ProviderContainer::of(this);
    if (!m_container)
        return;
    connect(&m_container->read(welcomeStepProvider), &WelcomeStepState::stepChanged, this,
            &WelcomePageState::stepChanged);
    connect(&m_container->read(loadingProvider), &LoadingState::loadingChanged, this,
            &WelcomePageState::loadingChanged);
    connect(&m_container->read(notificationPermissionProvider), &NotificationPermissionNotifier::grantedChanged, this,
            &WelcomePageState::notificationsGrantedChanged);
    emit stepChanged();
    emit loadingChanged();
    emit notificationsGrantedChanged();
    // Not waited for: a failure does not concern the wizard.
    []() -> QCoro::Task<> {
        try {
            co_await NotificationService::initialize();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("⚠️ WelcomePage: NotificationService init: ") + errorText(e));
        }
    }();
}

WelcomeStep WelcomePageState::step() const
{
    return m_container ? m_container->read(welcomeStepProvider).step() : WelcomeStep::language;
}

bool WelcomePageState::hasBack() const
{
    const WelcomeStep s = step();
    return s != WelcomeStep::language && s != WelcomeStep::complete;
}

bool WelcomePageState::loading() const { return m_container && m_container->read(loadingProvider).loading(); }

bool WelcomePageState::notificationsGranted() const
{
    return m_container && m_container->read(notificationPermissionProvider).granted();
}

int WelcomePageState::_getCurrentStepIndex() const
{
    const WelcomeStep s = step();
    return s == WelcomeStep::complete ? 4 : int(s);
}

void WelcomePageState::_nextStep()
{
    if (!m_container || loading())
        return;
    const WelcomeStep current = step();
    const WelcomeStep next = current == WelcomeStep::complete ? current : WelcomeStep(int(current) + 1);
    if (next == WelcomeStep::complete) {
        _completeOnboarding();
        return;
    }
    m_container->read(welcomeStepProvider).setStep(next);
}

void WelcomePageState::_previousStep()
{
    if (!m_container || loading())
        return;
    const WelcomeStep current = step();
    const WelcomeStep previous = current == WelcomeStep::language ? current : WelcomeStep(int(current) - 1);
    m_container->read(welcomeStepProvider).setStep(previous);
}

QCoro::Task<> WelcomePageState::_completeOnboarding()
{
    if (!m_container)
        co_return;
    const auto alive = m_alive;
    ProviderContainer *container = m_container;
    LoadingState &loadingState = container->read(loadingProvider);
    if (loadingState.loading())
        co_return;
    loadingState.setLoading(true);
    const auto preferences = container->readShared(appPreferencesProvider);
    std::exception_ptr failure;
    try {
        co_await preferences->setFirstLaunchCompleted(true);
        if (*alive)
            container->read(navigatorProvider).replace(QStringLiteral("RegisterPage"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    if (failure)
        container->read(snackBarMessengerProvider).showError(QStringLiteral("Error: ") + errorText(failure));
    loadingState.setLoading(false);
}

void WelcomePageState::openLegalText(const QString &screen)
{
    if (m_container)
        m_container->read(navigatorProvider).push(screen);
}

void WelcomePageState::openPrivacyPolicy() { openLegalText(QStringLiteral("PrivacyPolicyPage")); }

void WelcomePageState::openTermsOfService() { openLegalText(QStringLiteral("TermsOfServicePage")); }

NotificationStepState::NotificationStepState(QObject *parent) : QObject(parent) {}

NotificationStepState::~NotificationStepState() { *m_alive = false; }

void NotificationStepState::componentComplete()
{
    m_container = ProviderContainer::of(this);
    if (m_container)
        askOnOpening();
}

void NotificationStepState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QCoro::Task<> NotificationStepState::askOnOpening()
{
    const auto alive = m_alive;
    ProviderContainer *container = m_container;
    bool answer = false;
    try {
        answer = co_await NotificationService::requestPermission();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("⚠️ WelcomePage: notification permission: ") + errorText(e));
    }
    if (!*alive || !answer)
        co_return;
    co_await container->read(notificationPermissionProvider).requestPermission();
}

QCoro::Task<> NotificationStepState::_requestPermission()
{
    if (!m_container || m_busy)
        co_return;
    const auto alive = m_alive;
    NotificationPermissionNotifier &notifier = m_container->read(notificationPermissionProvider);
    setBusy(true);
    try {
        co_await notifier.requestPermission();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("⚠️ WelcomePage: notification permission: ") + errorText(e));
    }
    if (*alive)
        setBusy(false);
}
