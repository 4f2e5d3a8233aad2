#pragma once

#include "models/contract_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

class FirestoreService;

// A lease's rent reminders: one three days before the next due date, and a daily 09:00 notice for
// the previous due date while that period is unpaid. Texts are French whatever the language.
class PaymentNotificationService {
public:
    PaymentNotificationService() = delete;

    // The first call of a run loads the time-zone database and picks its local zone: the computer's
    // zone, "Europe/Paris" when that cannot be named. Throws when no zone can be had.
    static void initializeTimezones();
    static bool timezonesInitialized();
    static QList<QByteArray> timezoneIds();
    static QTimeZone localZone();

    // Never throws; every outcome is a log line. `service` answers whether the previous period is
    // paid; without one the default app's store is read.
    static QCoro::Task<> scheduleContractNotifications(ContractModel contract, QString propertyTitle,
                                                       FirestoreService *service = nullptr);
    static QCoro::Task<> schedulePaymentReminder(QString contractId, double monthlyRent, QString currency,
                                                 QDateTime dueDate, QString propertyTitle);
    static QCoro::Task<> scheduleOverdueNotification(QString contractId, double monthlyRent, QString currency,
                                                     QDateTime dueDate, QString propertyTitle);
    // Removes every pending notification of the lease, whatever due dates they were made for.
    static QCoro::Task<> cancelContractNotifications(QString contractId);
    // Cancels the lease's notifications, then schedules them again from the stored lease when it
    // keeps automatic reminders. Never throws.
    static QCoro::Task<> rescheduleContractNotifications(FirestoreService &service, QString contractId);

    // Same lease, due date and kind give the same id in every process: 0 to 2147483646.
    static int _generateNotificationId(const QString &contractId, const QDateTime &dueDate, const QString &kind);
    // Local midnight of day `dueDay` of (year, month); months and days past their ends carry over.
    static QDateTime dueDateOf(int year, int month, qint64 dueDay);
    // "2025-03-02 00:00:00.000+0100"
    static QString zonedText(const QDateTime &t);
    static QString payloadOf(const QString &contractId) { return QStringLiteral("contract:") + contractId; }
};
