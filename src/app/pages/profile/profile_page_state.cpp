/*
 * Signs the user out: componentComplete() fetches the container that logout() depends on, and the
 * coroutine then closes the dialog and either leaves the sign-in screen alone or shows the error.
 */
#include "profile_page_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "providers/auth_notifier.h"

ProfilePageState::ProfilePageState(QObject *parent) : QObject(parent) {}

ProfilePageState::~ProfilePageState() { *m_alive = false; }

void ProfilePageState::componentComplete() { m_container = ProviderContainer::of(this); }

void ProfilePageState::logout() { _logout(); }

QCoro::Task<> ProfilePageState::_logout()
{
    if (!m_container || m_busy)
        co_return;
    // The shared flag outlives this object: the destructor sets it to false, and the coroutine
    // tests its own copy before touching a member again.
    const auto alive = m_alive;
    ProviderContainer *container = m_container;
    m_busy = true;
    emit busyChanged();
    std::exception_ptr failure;
    try {
        co_await container->read(authProvider).logout();
    } catch (...) {
        failure = std::current_exception();
    }
    // The sign-out may already have replaced the home screen with the sign-in screen.
    if (!*alive)
        co_return;
    m_busy = false;
    emit busyChanged();
    emit closeDialog();
    if (failure) {
        container->read(snackBarMessengerProvider).showError(errorText(failure));
        co_return;
    }
    container->read(navigatorProvider).removeAllAndPush(QStringLiteral("LoginPage"));
}
