/*
 * Holds the state that the welcome pages share: the wizard step, the loading flag and the
 * notification permission, each behind its own provider. The setters signal only real changes. The
 * permission notifier asks the notification service once when it is built and again on each
 * requestPermission() call, and stores the answers through setGranted().
 */
#include "welcome_providers.h"

#include "platform/exception.h"
#include "platform/log.h"
#include "services/notification_service.h"

Provider<WelcomeStepState> welcomeStepProvider("welcomeStepProvider",
                                               [](ProviderContainer &) { return std::make_shared<WelcomeStepState>(); });
Provider<LoadingState> loadingProvider("loadingProvider",
                                       [](ProviderContainer &) { return std::make_shared<LoadingState>(); });
Provider<NotificationPermissionNotifier> notificationPermissionProvider(
    "notificationPermissionProvider", [](ProviderContainer &) { return std::make_shared<NotificationPermissionNotifier>(); });

void WelcomeStepState::setStep(WelcomeStep step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}

void LoadingState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

NotificationPermissionNotifier::NotificationPermissionNotifier(QObject *parent) : QObject(parent)
{
    // The values are passed as parameters because those are copied into the coroutine; captures
    // would vanish with the temporary lambda.
    [](NotificationPermissionNotifier *self, Alive alive) -> QCoro::Task<> {
        try {
            const bool answer = co_await NotificationService::requestPermission();
            // The notifier may be destroyed during the wait, and self would then dangle.
            if (alive)
                self->setGranted(answer);
        } catch (const std::exception &e) {
            logLine(QStringLiteral("⚠️ NotificationPermission: ") + errorText(e));
        }
    }(this, m_lifetime.alive());
}

NotificationPermissionNotifier::~NotificationPermissionNotifier() = default;

void NotificationPermissionNotifier::setGranted(bool granted)
{
    if (granted == m_granted)
        return;
    m_granted = granted;
    emit grantedChanged();
}

QCoro::Task<> NotificationPermissionNotifier::requestPermission()
{
    const Alive alive = m_lifetime.alive();
    // A failure is not caught here: it goes to the awaiting caller, and m_granted keeps its value.
    const bool answer = co_await NotificationService::requestPermission();
    if (alive)
        setGranted(answer);
}
