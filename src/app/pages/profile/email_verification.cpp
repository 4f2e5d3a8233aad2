/*
 * Reloads the signed-in account to learn whether its address is verified, and repeats a caller's
 * check on single-shot timers until a predicate turns true or the owner is gone.
 */
#include "email_verification.h"

#include "services/firebase_auth_service.h"

#include <QPointer>
#include <QTimer>

QCoro::Task<std::optional<bool>> reloadedEmailVerified(FirebaseAuthService &service)
{
    if (!service.currentUser())
        co_return std::nullopt;
    bool reloaded = true;
    try {
        co_await service.auth()->reload();
    } catch (...) {
        reloaded = false;
    }
    const std::optional<fb::User> user = service.currentUser();
    if (!reloaded || !user)
        co_return std::nullopt;
    co_return bool(user->emailVerified);
}

void repeatUntilVerified(QObject *owner, const int &intervalMs, std::function<bool()> verified,
                         std::function<void()> check)
{
    QPointer<QObject> guard(owner);
    // intervalMs is captured by reference, so the variable behind it must outlive the timers; a
    // changed value counts from the next round planned.
    QTimer::singleShot(intervalMs, owner, [guard, &intervalMs, verified = std::move(verified), check = std::move(check)] {
        if (!guard || verified())
            return;
        check();
        repeatUntilVerified(guard, intervalMs, verified, check);
    });
}
