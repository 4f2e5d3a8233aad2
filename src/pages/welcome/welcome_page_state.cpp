/*
 * Runs the first-launch wizard and its notification step on top of state shared through providers.
 * WelcomePageState keeps no step or flag of its own: it reads them from the providers, changes the
 * step and loading flag there and passes their signals on. Leaving the last page goes through
 * _completeOnboarding(), which stores the finished first launch before it opens the registration.
 * NotificationStepState asks for the service and the permission when it starts, and for the
 * permission again on the button; the answer reaches the wizard through
 * notificationPermissionProvider.
 */
#include "welcome_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "providers/app_preferences_provider.h"
#include "services/notification_service.h"

WelcomePageState::WelcomePageState(QObject *parent) : ScreenState(parent) {}

void WelcomePageState::start()
{
    if (!container())
        return;
    connect(&container()->read(welcomeStepProvider), &WelcomeStepState::stepChanged, this,
            &WelcomePageState::stepChanged);
    connect(&container()->read(loadingProvider), &LoadingState::loadingChanged, this,
            &WelcomePageState::loadingChanged);
    connect(&container()->read(notificationPermissionProvider), &NotificationPermissionNotifier::grantedChanged, this,
            &WelcomePageState::notificationsGrantedChanged);
    // Until the container is there the getters return fallbacks such as the language step, so
    // bindings are told to read again.
    emit stepChanged();
    emit loadingChanged();
    emit notificationsGrantedChanged();
    // Not waited for: a failure does not concern the wizard.
    []() -> QCoro::Task<> {
        // The lambda captures nothing, so the coroutine may outlive both the closure and this
        // screen.
        try {
            co_await NotificationService::initialize();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("⚠️ WelcomePage: NotificationService init: ") + errorText(e));
        }
    }();
}

WelcomeStep WelcomePageState::step() const
{
    return container() ? container()->read(welcomeStepProvider).step() : WelcomeStep::language;
}

bool WelcomePageState::hasBack() const
{
    const WelcomeStep s = step();
    return s != WelcomeStep::language && s != WelcomeStep::complete;
}

bool WelcomePageState::loading() const { return container() && container()->read(loadingProvider).loading(); }

bool WelcomePageState::notificationsGranted() const
{
    return container() && container()->read(notificationPermissionProvider).granted();
}

int WelcomePageState::_getCurrentStepIndex() const
{
    const WelcomeStep s = step();
    // The five pages have the indexes 0 to 4; complete has no page and shares the last one.
    return s == WelcomeStep::complete ? 4 : int(s);
}

void WelcomePageState::_nextStep()
{
    if (!container() || loading())
        return;
    const WelcomeStep current = step();
    // Adding 1 relies on the enumerators being consecutive and in page order; complete stays where
    // it is.
    const WelcomeStep next = current == WelcomeStep::complete ? current : WelcomeStep(int(current) + 1);
    // The shared step is not set to complete, so the last page stays up if finishing fails and the
    // button can try again.
    if (next == WelcomeStep::complete) {
        _completeOnboarding();
        return;
    }
    container()->read(welcomeStepProvider).setStep(next);
}

void WelcomePageState::_previousStep()
{
    if (!container() || loading())
        return;
    const WelcomeStep current = step();
    const WelcomeStep previous = current == WelcomeStep::language ? current : WelcomeStep(int(current) - 1);
    container()->read(welcomeStepProvider).setStep(previous);
}

QCoro::Task<> WelcomePageState::_completeOnboarding()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    ProviderContainer *container = this->container();
    LoadingState &loadingState = container->read(loadingProvider);
    if (loadingState.loading())
        co_return;
    loadingState.setLoading(true);
    const auto preferences = container->readShared(appPreferencesProvider);
    std::exception_ptr failure;
    try {
        co_await whileOpen(preferences->setFirstLaunchCompleted(true));
        // Comes after the save and inside the try: the registration does not open if storing the
        // preference throws.
        container->read(navigatorProvider).replace(QStringLiteral("RegisterPage"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        container->read(snackBarMessengerProvider).showError(QStringLiteral("Error: ") + errorText(failure));
    // The flag is shared and makes _nextStep() and _previousStep() ignore presses, so it is
    // lowered after a failure too.
    loadingState.setLoading(false);
}

void WelcomePageState::openLegalText(const QString &screen)
{
    if (container())
        container()->read(navigatorProvider).push(screen);
}

void WelcomePageState::openPrivacyPolicy() { openLegalText(QStringLiteral("PrivacyPolicyPage")); }

void WelcomePageState::openTermsOfService() { openLegalText(QStringLiteral("TermsOfServicePage")); }

NotificationStepState::NotificationStepState(QObject *parent) : ScreenState(parent) {}

void NotificationStepState::start()
{
    if (!container())
        return;
    // Neither task is awaited, so the two answers can arrive in either order.
    askForService();
    askOnOpening();
}

QCoro::Task<> NotificationStepState::askForService()
{
    const ScreenGuard whileOpen = guard();
    const bool runs = co_await whileOpen(NotificationService::sessionServiceRuns());
    // Both fields are set before the one signal, so its receivers never see a known service with a
    // stale answer.
    m_serviceKnown = true;
    m_serviceRuns = runs;
    emit serviceChanged();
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
    const ScreenGuard whileOpen = guard();
    ProviderContainer *container = this->container();
    // An exception leaves this false and ends like a refusal, without asking through the notifier.
    bool answer = false;
    try {
        answer = co_await whileOpen(NotificationService::requestPermission());
    } catch (const std::exception &e) {
        logLine(QStringLiteral("⚠️ WelcomePage: notification permission: ") + errorText(e));
    }
    if (!answer)
        co_return;
    // The first answer is not stored; asking through the notifier is what records it for the
    // wizard.
    co_await whileOpen(container->read(notificationPermissionProvider).requestPermission());
}

QCoro::Task<> NotificationStepState::_requestPermission()
{
    const ScreenGuard whileOpen = guard();
    if (!container() || m_busy)
        co_return;
    NotificationPermissionNotifier &notifier = container()->read(notificationPermissionProvider);
    setBusy(true);
    try {
        co_await whileOpen(notifier.requestPermission());
    } catch (const std::exception &e) {
        logLine(QStringLiteral("⚠️ WelcomePage: notification permission: ") + errorText(e));
    }
    setBusy(false);
}
