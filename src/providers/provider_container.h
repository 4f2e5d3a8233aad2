#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class ProviderContainer;
class QQmlEngine;

namespace providers_detail {
struct ProviderBase {
    const char *name;
    // Creates the value type-erased; set by Provider<T>.
    std::function<std::shared_ptr<void>(ProviderContainer &)> createErased;
    // For QObject values: the object behind the erased pointer, for QML.
    std::function<QObject *(const std::shared_ptr<void> &)> asQObject;
};
// Providers by name, for QML and for overrides by name.
QHash<QString, const ProviderBase *> &registry();
} // namespace providers_detail

// An app-wide value created lazily the first time a container reads it, once per container.
template <class T>
class Provider : public providers_detail::ProviderBase {
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer &)>;
    Provider(const char *providerName, Factory factory)
    {
        name = providerName;
        createErased = [factory](ProviderContainer &c) -> std::shared_ptr<void> { return factory(c); };
        if constexpr (std::is_base_of_v<QObject, T>)
            asQObject = [](const std::shared_ptr<void> &p) -> QObject * { return static_cast<T *>(p.get()); };
        providers_detail::registry().insert(QString::fromLatin1(providerName), this);
    }
};

// The state container: holds every provider's value for the run (or for one test).
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    template <class T>
    T &read(const Provider<T> &provider)
    {
        return *static_cast<T *>(readErased(provider).get());
    }
    template <class T>
    std::shared_ptr<T> readShared(const Provider<T> &provider)
    {
        return std::static_pointer_cast<T>(readErased(provider));
    }

    // Replaces a provider's value before it is first read (tests).
    template <class T>
    void overrideWithValue(const Provider<T> &provider, std::shared_ptr<T> value)
    {
        m_overrides[&provider] = [value](ProviderContainer &) -> std::shared_ptr<void> { return value; };
    }
    template <class T>
    void overrideWith(const Provider<T> &provider, typename Provider<T>::Factory factory)
    {
        m_overrides[&provider] = [factory](ProviderContainer &c) -> std::shared_ptr<void> { return factory(c); };
    }

    bool hasCreated(const providers_detail::ProviderBase &provider) const { return m_values.count(&provider) > 0; }

    // A QObject provider by name, for the views (null for unknown names and non-QObject values).
    Q_INVOKABLE QObject *get(const QString &providerName);

    // The container that serves a QML engine and the objects it creates.
    void attachTo(QQmlEngine *engine);
    static ProviderContainer *of(const QObject *object);
    static ProviderContainer *forEngine(const QQmlEngine *engine);

private:
    std::shared_ptr<void> readErased(const providers_detail::ProviderBase &provider);

    std::map<const providers_detail::ProviderBase *, std::shared_ptr<void>> m_values;
    std::vector<const providers_detail::ProviderBase *> m_creationOrder;
    std::map<const providers_detail::ProviderBase *, std::function<std::shared_ptr<void>(ProviderContainer &)>> m_overrides;
};
