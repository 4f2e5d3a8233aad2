#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QTimeZone>
#include <functional>

// One notification waiting for its time.
struct PendingNotification {
    int id = 0;
    QString title;
    QString body;
    QString payload;
    // The firing time in its zone; a daily one moves on by one calendar day in that zone, so it
    // keeps its local time of day across a daylight-saving change.
    QDateTime when;
    bool repeatDaily = false;
    // The account that scheduled it: shown only while that account is signed in.
    QString userId;

    bool operator==(const PendingNotification &) const = default;
};

// Shows a notification now, in place of the session bus (tests); false when nothing could show it.
using NotificationPresenter = std::function<bool(const PendingNotification &)>;

// The desktop's local-notification scheduler. The session's notification service only shows what it
// is given at once, so the schedule is ours: pending notifications are kept in a file of the data
// folder (they outlive the process), each is shown at its time while the account that scheduled it is
// signed in, and one that fell due while the application was closed or its account signed out is
// shown once when that account is next signed in. Calls on the session bus never wait for an answer.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    static LocalNotifications &instance();

    // Loads the schedule kept in `file` and arms the timer; notifications already due are shown
    // once. Calling it again with the same file does nothing.
    void initialize(const QString &file);
    bool isInitialized() const { return !m_file.isEmpty(); }
    QString file() const { return m_file; }

    // The signed-in account ("" when none). A change withdraws what the previous account has on
    // screen and shows what fell due for the new one.
    void setSignedInUser(const QString &uid);
    QString signedInUser() const { return m_user; }

    // Replaces any pending notification with the same id.
    void schedule(const PendingNotification &notification);
    // Removes the pending notification with that id and withdraws it from the screen; no error when
    // there is none.
    void cancel(int id);
    // Cancels every notification of an account, pending or on screen.
    void cancelAllOf(const QString &uid);
    QList<PendingNotification> pending() const { return m_pending; }

    // Shows what is due at the Clock's now; the timer calls it, tests call it after moving the Clock.
    void showDue();

    // Where notifications are shown; none: the session bus's notification service.
    void setPresenter(NotificationPresenter presenter);

    // Forgets the schedule and the file (tests).
    void reset();

signals:
    // Once the notification was handed on (on the session bus: once the service answered).
    void shown(const PendingNotification &notification);

private:
    LocalNotifications();
    void load();
    void save() const;
    void arm();
    void present(const PendingNotification &notification);
    void presentOnSessionBus(const PendingNotification &notification);
    void couldNotShow(const PendingNotification &notification);
    // Closes the notification of that id if the service shows it, or will.
    void withdraw(int id);
    void withdrawAllOf(const QString &uid);
    bool isMine(const PendingNotification &notification) const;

    // A notification the service shows, under the service's own id.
    struct OnScreen {
        uint serviceId = 0;
        QString userId;
    };

    QString m_file;
    QString m_user;
    QList<PendingNotification> m_pending;
    QHash<int, OnScreen> m_onScreen;
    // Notify calls not answered yet: our id → the call's ticket and its account.
    QHash<int, std::pair<quint64, QString>> m_inFlight;
    quint64 m_nextTicket = 0;
    QTimer m_timer;
    NotificationPresenter m_presenter;
};
