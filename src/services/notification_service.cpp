/*
 * Schedules, cancels and lists local notifications for the signed-in account, through one shared
 * scheduler backed by a file. These operations reach it through notifications(), which opens the
 * schedule on first use and passes on the current account before handing the scheduler back.
 * Whether the desktop can show notifications is a separate question put to the session bus; the
 * answer is logged or returned and does not stop scheduling. Only sessionServiceRuns() waits for
 * that answer, while the other coroutines finish without suspending.
 */
#include "notification_service.h"

#include "platform/async/completer.h"
#include "platform/exception.h"
#include "platform/firebase/app.h"
#include "platform/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Prefers the default app's own directory; without an app, or when its directory is empty, Qt's
// per-application data location is used.
QString defaultDataDir()
{
    if (fb::App *app = fb::App::defaultApp(); app && !app->dataDir().isEmpty())
        return app->dataDir();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The scheduler follows the account signed in on the default app.
void followSignedInUser(LocalNotifications &scheduler)
{
    // A QPointer turns null when its app is destroyed, so a later app at the same address is still
    // seen as a new one.
    static QPointer<fb::App> followed;
    static QMetaObject::Connection connection;
    fb::App *app = fb::App::defaultApp();
    // Connects only when the app has changed. Connecting on each call would pile up duplicate
    // connections, and the old app's signal has to be dropped first.
    if (app != followed) {
        QObject::disconnect(connection);
        followed = app;
        if (app)
            connection = QObject::connect(app, &fb::App::currentUserIdChanged, &scheduler,
                                          &LocalNotifications::setSignedInUser);
    }
    // The signal reports only later changes, so the present account is also passed on directly.
    if (app)
        scheduler.setSignedInUser(app->currentUserId());
}

// The handle is opened on first use of any operation.
LocalNotifications &notifications()
{
    // The file path matters only on the first call; once the scheduler is initialized, a changed
    // data directory has no effect here. The schedule is opened before the account is set.
    LocalNotifications &scheduler = LocalNotifications::instance();
    if (!scheduler.isInitialized())
        scheduler.initialize(NotificationService::scheduleFile(defaultDataDir()));
    followSignedInUser(scheduler);
    return scheduler;
}

// Returns a reference so that the setter can write through it. While it is empty, the real bus is
// asked.
std::optional<bool> &serviceAnswerForTesting()
{
    static std::optional<bool> answer;
    return answer;
}

// Whether org.freedesktop.Notifications has an owner on the session bus, once the bus answers.
void askSessionService(std::function<void(bool)> answer)
{
    // A fixed answer, like a missing bus connection below, calls back before this function
    // returns; a real query calls back later. Callers must cope with both.
    if (const std::optional<bool> fixed = serviceAnswerForTesting()) {
        answer(*fixed);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer(false);
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.Notifications");
    // The call does not block, so its answer arrives through the event loop. qApp owns the watcher
    // until it deletes itself.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answer](QDBusPendingCallWatcher *w) {
        // Deletion is deferred to the event loop, so `w` can still be read on the next lines.
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        // An error reply counts as no service.
        answer(!reply.isError() && reply.value());
    });
}

// Logs whether the session's notification service runs, once the bus answers.
void logSessionService(int pending)
{
    askSessionService([pending](bool present) {
        if (present)
            logLine(QStringLiteral("ℹ️ NotificationService: ") + QString::number(pending)
                    + QStringLiteral(" scheduled notification(s), shown through the session's notification service"));
        else
            logLine(QStringLiteral("⚠️ NotificationService: no notification service on the session bus; ")
                    + QString::number(pending) + QStringLiteral(" scheduled notification(s) kept but not shown"));
    });
}

} // namespace

// Only builds the path: "/data/app" gives "/data/app/notifications/scheduled.json".
QString NotificationService::scheduleFile(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("notifications/scheduled.json"));
}

QCoro::Task<> NotificationService::initialize()
{
    // Must be read before notifications(), which initializes the scheduler. The service is thus
    // logged only if this call opened the schedule.
    const bool first = !LocalNotifications::instance().isInitialized();
    LocalNotifications &scheduler = notifications();
    if (first)
        logSessionService(scheduler.pending().size());
    co_return;
}

bool NotificationService::isInitialized() { return LocalNotifications::instance().isInitialized(); }

// Answers true without asking the user or the system.
QCoro::Task<bool> NotificationService::requestPermission() { co_return true; }

QCoro::Task<bool> NotificationService::sessionServiceRuns()
{
    // Turns the callback into something awaitable. The lambda's copy completes the same result
    // that is awaited below, even if the answer came first.
    Completer<bool> answered;
    askSessionService([answered](bool runs) mutable { answered.complete(runs); });
    const bool runs = co_await answered;
    co_return runs;
}

void NotificationService::setSessionServiceForTesting(std::optional<bool> runs) { serviceAnswerForTesting() = runs; }

QCoro::Task<> NotificationService::showScheduledNotification(int id, QString title, QString body,
                                                             QDateTime scheduledDate, QString payload,
                                                             std::optional<RepeatInterval> repeatInterval)
{
    // A plain local or UTC QDateTime is refused too: only one whose timeSpec is Qt::TimeZone
    // passes. The exception reaches the caller when the task is awaited.
    if (!scheduledDate.isValid() || scheduledDate.timeSpec() != Qt::TimeZone)
        throw Exception(QStringLiteral("The scheduled date must be bound to a time zone"));
    PendingNotification n;
    n.id = id;
    n.title = title;
    n.body = body;
    n.payload = payload;
    n.when = scheduledDate;
    // False for no interval and for any interval other than daily.
    n.repeatDaily = repeatInterval == RepeatInterval::daily;
    LocalNotifications &scheduler = notifications();
    // Read after notifications() has refreshed the account, so the entry belongs to whoever is
    // signed in now.
    n.userId = scheduler.signedInUser();
    if (n.userId.isEmpty())
        throw Exception(QStringLiteral("No signed-in account to schedule the notification for"));
    scheduler.schedule(n);
    co_return;
}

QCoro::Task<> NotificationService::cancelNotification(int id)
{
    notifications().cancel(id);
    co_return;
}

// Works on the uid given, which need not be the signed-in account.
QCoro::Task<> NotificationService::cancelAllNotificationsOf(QString uid)
{
    notifications().cancelAllOf(uid);
    co_return;
}

QCoro::Task<QList<PendingNotification>> NotificationService::pendingNotificationRequests()
{
    co_return notifications().pending();
}
