/*
 * Forwards a lookup to the engine's container; null without one.
 */
#include "providers_qml.h"

#include "provider_container.h"

QObject *Providers::get(const QString &providerName) const
{
    ProviderContainer *container = ProviderContainer::of(this);
    return container ? container->get(providerName) : nullptr;
}
