#include "email_verification.h"

#include "services/firebase_auth_service.h"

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
    co_return user->emailVerified;
}
