#include "account_refusal_guard.h"

#include "app/shell/navigator.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "providers/auth_notifier.h"

void AccountRefusalGuard::componentComplete()
{
    ProviderContainer *container = ProviderContainer::of(this);
    if (!container)
        return;
    try {
        // Queued: the refusal may come from inside a store listener's delivery, which the screens
        // that leave also listen to.
        connect(
            &container->read(authProvider), &AuthNotifier::refused, this,
            [container] { container->read(navigatorProvider).removeAllAndPush(QStringLiteral("LoginPage")); },
            Qt::QueuedConnection);
    } catch (const std::exception &e) {
        // No accounts: nobody can be refused.
        logLine(QStringLiteral("❌ AccountRefusalGuard: ") + errorText(e));
    }
}
