/*
 * Connects a QML screen's state to the provider container and the signed-in user.
 * componentComplete() finds the container, links the language provider's change signal to
 * languageChanged, follows the user of the default app, and then calls start(). The getters read
 * the providers and the app at each call, so no setting is kept here that could go stale. A change
 * of user leads to restart().
 */
#include "properties_screen_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/firebase/app.h"
#include "providers/firestore_service_provider.h"
#include "translate/properties_translations.h"

#include <QMetaProperty>

namespace {

// The first of `names` that the object has as a property; empty when none.
QString firstProperty(const QObject *object, std::initializer_list<const char *> names)
{
    // A null provider ends as an empty name, which watch() and providerText() both take as no
    // setting.
    if (!object)
        return {};
    for (const char *name : names)
        if (object->metaObject()->indexOfProperty(name) >= 0)
            return QString::fromLatin1(name);
    return {};
}

} // namespace

PropertiesScreenState::PropertiesScreenState(QObject *parent) : QObject(parent) {}

// Coroutines hold their own share of the flag, so they can still read it after this object is
// gone.
PropertiesScreenState::~PropertiesScreenState()
{
    *m_alive = false;
}

void PropertiesScreenState::componentComplete()
{
    m_container = ProviderContainer::of(this);
    if (m_container) {
        m_languageProvider = m_container->get(QStringLiteral("languageProvider"));
        m_languageProperty = firstProperty(m_languageProvider, {"language"});
        watch(m_languageProvider, m_languageProperty, SLOT(onLanguageProviderChanged()));
        m_currencyProvider = m_container->get(QStringLiteral("currencyProvider"));
        m_currencyProperty = firstProperty(m_currencyProvider, {"currency"});
    }
    // The account signed in on the platform, which the store's rules check too.
    if (fb::App *app = fb::App::defaultApp())
        connect(app, &fb::App::currentUserIdChanged, this, &PropertiesScreenState::onUserChanged);
    // Comes last, so the links exist before a screen loads. It runs without a container too, so an
    // override must test container() before it uses firestore(), navigator() or messenger().
    start();
}

void PropertiesScreenState::watch(QObject *provider, const QString &property, const char *slot)
{
    if (!provider || property.isEmpty())
        return;
    const QMetaProperty meta = provider->metaObject()->property(provider->metaObject()->indexOfProperty(property.toLatin1()));
    if (!meta.hasNotifySignal())
        return;
    // SLOT() puts a one-character code before the signature, which slot + 1 skips. The connection
    // goes by index because the notify signal is known only at run time.
    const int slotIndex = metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot + 1));
    QMetaObject::connect(provider, meta.notifySignalIndex(), this, slotIndex);
}

QString PropertiesScreenState::providerText(const QPointer<QObject> &provider, const QString &property,
                                            const QString &fallback) const
{
    // The QPointer turns null when the provider is destroyed, and the fallback takes over.
    if (!provider || property.isEmpty())
        return fallback;
    const QString v = provider->property(property.toLatin1()).toString();
    return v.isEmpty() ? fallback : v;
}

QString PropertiesScreenState::language() const
{
    return providerText(m_languageProvider, m_languageProperty, QStringLiteral("fr"));
}

QString PropertiesScreenState::currency() const
{
    return providerText(m_currencyProvider, m_currencyProperty, QStringLiteral("EUR"));
}

QString PropertiesScreenState::uid() const
{
    fb::App *app = fb::App::defaultApp();
    return app ? app->currentUserId() : QString();
}

QString PropertiesScreenState::t(const QString &key) const
{
    return PropertiesTranslations::t(language(), key);
}

FirestoreService &PropertiesScreenState::firestore() const
{
    return m_container->read(firestoreServiceProvider);
}

Navigator &PropertiesScreenState::navigator() const
{
    return m_container->read(navigatorProvider);
}

SnackBarMessenger &PropertiesScreenState::messenger() const
{
    return m_container->read(snackBarMessengerProvider);
}

void PropertiesScreenState::onLanguageProviderChanged()
{
    emit languageChanged();
}

void PropertiesScreenState::onUserChanged()
{
    // The signal goes out first, so that signedIn is read again before the screen reloads.
    emit userChanged();
    restart();
}
