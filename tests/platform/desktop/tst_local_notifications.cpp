/*
 * Drives the process-wide LocalNotifications scheduler with a temporary file and a clock set by
 * hand. open() loads the file, installs a presenter that records into m_shown and signs a user in;
 * restart() resets the scheduler and does the same from the same file, so what a test sees
 * afterwards has come through the disk. Most tests schedule, move the clock, then call showDue()
 * or sign in, and compare m_shown with pending(). Two tests run on system time because they wait
 * for the scheduler's own timer. Scheduler and clock are shared by the tests, so init() and
 * cleanup() put both back around each one.
 */
#include "platform/async/clock.h"
#include "platform/desktop/local_notifications.h"
#include "platform/log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QTimeZone kParis(QByteArrayLiteral("Europe/Paris"));

// The zone is explicit, so expected instants do not depend on the machine's own zone. 09:00 on 28
// March 2025 is at UTC+1, 09:00 on 30 March at UTC+2.
QDateTime paris(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), kParis); }

// The texts derive from the id, so two calls with the same arguments build the same notification
// and a test can rebuild the entry it expects.
PendingNotification notice(int id, const QDateTime &when, bool daily = false, const QString &user = QStringLiteral("landlordA"))
{
    return {id, QStringLiteral("Titre %1").arg(id), QStringLiteral("Corps %1").arg(id),
            QStringLiteral("contract:c%1").arg(id), when, daily, user};
}

// Keeps the order of the list, so comparisons check the sequence of showing or pending as well as
// the ids.
QList<int> idsOf(const QList<PendingNotification> &all)
{
    QList<int> ids;
    for (const PendingNotification &n : all)
        ids << n.id;
    return ids;
}

} // namespace

class TestLocalNotifications : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives on across restart(), so its size counts showings over all runs within one test; init()
    // empties it.
    QList<PendingNotification> m_shown;
    // The notifications subfolder does not exist at first. Tests that write the file by hand must
    // make it; the others leave that to the scheduler.
    QString file() const { return m_dir->filePath(QStringLiteral("notifications/scheduled.json")); }
    LocalNotifications &scheduler() { return LocalNotifications::instance(); }
    void open(const QString &user = QStringLiteral("landlordA"))
    {
        scheduler().initialize(file());
        scheduler().setPresenter([this](const PendingNotification &n) {
            m_shown.append(n);
            return true;
        });
        scheduler().setSignedInUser(user);
    }
    // What the next run of the application would find: the file only; `user` is signed in on it.
    void restart(const QString &user = QStringLiteral("landlordA"))
    {
        scheduler().reset();
        // The presenter goes in before the file is loaded and the user signed in, because
        // notifications already due are handed to it during those calls. Installed later, it would
        // miss them.
        scheduler().setPresenter([this](const PendingNotification &n) {
            m_shown.append(n);
            return true;
        });
        scheduler().initialize(file());
        scheduler().setSignedInUser(user);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_shown.clear();
        scheduler().reset();
        // The usual starting point is 08:00 on 28 March: an hour before the 09:00 that most tests
        // schedule, and two days before Paris moves to summer time.
        Clock::setNow(paris(2025, 3, 28, 8));
    }
    void cleanup()
    {
        scheduler().reset();
        Clock::useSystemTime();
    }

    void scheduleKeepsInTheFileAndReplacesSameId()
    {
        open();
        scheduler().schedule(notice(1, paris(2025, 3, 28, 9)));
        scheduler().schedule(notice(2, paris(2025, 3, 29, 9), true));
        PendingNotification again = notice(1, paris(2025, 3, 28, 10));
        again.title = QStringLiteral("Nouveau");
        scheduler().schedule(again);
        restart();
        QCOMPARE(scheduler().pending().size(), 2);
        // The replaced id 1 comes back at the end of the list, behind id 2, so the order of first
        // scheduling is not kept.
        QCOMPARE(scheduler().pending().at(0), notice(2, paris(2025, 3, 29, 9), true));
        QCOMPARE(scheduler().pending().at(1), again);
        // QDateTime equality compares instants, so a time restored in UTC would still be equal.
        // The zone needs its own check, as a daily notification depends on it.
        QCOMPARE(scheduler().pending().at(1).when.timeZone(), kParis);
        QVERIFY(m_shown.isEmpty());
    }

    void dueWhileClosedIsShownOnceAtStart()
    {
        open();
        scheduler().schedule(notice(1, paris(2025, 3, 28, 9)));
        scheduler().schedule(notice(2, paris(2025, 3, 28, 9), true));
        scheduler().schedule(notice(3, paris(2025, 4, 5, 9)));
        // Closed for three days.
        Clock::setNow(paris(2025, 3, 31, 12));
        // No showDue() follows: the start itself must show what is due. The daily notification has
        // missed four times by now (09:00 on 28, 29, 30 and 31 March), yet is shown once.
        restart();
        QCOMPARE(m_shown.size(), 2);
        QCOMPARE(m_shown.at(0).id, 1);
        QCOMPARE(m_shown.at(1).id, 2);
        // The one-shot is gone; the daily one waits for the next 09:00 still ahead.
        QCOMPARE(scheduler().pending().size(), 2);
        QCOMPARE(scheduler().pending().at(0).id, 2);
        // 09:00 on 31 March has already passed at 12:00, so the next one ahead is on 1 April.
        QCOMPARE(scheduler().pending().at(0).when, paris(2025, 4, 1, 9));
        // A second start at the same time shows nothing more, which proves that the removal and
        // the new date were written to the file and not just held in memory.
        restart();
        QCOMPARE(m_shown.size(), 2);
    }

    void dailyKeepsItsTimeOfDayAcrossDaylightSaving()
    {
        open();
        scheduler().schedule(notice(7, paris(2025, 3, 29, 9), true));
        // Exactly the scheduled time, so this also checks that a notification counts as due at its
        // time and not just after it.
        Clock::setNow(paris(2025, 3, 29, 9));
        scheduler().showDue();
        QCOMPARE(m_shown.size(), 1);
        const QDateTime next = scheduler().pending().at(0).when;
        QCOMPARE(next, paris(2025, 3, 30, 9));
        // 7200 seconds is UTC+2, summer time. From 09:00 on 29 March to 09:00 on 30 March only 23
        // hours pass; adding 24 hours would have given 10:00.
        QCOMPARE(next.offsetFromUtc(), 7200);
        Clock::setNow(paris(2025, 3, 30, 8, 59));
        scheduler().showDue();
        QCOMPARE(m_shown.size(), 1);
        Clock::setNow(paris(2025, 3, 30, 9));
        scheduler().showDue();
        QCOMPARE(m_shown.size(), 2);
        QCOMPARE(scheduler().pending().at(0).when, paris(2025, 3, 31, 9));
    }

    void cancelRemovesFromTheFile()
    {
        open();
        scheduler().schedule(notice(1, paris(2025, 3, 28, 9)));
        scheduler().schedule(notice(2, paris(2025, 3, 28, 9)));
        scheduler().cancel(1);
        // An id that was not scheduled is ignored and leaves the other entries alone.
        scheduler().cancel(99);
        restart();
        QCOMPARE(scheduler().pending().size(), 1);
        QCOMPARE(scheduler().pending().at(0).id, 2);
        Clock::setNow(paris(2025, 3, 28, 9));
        scheduler().showDue();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).id, 2);
    }

    void timerShowsAtTheTime()
    {
        // Real time, as this test waits for the scheduler's timer instead of calling showDue(). It
        // must be chosen before the notification is scheduled.
        Clock::useSystemTime();
        open();
        QSignalSpy shown(&scheduler(), &LocalNotifications::shown);
        // 200 ms leaves room to check that scheduling alone shows nothing, and is well within the
        // time QTRY_COMPARE keeps polling.
        scheduler().schedule(notice(5, QDateTime::currentDateTime().toTimeZone(kParis).addMSecs(200)));
        QVERIFY(shown.isEmpty());
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(m_shown.at(0).id, 5);
        QVERIFY(scheduler().pending().isEmpty());
    }

    void withoutNotificationServiceShowingLogsAndGoesOn()
    {
        // This test does not call open(), so it sets no presenter, and without the session bus
        // address showing must fail. The variable stays unset for the tests after this one, which
        // install their own presenter.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        scheduler().initialize(file());
        // Initializing again with the same file must change nothing: the failure below is expected
        // in the log once, not twice.
        scheduler().initialize(file());
        scheduler().setSignedInUser(QStringLiteral("landlordA"));
        scheduler().schedule(notice(4, paris(2025, 3, 28, 9)));
        LogCapture log;
        Clock::setNow(paris(2025, 3, 28, 9));
        scheduler().showDue();
        // A notification that could not be shown is used up like one that was; it is not kept for
        // another try.
        QVERIFY(scheduler().pending().isEmpty());
        QCOMPARE(log.linesStartingWith(QStringLiteral("⚠️ LocalNotifications: notification 4 could not be shown")).size(), 1);
    }

    // A landlord's notifications show only while that landlord is signed in; what fell due in between
    // shows once at their next sign-in.
    void notificationsFollowTheirAccount()
    {
        open();
        scheduler().schedule(notice(1, paris(2025, 3, 28, 9)));
        scheduler().schedule(notice(2, paris(2025, 3, 28, 9), true));
        scheduler().schedule(notice(3, paris(2025, 3, 28, 9), false, QStringLiteral("landlordB")));
        // At 08:00 nothing is due yet, so changing the account shows nothing. At 10:00 the next
        // day all three are due, but only landlordB's may appear.
        scheduler().setSignedInUser(QStringLiteral("landlordB"));
        Clock::setNow(paris(2025, 3, 29, 10));
        scheduler().showDue();
        QCOMPARE(idsOf(m_shown), QList<int>{3});
        // An empty user means signed out: nothing is shown, and what is due stays pending.
        scheduler().setSignedInUser(QString());
        Clock::setNow(paris(2025, 3, 30, 10));
        scheduler().showDue();
        QCOMPARE(idsOf(m_shown), QList<int>{3});
        // The next run of the program starts signed out, then A signs in.
        restart(QString());
        QCOMPARE(idsOf(m_shown), QList<int>{3});
        QCOMPARE(idsOf(scheduler().pending()), (QList<int>{1, 2}));
        scheduler().setSignedInUser(QStringLiteral("landlordA"));
        QCOMPARE(idsOf(m_shown), (QList<int>{3, 1, 2}));
        QCOMPARE(idsOf(scheduler().pending()), QList<int>{2});
        // By 10:00 on 30 March the daily one had missed three mornings; it was shown once and
        // moved to the next 09:00 ahead.
        QCOMPARE(scheduler().pending().at(0).when, paris(2025, 3, 31, 9));
        // Going to the other account and back must not show again what was already shown.
        scheduler().setSignedInUser(QStringLiteral("landlordB"));
        scheduler().setSignedInUser(QStringLiteral("landlordA"));
        QCOMPARE(m_shown.size(), 3);
    }

    // The timer waits for the signed-in account's next notification, not for another's that is due.
    void anotherAccountsDueNotificationDoesNotWakeTheTimer()
    {
        Clock::useSystemTime();
        open(QStringLiteral("landlordB"));
        QSignalSpy shown(&scheduler(), &LocalNotifications::shown);
        const QDateTime now = QDateTime::currentDateTime().toTimeZone(kParis);
        // Scheduled for landlordA and a minute overdue, while landlordB's own is an hour away. A
        // timer set for the earliest entry of any account would fire during the wait below.
        scheduler().schedule(notice(1, now.addSecs(-60)));
        scheduler().schedule(notice(2, now.addSecs(3600), false, QStringLiteral("landlordB")));
        QTest::qWait(100);
        QVERIFY(shown.isEmpty());
        QCOMPARE(idsOf(scheduler().pending()), (QList<int>{1, 2}));
    }

    void cancellingAnAccountLeavesTheOthers()
    {
        open();
        scheduler().schedule(notice(1, paris(2025, 3, 28, 9)));
        scheduler().schedule(notice(2, paris(2025, 3, 29, 9), true));
        scheduler().schedule(notice(3, paris(2025, 3, 28, 9), false, QStringLiteral("landlordB")));
        scheduler().cancelAllOf(QStringLiteral("landlordA"));
        restart(QStringLiteral("landlordB"));
        QCOMPARE(idsOf(scheduler().pending()), QList<int>{3});
        QFile kept(file());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Searches the raw file, since pending() could hide entries that are still on disk.
        QVERIFY(!kept.readAll().contains("landlordA"));
    }

    // Entries written before notifications recorded their account belong to nobody: dropped.
    void entriesWithoutAnAccountAreDropped()
    {
        QDir().mkpath(m_dir->filePath(QStringLiteral("notifications")));
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The entry has no user. 1743148800000 ms is 08:00 UTC on 28 March 2025, the same moment
        // as 09:00 in Paris, so its two times agree and the absent account is the reason for
        // dropping it.
        f.write(R"([{"id": 8, "title": "Rappel de paiement", "body": "Le loyer", "payload": "contract:c8",
                     "zone": "Europe/Paris", "local": "2025-03-28T09:00:00.000", "instantMs": "1743148800000",
                     "repeatDaily": false}])");
        f.close();
        // Must be in place before open(), because the drop is logged while the file is being
        // loaded.
        LogCapture log;
        open();
        Clock::setNow(paris(2025, 3, 29, 9));
        scheduler().showDue();
        QVERIFY(m_shown.isEmpty());
        QVERIFY(scheduler().pending().isEmpty());
        QCOMPARE(log.linesStartingWith(QStringLiteral("⚠️ LocalNotifications: 1 scheduled notification(s) without an account dropped")).size(), 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The entry must go from the file too, or it would be dropped and logged again at each
        // start.
        QVERIFY(!f.readAll().contains("Rappel"));
    }

    void unreadableFileStartsEmpty()
    {
        QDir().mkpath(m_dir->filePath(QStringLiteral("notifications")));
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not json");
        f.close();
        open();
        QVERIFY(scheduler().pending().isEmpty());
        // Scheduling must still work after a failed load: the bad content is replaced by a file
        // that the next start can read.
        scheduler().schedule(notice(1, paris(2025, 3, 28, 9)));
        restart();
        QCOMPARE(scheduler().pending().size(), 1);
    }
};

QTEST_MAIN(TestLocalNotifications)
#include "tst_local_notifications.moc"
