#include "notification_service.h"

#include "platform/exception.h"
#include "platform/firebase/app.h"
#include "platform/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QStandardPaths>

namespace {

QString defaultDataDir()
{
    if (fb::App *app = fb::App::defaultApp(); app && !app->dataDir().isEmpty())
        return app->dataDir();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The handle is opened on first use of any operation.
LocalNotifications &notifications()
{
    LocalNotifications &scheduler = LocalNotifications::instance();
    if (!scheduler.isInitialized())
        scheduler.initialize(NotificationService::scheduleFile(defaultDataDir()));
    return scheduler;
}

bool sessionServicePresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()
           && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value();
}

} // namespace

QString NotificationService::scheduleFile(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("notifications/scheduled.json"));
}

QCoro::Task<> NotificationService::initialize()
{
    const bool first = !LocalNotifications::instance().isInitialized();
    LocalNotifications &scheduler = notifications();
    if (first) {
        if (sessionServicePresent())
            logLine(QStringLiteral("ℹ️ NotificationService: ") + QString::number(scheduler.pending().size())
                    + QStringLiteral(" scheduled notification(s), shown through the session's notification service"));
        else
            logLine(QStringLiteral("⚠️ NotificationService: no notification service on the session bus; ")
                    + QString::number(scheduler.pending().size())
                    + QStringLiteral(" scheduled notification(s) kept but not shown"));
    }
    co_return;
}

bool NotificationService::isInitialized() { return LocalNotifications::instance().isInitialized(); }

QCoro::Task<bool> NotificationService::requestPermission() { co_return true; }

QCoro::Task<> NotificationService::showScheduledNotification(int id, QString title, QString body,
                                                             QDateTime scheduledDate, QString payload,
                                                             std::optional<RepeatInterval> repeatInterval)
{
    if (!scheduledDate.isValid() || scheduledDate.timeSpec() != Qt::TimeZone)
        throw Exception(QStringLiteral("The scheduled date must be bound to a time zone"));
    PendingNotification n;
    n.id = id;
    n.title = title;
    n.body = body;
    n.payload = payload;
    n.when = scheduledDate;
    n.repeatDaily = repeatInterval == RepeatInterval::daily;
    notifications().schedule(n);
    co_return;
}

QCoro::Task<> NotificationService::cancelNotification(int id)
{
    notifications().cancel(id);
    co_return;
}

QCoro::Task<QList<PendingNotification>> NotificationService::pendingNotificationRequests()
{
    co_return notifications().pending();
}
