/*
 * Follows two outside values, the interface language and the signed-in user, and passes their
 * changes on as its own signals. Before attach has run, language gives "fr" and userId is empty.
 * Both getters read their source at each call, so no copy can go stale.
 */
#include "vault_page_context.h"

#include "platform/firebase/app.h"
#include "providers/provider_container.h"

#include <QMetaMethod>

VaultPageContext::VaultPageContext(QObject *parent) : QObject(parent) {}

void VaultPageContext::attach(ProviderContainer *container)
{
    QObject *source = nullptr;
    if (container) {
        // A provider that cannot be had leaves source null, and language falls back to "fr".
        try {
            source = container->get(QStringLiteral("languageProvider"));
        } catch (const std::exception &) {
            source = nullptr;
        }
    }
    if (source) {
        const QMetaObject *meta = source->metaObject();
        for (const char *name : {"language"}) {
            const int index = meta->indexOfProperty(name);
            if (index < 0)
                continue;
            m_languageSource = source;
            m_languageProperty = meta->property(index);
            // The provider is handled as a plain QObject, so its notify signal is found through
            // the meta-object. The slot is looked up by its text, which must match its
            // declaration.
            if (m_languageProperty.hasNotifySignal())
                connect(source, m_languageProperty.notifySignal(), this,
                        metaObject()->method(metaObject()->indexOfSlot("onLanguageNotified()")));
            break;
        }
    }
    m_app = fb::App::defaultApp();
    if (m_app)
        connect(m_app, &fb::App::currentUserIdChanged, this, &VaultPageContext::userIdChanged);
    // Emitted even when nothing was found, so that listeners read both values again.
    emit languageChanged();
    emit userIdChanged();
}

void VaultPageContext::onLanguageNotified() { emit languageChanged(); }

QString VaultPageContext::language() const
{
    if (!m_languageSource)
        return QStringLiteral("fr");
    const QString code = m_languageProperty.read(m_languageSource).toString();
    return code.isEmpty() ? QStringLiteral("fr") : code;
}

QString VaultPageContext::userId() const { return m_app ? m_app->currentUserId() : QString(); }
