/*
 * Pins a clock, hands a lease to PaymentNotificationService and checks what ends up pending in the
 * LocalNotifications singleton: a reminder 72 hours before the next due date and a daily overdue
 * notice at 09:00 for the previous one. Each test gets a fresh TempStore with a user, a property
 * and a tenant; the singleton is shared, so init() rebuilds its state and cleanup() drops it. A
 * typical test calls Clock::setNow(), then schedule(), then finds notices by title or reads the
 * captured log. The expected times hold for a computer whose local zone is Europe/Paris.
 */
#include "ledger_fixture.h"

#include "platform/desktop/local_notifications.h"
#include "platform/log.h"
#include "services/notification_service.h"
#include "services/payment_notification_service.h"

#include <QProcess>

using namespace ledger_test;

namespace {

const QTimeZone kParis(QByteArrayLiteral("Europe/Paris"));
QDateTime paris(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), kParis); }
// Leaves the value in the system's local time, while paris() names its zone. The two give the same
// instants only on a computer set to Europe/Paris, and the rows below mix them: fire times come
// from paris(), due dates from local().
QDateTime local(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// An active lease of owner1 on p1 and t1, the ids that init() stores. Tests override single keys
// of the result before turning it into a model.
Value leaseFields(qint64 dueDay, double rent = 850.0, const char *currency = "CFA")
{
    Value c = leaseDoc("owner1", "p1", "t1", "active", dueDay);
    c["monthlyRent"] = rent;
    c["currency"] = currency;
    return c;
}

ContractModel lease(const Value &fields, const QString &id = QStringLiteral("c1"))
{
    return ContractModel::fromFirestore(fields, id);
}

// The title tells a reminder from an overdue notice. The first match wins, so the lookup is
// unambiguous only while one lease is pending; nullptr means no such notice, which several rows
// expect.
const PendingNotification *find(const QList<PendingNotification> &all, const QString &title)
{
    for (const PendingNotification &n : all)
        if (n.title == title)
            return &n;
    return nullptr;
}

} // namespace

class TestPaymentNotifications : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    QList<PendingNotification> pending() { return LocalNotifications::instance().pending(); }
    // Runs the scheduling to its end before returning, because the service is a local object
    // handed over by pointer and the task must not outlive it.
    void schedule(const ContractModel &c, const QString &title = QStringLiteral("Villa Étoile"))
    {
        FirestoreService service(m_store->store());
        waitForTask(PaymentNotificationService::scheduleContractNotifications(c, title, &service));
    }

private slots:
    void initTestCase() { PaymentNotificationService::initializeTimezones(); }
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        m_store->put(QStringLiteral("users/owner1"), userDoc());
        m_store->put(QStringLiteral("properties/p1"), propertyDoc("owner1", "occupied"));
        m_store->put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        // The singleton carries state from one test to the next, so it is reset before being
        // pointed at a schedule file in the new store's directory. The presenter replaces the
        // desktop and reports success.
        LocalNotifications::instance().reset();
        LocalNotifications::instance().initialize(m_store->dir().filePath(QStringLiteral("scheduled.json")));
        LocalNotifications::instance().setPresenter([](const PendingNotification &) { return true; });
        LocalNotifications::instance().setSignedInUser(QStringLiteral("owner1"));
    }
    void cleanup()
    {
        // The singleton goes first, because its schedule file lies in the directory of the store
        // released next.
        LocalNotifications::instance().reset();
        m_store.reset();
    }

    void localZoneIsTheComputers()
    {
        // The other time expectations rest on this one: in another zone the local() due dates
        // would be different instants from those the rows assume.
        QCOMPARE(PaymentNotificationService::localZone().id(), QByteArrayLiteral("Europe/Paris"));
        QVERIFY(PaymentNotificationService::timezoneIds().contains("America/New_York"));
        // Already run once in initTestCase(); a repeated call must leave the zones initialised.
        PaymentNotificationService::initializeTimezones();
        QVERIFY(PaymentNotificationService::timezonesInitialized());
    }

    void schedulesReminderAndOverdue_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<QDateTime>("reminderAt");   // invalid: none
        QTest::addColumn<QDateTime>("dueDate");      // the reminder's due date (its id)
        QTest::addColumn<QDateTime>("overdueAt");    // invalid: none
        QTest::addColumn<QDateTime>("previousDue");
        QTest::addColumn<int>("daysLate");
        QTest::addColumn<QString>("line");
        // On 10 June, due day 5 gives two dates: 5 July, whose reminder falls 72 hours earlier on
        // 2 July, and 5 June, already 5 days late. At 10:00 nine o'clock has passed, so the first
        // overdue notice waits for the 11th.
        QTest::newRow("10th, due 5, after nine")
            << paris(2025, 6, 10, 10) << qint64(5) << paris(2025, 7, 2) << local(2025, 7, 5) << paris(2025, 6, 11, 9)
            << local(2025, 6, 5) << 5 << "✅ PaymentNotificationService: Rappel programmé pour le contrat c1 le 2025-07-02 00:00:00.000+0200";
        // At 08:00 today's nine o'clock is still ahead, so the notice starts on the 10th itself.
        QTest::newRow("10th, due 5, before nine")
            << paris(2025, 6, 10, 8) << qint64(5) << paris(2025, 7, 2) << local(2025, 7, 5) << paris(2025, 6, 10, 9)
            << local(2025, 6, 5) << 5 << "✅ PaymentNotificationService: Notification de retard programmée pour le contrat c1";
        // On the due day, 10 June still counts as the next date. Its reminder belonged to 7 June,
        // so none is set, and July is not tried instead. The previous date is then 10 May, 31 days
        // back.
        QTest::newRow("10th, due 10: reminder passed")
            << paris(2025, 6, 10, 10) << qint64(10) << QDateTime() << QDateTime() << paris(2025, 6, 11, 9)
            << local(2025, 5, 10) << 31 << "⚠️ PaymentNotificationService: Rappel déjà passé pour le contrat c1";
        QTest::newRow("20 December, due 5")
            << paris(2025, 12, 20, 10) << qint64(5) << paris(2026, 1, 2) << local(2026, 1, 5) << paris(2025, 12, 21, 9)
            << local(2025, 12, 5) << 15 << "✅ PaymentNotificationService: Rappel programmé pour le contrat c1 le 2026-01-02 00:00:00.000+0100";
        // Day 31 is not clamped to the end of the month: 31 April overflows to 1 May, and 72 hours
        // before that is 28 April. March has a 31st, so the previous date is 31 March, 10 days
        // back.
        QTest::newRow("due 31 in April rolls to 1 May")
            << paris(2025, 4, 10, 10) << qint64(31) << paris(2025, 4, 28) << local(2025, 5, 1) << paris(2025, 4, 11, 9)
            << local(2025, 3, 31) << 10 << "✅ PaymentNotificationService: Toutes les notifications programmées pour le contrat c1";
        // February's date has overflowed to 2 March and is still to come on the 1st, so nothing is
        // overdue. The invalid previousDue and the 0 are not read in this row.
        QTest::newRow("1 March, due 30: 30 February is 2 March")
            << paris(2025, 3, 1, 10) << qint64(30) << paris(2025, 3, 27) << local(2025, 3, 30) << QDateTime()
            << QDateTime() << 0 << "✅ PaymentNotificationService: Toutes les notifications programmées pour le contrat c1";
        // 72 hours before a midnight after the spring change is 23:00 on the old offset.
        QTest::newRow("daylight saving: reminder at 23:00")
            << paris(2025, 3, 26, 10) << qint64(31) << paris(2025, 3, 27, 23) << local(2025, 3, 31)
            << paris(2025, 3, 27, 9) << local(2025, 3, 3) << 23 << "✅ PaymentNotificationService: Rappel programmé pour le contrat c1 le 2025-03-27 23:00:00.000+0100";
        // Summer time begins on 30 March 2025. Adding 24 hours to 09:00 on the 29th would give
        // 10:00, so the notice has to be placed by calendar day and wall clock.
        QTest::newRow("daylight saving: next overdue still 09:00")
            << paris(2025, 3, 29, 10) << qint64(5) << paris(2025, 4, 2) << local(2025, 4, 5) << paris(2025, 3, 30, 9)
            << local(2025, 3, 5) << 24 << "✅ PaymentNotificationService: Toutes les notifications programmées pour le contrat c1";
    }
    void schedulesReminderAndOverdue()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, dueDay);
        QFETCH(QDateTime, reminderAt);
        QFETCH(QDateTime, dueDate);
        QFETCH(QDateTime, overdueAt);
        QFETCH(QDateTime, previousDue);
        QFETCH(int, daysLate);
        QFETCH(QString, line);
        Clock::setNow(now);
        LogCapture log;
        schedule(lease(leaseFields(dueDay)));
        QVERIFY2(log.contains(line), qPrintable(log.lines().join('\n')));
        QVERIFY(!log.anyContains(QStringLiteral("❌")));

        const PendingNotification *reminder = find(pending(), QStringLiteral("Rappel de paiement"));
        // Presence is compared before the details, so a row with an invalid reminderAt demands
        // that there is no reminder.
        QCOMPARE(reminder != nullptr, reminderAt.isValid());
        if (reminder) {
            QCOMPARE(reminder->when, reminderAt);
            // QDateTime equality compares instants, whatever zone each side carries, so the zone
            // needs its own check.
            QCOMPARE(reminder->when.timeZone(), kParis);
            QVERIFY(!reminder->repeatDaily);
            // The id comes from the due date and not from the moment of firing: 5 July for a
            // reminder shown on 2 July.
            QCOMPARE(reminder->id, PaymentNotificationService::_generateNotificationId(QStringLiteral("c1"), dueDate,
                                                                                       QStringLiteral("reminder")));
            QCOMPARE(reminder->body, QStringLiteral("Le loyer de 850.0 FCFA pour Villa Étoile est dû dans 3 jour(s)"));
            QCOMPARE(reminder->payload, QStringLiteral("contract:c1"));
        }
        const PendingNotification *overdue = find(pending(), QStringLiteral("Paiement en retard"));
        QCOMPARE(overdue != nullptr, overdueAt.isValid());
        if (overdue) {
            QCOMPARE(overdue->when, overdueAt);
            QCOMPARE(overdue->when.time(), QTime(9, 0));
            QVERIFY(overdue->repeatDaily);
            // Here the id is tied to the date that was missed, not to the next one or to the first
            // morning the notice appears.
            QCOMPARE(overdue->id, PaymentNotificationService::_generateNotificationId(QStringLiteral("c1"), previousDue,
                                                                                      QStringLiteral("overdue")));
            QCOMPARE(overdue->body, QStringLiteral("Le loyer de 850.0 FCFA pour Villa Étoile est en retard de %1 jour(s)")
                                        .arg(daysLate));
            QCOMPARE(overdue->payload, QStringLiteral("contract:c1"));
        }
    }

    void leasesThatGetNothing_data()
    {
        QTest::addColumn<Value>("change");
        QTest::addColumn<QString>("line");
        QTest::newRow("reminders off") << Value{{"autoReminders", false}}
                                       << "⚠️ PaymentNotificationService: Rappels automatiques désactivés pour le contrat c1";
        QTest::newRow("ended") << Value{{"status", "ended"}} << "⚠️ PaymentNotificationService: Contrat c1 n'est pas actif";
        QTest::newRow("pending") << Value{{"status", "pending"}} << "⚠️ PaymentNotificationService: Contrat c1 n'est pas actif";
        // 10 June, due day 25: the lease ends on the 20th.
        QTest::newRow("ends before next due date")
            << Value{{"endDate", local(2025, 6, 20).toSecsSinceEpoch()}}
            << "⚠️ PaymentNotificationService: Le contrat c1 expire avant la prochaine échéance";
    }
    void leasesThatGetNothing()
    {
        QFETCH(Value, change);
        QFETCH(QString, line);
        // With due day 25 the neighbouring dates are 25 May and 25 June. Each row changes one
        // field of an otherwise active lease, so the refusal can be put down to that field.
        Clock::setNow(paris(2025, 6, 10, 10));
        Value fields = leaseFields(25);
        fields.update(change);
        LogCapture log;
        schedule(lease(fields));
        // Comparing the whole list shows that scheduling logs its refusal and nothing more. The
        // empty pending list also rules out an overdue notice for 25 May.
        QCOMPARE(log.lines(), QStringList{line});
        QVERIFY(pending().isEmpty());
    }

    // The previous due date is overdue only when the lease was already running then.
    void noOverdueNoticeBeforeTheLeaseStarts_data()
    {
        QTest::addColumn<QDateTime>("startDate");
        QTest::addColumn<bool>("overdue");
        // Seen on 10 June, due day 5: the previous due date is 5 June.
        QTest::newRow("signed after the due day") << paris(2025, 6, 8, 15) << false;
        QTest::newRow("starting in a later month") << paris(2025, 7, 1) << false;
        // The start is compared by day: 18:00 is later than the midnight on which the rent fell
        // due, yet 5 June still counts.
        QTest::newRow("signed on the due day itself") << paris(2025, 6, 5, 18) << true;
    }
    void noOverdueNoticeBeforeTheLeaseStarts()
    {
        QFETCH(QDateTime, startDate);
        QFETCH(bool, overdue);
        Clock::setNow(paris(2025, 6, 10, 10));
        Value fields = leaseFields(5);
        fields["startDate"] = startDate.toSecsSinceEpoch();
        LogCapture log;
        schedule(lease(fields));
        // The reminder for 5 July is expected in all three rows, even for the lease starting on 1
        // July; only the overdue notice depends on the start.
        QVERIFY(find(pending(), QStringLiteral("Rappel de paiement")));
        QCOMPARE(find(pending(), QStringLiteral("Paiement en retard")) != nullptr, overdue);
        QVERIFY(log.contains(
            QStringLiteral("✅ PaymentNotificationService: Toutes les notifications programmées pour le contrat c1")));
    }

    void paidPeriodGetsNoOverdueNotice()
    {
        Clock::setNow(paris(2025, 6, 10, 10));
        m_store->put(QStringLiteral("contracts/c1"), leaseFields(5));
        m_store->put(QStringLiteral("payments/pay1"), paymentDoc("owner1", "c1", "2025-06", 850.0));
        // Another lease's payment of the period does not count for this one.
        m_store->put(QStringLiteral("payments/pay2"), paymentDoc("owner1", "c2", "2025-05", 850.0));
        // A payment is matched to a due date by its month: 2025-06 settles 5 June, which leaves
        // only the reminder for 5 July.
        schedule(lease(leaseFields(5)));
        QCOMPARE(pending().size(), 1);
        QVERIFY(find(pending(), QStringLiteral("Rappel de paiement")));

        // Due day 20 on the 10th looks back to 20 May: May's payment counts.
        m_store->put(QStringLiteral("payments/pay3"), paymentDoc("owner1", "c3", "2025-05", 850.0));
        // Repeats the setup of init() with another schedule file, so that the count below covers
        // c3 alone.
        LocalNotifications::instance().reset();
        LocalNotifications::instance().initialize(m_store->dir().filePath(QStringLiteral("again.json")));
        LocalNotifications::instance().setPresenter([](const PendingNotification &) { return true; });
        LocalNotifications::instance().setSignedInUser(QStringLiteral("owner1"));
        schedule(lease(leaseFields(20), QStringLiteral("c3")));
        QCOMPARE(pending().size(), 1);
        QVERIFY(find(pending(), QStringLiteral("Rappel de paiement")));
    }

    void paymentReschedulesAndStopsTheNotice()
    {
        Clock::setNow(paris(2025, 6, 10, 10));
        m_store->put(QStringLiteral("contracts/c1"), leaseFields(5));
        FirestoreService service(m_store->store());
        // Rescheduling receives no title, only the lease id and the service, so the body names "T2
        // Centre" instead of the title that schedule() passes.
        waitForTask(PaymentNotificationService::rescheduleContractNotifications(service, QStringLiteral("c1")));
        QCOMPARE(pending().size(), 2);
        QCOMPARE(find(pending(), QStringLiteral("Rappel de paiement"))->body,
                 QStringLiteral("Le loyer de 850.0 FCFA pour T2 Centre est dû dans 3 jour(s)"));
        m_store->put(QStringLiteral("payments/pay1"), paymentDoc("owner1", "c1", "2025-06", 850.0));
        // The second run replaces the notices of the first instead of adding to them: with June
        // paid, two become one.
        waitForTask(PaymentNotificationService::rescheduleContractNotifications(service, QStringLiteral("c1")));
        QCOMPARE(pending().size(), 1);
        QVERIFY(!find(pending(), QStringLiteral("Paiement en retard")));
    }

    void cancelAfterAnEditThatChangedTheDueDay()
    {
        Clock::setNow(paris(2025, 6, 10, 10));
        schedule(lease(leaseFields(5)));
        // The second lease brings two notices of its own, which must survive the cancelling of c1.
        schedule(lease(leaseFields(25), QStringLiteral("other")));
        QCOMPARE(pending().size(), 4);
        LogCapture log;
        // Cancelling is given the lease id alone, with no due day from which the old notices could
        // be worked out.
        waitForTask(PaymentNotificationService::cancelContractNotifications(QStringLiteral("c1")));
        QCOMPARE(log.lines(), QStringList{"✅ PaymentNotificationService: Notifications annulées pour le contrat c1"});
        schedule(lease(leaseFields(20)));
        // The lease edited to day 20 has its own two notices; nothing of day 5 is left.
        QCOMPARE(pending().size(), 4);
        int ofLease = 0;
        for (const PendingNotification &n : pending()) {
            if (n.payload != QStringLiteral("contract:c1"))
                continue;
            ++ofLease;
            // 2 July is the reminder date for due day 5; day 20 gives 17 June instead.
            QVERIFY(n.when.date() != QDate(2025, 7, 2));
        }
        QCOMPARE(ofLease, 2);
    }

    void amountsKeepTheirFraction_data()
    {
        QTest::addColumn<double>("rent");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::newRow("850 CFA") << 850.0 << "CFA" << "850.0 FCFA";
        QTest::newRow("1250.5 EUR") << 1250.5 << "EUR" << "1250.5 €";
        // A lowercase code is recognised too, while the next row shows that a code without a
        // symbol here falls back to the euro sign.
        QTest::newRow("lira") << 900.0 << "try" << "900.0 ₺";
        QTest::newRow("unknown code") << 10.25 << "GBP" << "10.25 €";
    }
    void amountsKeepTheirFraction()
    {
        QFETCH(double, rent);
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        Clock::setNow(paris(2025, 6, 1, 10));
        // Schedules the reminder alone, without a lease. On 1 June the due date is 19 days away,
        // yet the text says 3, because the count belongs to the moment of firing, 17 June.
        waitForTask(PaymentNotificationService::schedulePaymentReminder(QStringLiteral("c1"), rent, currency,
                                                                        local(2025, 6, 20), QStringLiteral("Studio")));
        QCOMPARE(pending().size(), 1);
        QCOMPARE(pending().at(0).body, QStringLiteral("Le loyer de ") + amount
                                           + QStringLiteral(" pour Studio est dû dans 3 jour(s)"));
    }

    void idsAreTheSameInAnotherProcess_data()
    {
        QTest::addColumn<QString>("contractId");
        QTest::addColumn<qint64>("dueMs");
        QTest::addColumn<QString>("kind");
        QTest::newRow("reminder") << "Xy7fQ2mNpL0aBcDeFgHi" << local(2025, 7, 5).toMSecsSinceEpoch() << "reminder";
        QTest::newRow("overdue") << "Xy7fQ2mNpL0aBcDeFgHi" << local(2025, 6, 5).toMSecsSinceEpoch() << "overdue";
        QTest::newRow("accents") << "bail-é" << qint64(0) << "reminder";
        // Exactly one day before the epoch: a negative time must still give an id within the range
        // checked below.
        QTest::newRow("before 1970") << "c1" << qint64(-86400000) << "overdue";
    }
    void idsAreTheSameInAnotherProcess()
    {
        QFETCH(QString, contractId);
        QFETCH(qint64, dueMs);
        QFETCH(QString, kind);
        const QDateTime due = QDateTime::fromMSecsSinceEpoch(dueMs);
        const int id = PaymentNotificationService::_generateNotificationId(contractId, due, kind);
        QVERIFY(id >= 0 && id <= 2147483646);
        // The same instant with an explicit zone must give the same id as in local time.
        QCOMPARE(PaymentNotificationService::_generateNotificationId(contractId, due.toTimeZone(kParis), kind), id);
        QProcess child;
        // Qt seeds its own hashing per process by default, so an id built on that could agree
        // twice here and still differ in the child. A notice scheduled in one run can be addressed
        // by id in the next only if both agree.
        child.start(QStringLiteral(ZELVO_BINARY_DIR "/tests/child_notification_id"),
                    {contractId, QString::number(dueMs), kind});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed().toInt(), id);
    }

    void idsTellLeasesDatesAndKindsApart()
    {
        // Each comparison below changes one of the three inputs and keeps the other two, so each
        // input is shown to affect the id.
        const QDateTime due = local(2025, 7, 5);
        const int id = PaymentNotificationService::_generateNotificationId(QStringLiteral("c1"), due, QStringLiteral("reminder"));
        QVERIFY(id != PaymentNotificationService::_generateNotificationId(QStringLiteral("c2"), due, QStringLiteral("reminder")));
        QVERIFY(id != PaymentNotificationService::_generateNotificationId(QStringLiteral("c1"), due.addMonths(1),
                                                                          QStringLiteral("reminder")));
        QVERIFY(id != PaymentNotificationService::_generateNotificationId(QStringLiteral("c1"), due, QStringLiteral("overdue")));
    }

    void schedulingWithoutAZoneFailsInsideItsGuard()
    {
        // The time is given without an explicit zone, and the call refuses it by throwing. 2030
        // lies beyond the clock times set in these tests, so the failure is not about a moment
        // already past.
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(NotificationService::showScheduledNotification(
                                                1, QStringLiteral("t"), QStringLiteral("b"), QDateTime(QDate(2030, 1, 1), QTime(9, 0)),
                                                QStringLiteral("p"))));
        QVERIFY(pending().isEmpty());
    }

    void requestPermissionIsTrue() { QCOMPARE(waitForTask(NotificationService::requestPermission()), true); }
};

QTEST_MAIN(TestPaymentNotifications)
#include "tst_payment_notifications.moc"
