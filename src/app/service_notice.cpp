/*
 * Works out the notice's visibility from the default app's store at each read, keeping no flag of
 * its own; the store's signals only tell bindings to ask again.
 */
#include "service_notice.h"

#include "platform/firebase/app.h"
#include "platform/firebase/firestore.h"
#include "translate/service_notice_translations.h"

ServiceNotice::ServiceNotice(QObject *parent) : QObject(parent)
{
    follow();
}

void ServiceNotice::follow()
{
    fb::App *app = fb::App::defaultApp();
    if (!app)
        return;
    m_store = fb::Firestore::instance(app);
    connect(m_store, &fb::Firestore::serviceReachableChanged, this, &ServiceNotice::shownChanged);
    // The guarded pointer is already null when this signal arrives, so bindings that read again
    // get false.
    connect(m_store, &QObject::destroyed, this, &ServiceNotice::shownChanged);
}

bool ServiceNotice::shown() const
{
    // Without the cache, nothing is shown in the service's place: the reads fail as they are.
    return m_store && m_store->persistenceEnabled() && !m_store->serviceReachable();
}

QString ServiceNotice::text(const QString &language)
{
    return ServiceNoticeTranslations::t(language, QStringLiteral("fromCache"));
}
