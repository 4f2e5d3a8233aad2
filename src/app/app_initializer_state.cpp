/*
 * Chooses the first screen from the account state and the first-launch flag. It decides once on
 * completion and again at each account change. A user gives HomePage at once; otherwise LoginPage
 * shows, and an asynchronous flag read may replace it.
 */
#include "app_initializer_state.h"

#include "platform/exception.h"
#include "platform/log.h"
#include "providers/app_preferences_provider.h"
#include "providers/auth_notifier.h"

AppInitializerState::AppInitializerState(QObject *parent) : QObject(parent) {}

void AppInitializerState::componentComplete()
{
    ProviderContainer *container = ProviderContainer::of(this);
    if (!container)
        return;
    try {
        m_auth = &container->read(authProvider);
        connect(m_auth, &AuthNotifier::stateChanged, this, &AppInitializerState::decide);
    } catch (const std::exception &e) {
        // No accounts: nobody can be signed in.
        logLine(QStringLiteral("❌ AppInitializer: ") + errorText(e));
    }
    decide();
}

void AppInitializerState::show(const QString &screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    emit screenChanged();
}

void AppInitializerState::decide()
{
    // Outdates a flag read still under way: if read 3 is waiting when a user signs in, m_read
    // becomes 4 and its result is dropped.
    ++m_read;
    if (m_auth && m_auth->hasUser()) {
        show(QStringLiteral("HomePage"));
        return;
    }
    // While the flag is read (and when the read fails) the sign-in screen shows; a refused
    // account's sign-in screen says why, whatever the flag.
    show(QStringLiteral("LoginPage"));
    if (!m_auth || !m_auth->lastAccountRefused())
        readFirstLaunch();
}

void AppInitializerState::readFirstLaunch()
{
    // Passed as parameters because the coroutine frame keeps those, while captures would die with
    // the temporary closure.
    [](AppInitializerState *self, Alive alive, quint64 read) -> QCoro::Task<> {
        AppPreferences preferences;
        bool completed = true;
        try {
            completed = co_await preferences.isFirstLaunchCompleted();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("⚠️ AppInitializer: first-launch flag unreadable: ") + errorText(e));
        }
        // The alive test comes first: self may not be touched once the object is gone.
        if (!alive || read != self->m_read)
            co_return;
        if (!completed)
            self->show(QStringLiteral("WelcomePage"));
    }(this, m_lifetime.alive(), m_read);
}
