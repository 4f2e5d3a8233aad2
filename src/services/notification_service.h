#pragma once

#include "platform/desktop/local_notifications.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

// How often a scheduled notification comes back.
enum class RepeatInterval { daily };

// The local-notification service of the reminders, over the desktop's own scheduler. The desktop
// has no notification channels, so initialising creates none.
class NotificationService {
public:
    NotificationService() = delete;

    // Opens the schedule kept in the data folder; harmless to repeat. Errors reach the caller.
    static QCoro::Task<> initialize();
    static bool isInitialized();
    // Completes with true at once, without asking the user anything.
    static QCoro::Task<bool> requestPermission();

    // `scheduledDate` carries its time zone; daily: again every day at that local time of day. The
    // notification is the signed-in account's; with none signed in it fails.
    static QCoro::Task<> showScheduledNotification(int id, QString title, QString body, QDateTime scheduledDate,
                                                   QString payload,
                                                   std::optional<RepeatInterval> repeatInterval = std::nullopt);
    static QCoro::Task<> cancelNotification(int id);
    // Every notification of that account, pending or on screen (its account is deleted).
    static QCoro::Task<> cancelAllNotificationsOf(QString uid);
    // What is waiting to be shown.
    static QCoro::Task<QList<PendingNotification>> pendingNotificationRequests();

    // Whether the session has a notification service that shows what is due (the desktop's
    // org.freedesktop.Notifications on the session bus); never raises.
    static QCoro::Task<bool> sessionServiceRuns();
    // Tests: the answer of sessionServiceRuns (empty: the bus is asked again).
    static void setSessionServiceForTesting(std::optional<bool> runs);

    // The schedule's file for a data folder.
    static QString scheduleFile(const QString &dataDir);
};
