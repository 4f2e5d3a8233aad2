#pragma once

#include <QDateTime>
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

    bool operator==(const PendingNotification &) const = default;
};

// Shows a notification now; false when nothing could show it.
using NotificationPresenter = std::function<bool(const PendingNotification &)>;

// The desktop's local-notification scheduler. The session's notification service only shows what it
// is given at once, so the schedule is ours: pending notifications are kept in a file of the data
// folder (they outlive the process), each is shown at its time while the application runs, and one
// that fell due while the application was closed is shown once at the next start.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    static LocalNotifications &instance();

    // Loads the schedule kept in `file` and arms the timer; notifications already due are shown
    // once. Calling it again with the same file does nothing.
    void initialize(const QString &file);
    bool isInitialized() const { return !m_file.isEmpty(); }
    QString file() const { return m_file; }

    // Replaces any pending notification with the same id.
    void schedule(const PendingNotification &notification);
    // Removes the pending notification with that id; no error when there is none.
    void cancel(int id);
    QList<PendingNotification> pending() const { return m_pending; }

    // Shows what is due at the Clock's now; the timer calls it, tests call it after moving the Clock.
    void showDue();

    // Where notifications are shown; by default the session bus's notification service.
    void setPresenter(NotificationPresenter presenter);
    static bool showOnSessionBus(const PendingNotification &notification);

    // Forgets the schedule and the file (tests).
    void reset();

signals:
    void shown(const PendingNotification &notification);

private:
    LocalNotifications();
    void load();
    void save() const;
    void arm();
    void present(const PendingNotification &notification);

    QString m_file;
    QList<PendingNotification> m_pending;
    QTimer m_timer;
    NotificationPresenter m_presenter;
};
