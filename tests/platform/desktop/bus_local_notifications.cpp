// Run on a private session bus (dbus-run-session): a notification service of the test's own, on a
// connection and thread of its own, that answers or hangs as each test wants.
#include "platform/async/clock.h"
#include "platform/desktop/local_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {

// The standard desktop notification name and path, so the scheduler's calls reach the fake on the
// private bus just as they would reach a real service.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QTimeZone kParis(QByteArrayLiteral("Europe/Paris"));

// Receives the calls made to its path in handleMessage, away from the test's thread. What both
// sides touch is therefore atomic, a semaphore, or guarded by m_mutex.
class FakeNotificationService : public QDBusVirtualObject {
public:
    std::atomic<bool> hang = false;
    // Released by the test once its call into the scheduler has returned.
    QSemaphore callerWentOn;
    // Becomes true when the semaphore was not released within three seconds, meaning the caller
    // was still stuck in its call.
    std::atomic<bool> callerWaited = false;
    std::atomic<int> notifies = 0;

    // Returns a copy taken under the lock, so the test can compare it while further closings come
    // in.
    QList<uint> closed()
    {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("Notify")) {
            // Counted before the hang check, so an unanswered call counts too; the hang test
            // relies on that.
            const int n = ++notifies;
            if (hang) {
                // A service that never answers; the caller must not be waiting for it.
                if (!callerWentOn.tryAcquire(1, 3000))
                    callerWaited = true;
                // True tells Qt the message was handled, so it sends no error reply and the call
                // stays open.
                return true;
            }
            // The reply carries the notification id: the first call gets 101, the second 102.
            // CloseNotification later names the same id.
            connection.send(message.createReply(QVariant::fromValue(uint(100 + n))));
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification")) {
            {
                QMutexLocker lock(&m_mutex);
                m_closed << message.arguments().value(0).toUInt();
            }
            connection.send(message.createReply());
            return true;
        }
        // Other methods are left to Qt, which answers them with an error.
        return false;
    }

private:
    QMutex m_mutex;
    QList<uint> m_closed;
};

// Due at 09:00 Paris time, one hour after the clock that init() sets, so nothing is due until a
// test moves the clock.
PendingNotification notice(int id, const QString &user = QStringLiteral("landlordA"))
{
    return {id, QStringLiteral("Paiement en retard"), QStringLiteral("Le loyer"), QStringLiteral("contract:c1"),
            QDateTime(QDate(2025, 3, 28), QTime(9, 0), kParis), false, user};
}

} // namespace

class BusLocalNotifications : public QObject {
    Q_OBJECT

    QThread m_thread;
    FakeNotificationService *m_service = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    LocalNotifications &scheduler() { return LocalNotifications::instance(); }

private slots:
    void initTestCase()
    {
        m_service = new FakeNotificationService;
        m_service->moveToThread(&m_thread);
        m_thread.start();
        // Capturing this local by reference is sound because the blocking call below holds the
        // test thread until the lambda has run.
        bool registered = false;
        QMetaObject::invokeMethod(
            m_service,
            [this, &registered] {
                QDBusConnection own = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-service"));
                // The object is registered before the name, so no caller can find the service
                // while its path is still empty.
                registered = own.registerVirtualObject(kPath, m_service) && own.registerService(kService);
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(registered);
    }
    void cleanupTestCase()
    {
        // Deleted on its own thread, and before quit(): a blocking queued call needs that thread's
        // event loop to be running.
        QMetaObject::invokeMethod(m_service, [this] { delete m_service; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The scheduler is one shared instance, so it is emptied before it gets this test's new
        // file. The fake's counter and closed list are not reset here.
        scheduler().reset();
        scheduler().initialize(m_dir->filePath(QStringLiteral("scheduled.json")));
        scheduler().setSignedInUser(QStringLiteral("landlordA"));
        Clock::setNow(QDateTime(QDate(2025, 3, 28), QTime(8, 0), kParis));
        m_service->hang = false;
    }
    void cleanup()
    {
        scheduler().reset();
        Clock::useSystemTime();
    }

    // A cancelled notification leaves the screen; so does one of an account that signed out or
    // was deleted, while another account's stays.
    void cancellingWithdrawsWhatIsOnScreen()
    {
        QSignalSpy shown(&scheduler(), &LocalNotifications::shown);
        scheduler().schedule(notice(1));
        scheduler().schedule(notice(2));
        scheduler().schedule(notice(3, QStringLiteral("landlordB")));
        scheduler().schedule(notice(4, QStringLiteral("landlordB")));
        // The id the next Notify will get, since the fake answers 100 plus the increased count:
        // after 0 calls that is 101. Taken before showDue() because the counter runs on across
        // tests.
        const int first = m_service->notifies + 101;
        Clock::setNow(QDateTime(QDate(2025, 3, 28), QTime(9, 0), kParis));
        scheduler().showDue();
        // All four are due, but only the two of the signed-in landlordA are shown.
        QTRY_COMPARE(shown.size(), 2);
        scheduler().cancel(1);
        QTRY_COMPARE(m_service->closed(), QList<uint>{uint(first)});
        // Changing the account withdraws landlordA's remaining notification, first + 1, and brings
        // up the two of landlordB.
        scheduler().setSignedInUser(QStringLiteral("landlordB"));
        QTRY_COMPARE(m_service->closed(), (QList<uint>{uint(first), uint(first + 1)}));
        QTRY_COMPARE(shown.size(), 4);
        scheduler().cancelAllOf(QStringLiteral("landlordB"));
        QTRY_COMPARE(m_service->closed().size(), 4);
        const QList<uint> closed = m_service->closed();
        // Compared as sets, so the order in which landlordB's two are closed does not matter.
        QCOMPARE(QSet<uint>(closed.cbegin(), closed.cend()),
                 (QSet<uint>{uint(first), uint(first + 1), uint(first + 2), uint(first + 3)}));
        QVERIFY(scheduler().pending().isEmpty());
    }

    // Last: the hung call is still open when the suite ends.
    void aHungServiceDoesNotHoldTheCaller()
    {
        m_service->hang = true;
        m_service->callerWaited = false;
        const int before = m_service->notifies;
        scheduler().schedule(notice(1));
        Clock::setNow(QDateTime(QDate(2025, 3, 28), QTime(9, 0), kParis));
        scheduler().showDue();
        // Reached only once showDue() has returned. If it waited for the reply, the fake's three
        // seconds would run out first and set callerWaited. The semaphore keeps the release, so it
        // may also come before the Notify arrives.
        m_service->callerWentOn.release();
        QTRY_COMPARE(m_service->notifies.load(), before + 1);
        QVERIFY(!m_service->callerWaited);
    }
};

QTEST_MAIN(BusLocalNotifications)
#include "bus_local_notifications.moc"
