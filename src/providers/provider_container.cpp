/*
 * Resolves providers to values: a read returns the cached value, or runs the override or factory,
 * which may read further providers through the same container. Providers enter a name registry as
 * they are constructed, and lookups by name go through it. An engine carries its container as a
 * dynamic property.
 */
#include "provider_container.h"

#include <QQmlEngine>
#include <stdexcept>

namespace providers_detail {
QHash<QString, const ProviderBase *> &registry()
{
    // A function-local static is ready when the first provider's constructor inserts into it,
    // whatever the order in which globals are initialised.
    static QHash<QString, const ProviderBase *> all;
    return all;
}
} // namespace providers_detail

namespace {
constexpr const char *kContainerProperty = "_zelvoProviderContainer";
}

ProviderContainer::ProviderContainer(QObject *parent) : QObject(parent) {}

ProviderContainer::~ProviderContainer()
{
    // Later providers may depend on earlier ones: release in reverse order of creation.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        m_values.erase(*it);
}

std::shared_ptr<void> ProviderContainer::readErased(const providers_detail::ProviderBase &provider)
{
    if (auto it = m_values.find(&provider); it != m_values.end())
        return it->second;
    // Consulted only while no value is cached: an override set after the first read has no effect.
    auto override = m_overrides.find(&provider);
    std::shared_ptr<void> value = override != m_overrides.end() ? override->second(*this)
                                                                 : provider.createErased(*this);
    if (!value)
        throw std::logic_error(std::string("provider created nothing: ") + provider.name);
    if (provider.asQObject)
        QQmlEngine::setObjectOwnership(provider.asQObject(value), QQmlEngine::CppOwnership);
    // Recorded after the factory returns, so whatever it read stands earlier in the order.
    // Providers must not read each other in a circle.
    m_values.emplace(&provider, value);
    m_creationOrder.push_back(&provider);
    return value;
}

QObject *ProviderContainer::get(const QString &providerName)
{
    const auto *provider = providers_detail::registry().value(providerName);
    if (!provider || !provider->asQObject)
        return nullptr;
    return provider->asQObject(readErased(*provider));
}

void ProviderContainer::attachTo(QQmlEngine *engine)
{
    engine->setProperty(kContainerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

ProviderContainer *ProviderContainer::forEngine(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<ProviderContainer *>(engine->property(kContainerProperty).value<QObject *>());
}

ProviderContainer *ProviderContainer::of(const QObject *object)
{
    return forEngine(qmlEngine(object));
}
