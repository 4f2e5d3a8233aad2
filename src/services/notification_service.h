#pragma once

#include <QCoro/QCoroTask>
#include <QTimeZone>

// The local-notification service of the reminders. The desktop has no notification channels, so
// initialising creates none; scheduling a reminder is not available on this desktop.
class NotificationService {
public:
    NotificationService() = delete;

    // Errors reach the caller unchanged.
    static QCoro::Task<> initialize();
    static bool isInitialized();
    // Completes with true at once, without asking the user anything.
    static QCoro::Task<bool> requestPermission();
};

// The time zones of the reminder scheduling.
class PaymentNotificationService {
public:
    PaymentNotificationService() = delete;

    // The first call of a run loads the IANA time-zone database and makes "Europe/Paris" the
    // local zone of the scheduling; later calls do nothing.
    static void initializeTimezones();
    static bool timezonesInitialized();
    // The loaded zone ids and the scheduling's local zone (empty before initializeTimezones).
    static QList<QByteArray> timezoneIds();
    static QTimeZone localZone();
};
