// Run by with_notification_daemon.sh: a private session bus with a real notification daemon.
#include "platform/desktop/local_notifications.h"
#include "services/notification_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {

// Gives the tool's trimmed output, so a printed count compares equal to "1". It waits at most five
// seconds, and a tool that cannot be started yields an empty string.
QString dunstctl(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("dunstctl"), arguments);
    run.waitForFinished(5000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// Summary and body of every notification the daemon has shown, once they are closed.
QList<QPair<QString, QString>> daemonHistory()
{
    // The history holds closed notifications only, so whatever is still displayed is closed first
    // and the daemon gets a moment to file it.
    QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    QTest::qWait(300);
    // "data" is an array of groups, each an array of entries, and each field wraps its value in a
    // "data" of its own. Output that is not valid JSON ends as an empty list.
    const QJsonArray groups = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")}).toUtf8()).object()["data"].toArray();
    QList<QPair<QString, QString>> out;
    for (const QJsonValue &group : groups)
        for (const QJsonValue &entry : group.toArray())
            out.append({entry["summary"]["data"].toString(), entry["body"]["data"].toString()});
    return out;
}

} // namespace

class DaemonLocalNotifications : public QObject {
    Q_OBJECT
private slots:
    void scheduledNotificationIsShownByTheDaemonAndWithdrawnByCancel()
    {
        QTemporaryDir dir;
        // The daemon must already own the name; this check does not start it.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")));
        LocalNotifications::instance().initialize(NotificationService::scheduleFile(dir.path()));
        LocalNotifications::instance().setSignedInUser(QStringLiteral("landlordA"));
        const QString title = QStringLiteral("Rappel de paiement");
        const QString body = QStringLiteral("Le loyer de 850.0 FCFA pour Villa Étoile est dû dans 3 jour(s)");
        // One second ahead, so that the notification can be seen as not yet shown right after
        // scheduling, then shown within the timeout, and not before its time.
        const QDateTime when = QDateTime::currentDateTime().toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Paris"))).addSecs(1);
        QSignalSpy shown(&LocalNotifications::instance(), &LocalNotifications::shown);
        auto task = NotificationService::showScheduledNotification(42, title, body, when, QStringLiteral("contract:c1"));
        QVERIFY(shown.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QVERIFY(QDateTime::currentDateTime() >= when);
        // Asks the daemon itself, since the shown signal only gives the scheduler's side.
        QTRY_COMPARE(dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), QStringLiteral("1"));
        auto cancel = NotificationService::cancelNotification(42);
        QTRY_COMPARE(dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), QStringLiteral("0"));
        // Looked up after the cancel, when the entry is in the history; it must hold title and
        // body unchanged, accented letters included.
        QVERIFY(daemonHistory().contains(qMakePair(title, body)));
    }
};

QTEST_MAIN(DaemonLocalNotifications)
#include "daemon_local_notifications.moc"
