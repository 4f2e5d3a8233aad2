/*
 * Holds the default App and the services attached to it. A service is a child object, which ties
 * its lifetime to the App, and also a dynamic property, which makes it findable by key. Replacing
 * or resetting the default App destroys the earlier one together with its services.
 */
#include "app.h"

#include "platform/private_files.h"

#include <QDir>
#include <QStandardPaths>
#include <QVariant>

namespace fb {

namespace {
std::unique_ptr<App> &defaultAppSlot()
{
    static std::unique_ptr<App> app;
    return app;
}
} // namespace

App::App(FirebaseOptions options, QString dataDir, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_dataDir(std::move(dataDir))
{
    // Private to the user who runs the program, with everything in it.
    if (!m_dataDir.isEmpty()) {
        private_files::makeFolder(m_dataDir);
        private_files::restrictTree(m_dataDir);
    }
}

App::~App()
{
    // Services go before the app they belong to, newest first.
    const QObjectList kids = children();
    // Walks a copy of the list, since each delete takes the child out of the App's own list.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        delete *it;
}

App *App::initializeApp(const FirebaseOptions &options, const QString &dataDir)
{
    const QString dir = dataDir.isEmpty() ? defaultDataDir() : dataDir;
    // The new App is built before the old one is destroyed. Pointers to the old one are invalid
    // afterwards.
    defaultAppSlot() = std::make_unique<App>(options, dir);
    return defaultAppSlot().get();
}

QString App::defaultDataDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath(QStringLiteral("store"));
}

App *App::defaultApp() { return defaultAppSlot().get(); }

void App::resetDefaultApp() { defaultAppSlot().reset(); }

void App::setCurrentUserId(const QString &uid)
{
    if (uid == m_currentUserId)
        return;
    m_currentUserId = uid;
    emit currentUserIdChanged(uid);
}

QObject *App::service(const char *key) const
{
    // A key that was never set yields an invalid QVariant and therefore null.
    return property(key).value<QObject *>();
}

void App::setService(const char *key, QObject *service)
{
    service->setParent(this);
    setProperty(key, QVariant::fromValue(service));
}

} // namespace fb
