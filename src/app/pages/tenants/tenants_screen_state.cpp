/*
 * Gives the tenant screens their services, language and signed-in user. componentComplete finds
 * the container, hooks up the language and user signals, and only then calls start(). The service
 * accessors read from that container at each call, so they can be used from start() onwards.
 * Language and user id are looked up anew each time instead of being stored.
 */
#include "tenants_screen_state.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/firebase/app.h"
#include "providers/firestore_service_provider.h"
#include "providers/storage_service_provider.h"
#include "translate/tenants_translations.h"

#include <QMetaProperty>

TenantsScreenState::TenantsScreenState(QObject *parent) : QObject(parent) {}

// The flag is shared, so a coroutine that kept a copy can still read false once this object is
// gone.
TenantsScreenState::~TenantsScreenState()
{
    *m_alive = false;
}

void TenantsScreenState::componentComplete()
{
    m_container = ProviderContainer::of(this);
    if (m_container) {
        m_languageProvider = m_container->get(QStringLiteral("languageProvider"));
        if (m_languageProvider) {
            const QMetaObject *meta = m_languageProvider->metaObject();
            for (const char *name : {"language"}) {
                // The index is -1 when the provider has no such property; m_languageProperty then
                // stays empty and language() answers "fr".
                const int index = meta->indexOfProperty(name);
                if (index < 0)
                    continue;
                m_languageProperty = name;
                const QMetaProperty property = meta->property(index);
                // A property without a notify signal is still read, but its changes raise no
                // languageChanged here.
                if (property.hasNotifySignal())
                    QMetaObject::connect(m_languageProvider, property.notifySignalIndex(), this,
                                         metaObject()->indexOfSignal("languageChanged()"));
                break;
            }
        }
    }
    if (fb::App *app = fb::App::defaultApp())
        connect(app, &fb::App::currentUserIdChanged, this, &TenantsScreenState::userChanged);
    // Must stay last: an override may use the container, the language or the user at once.
    start();
}

QString TenantsScreenState::language() const
{
    if (!m_languageProvider || m_languageProperty.isEmpty())
        return QStringLiteral("fr");
    // Read by name at each call, so the value is current; an empty code falls back to "fr" like an
    // absent provider.
    const QString code = m_languageProvider->property(m_languageProperty.constData()).toString();
    return code.isEmpty() ? QStringLiteral("fr") : code;
}

QString TenantsScreenState::uid() const
{
    fb::App *app = fb::App::defaultApp();
    return app ? app->currentUserId() : QString();
}

QString TenantsScreenState::t(const QString &key) const
{
    return TenantsTranslations::t(language(), key);
}

// Dereferences the container without a test, so it needs the one componentComplete found; the
// three accessors below share this need.
FirestoreService &TenantsScreenState::firestore() const
{
    return m_container->read(firestoreServiceProvider);
}

StorageService &TenantsScreenState::storage() const
{
    return m_container->read(storageServiceProvider);
}

Navigator &TenantsScreenState::navigator() const
{
    return m_container->read(navigatorProvider);
}

SnackBarMessenger &TenantsScreenState::messenger() const
{
    return m_container->read(snackBarMessengerProvider);
}

void TenantsScreenState::showError(const QString &text)
{
    messenger().showError(text, true);
}
