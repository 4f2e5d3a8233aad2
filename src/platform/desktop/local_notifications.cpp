/*
 * Keeps a list of timed notifications, mirrors it in a JSON file and hands each one to the session
 * bus or to a presenter when it falls due. initialize() loads the list and setSignedInUser()
 * decides whose entries count; showDue() then splits the list into due and waiting, saves,
 * presents, and arms a single-shot timer that leads back to it. Changes to the schedule are saved
 * and re-arm the same timer. Bus calls are answered later, so two tables keyed by our id track
 * what is still being asked for and what is on screen, and cancelling consults both.
 */
#include "local_notifications.h"

#include "platform/async/clock.h"
#include "platform/durable_file.h"
#include "platform/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Long waits are split so that a changed system clock or a resumed computer is noticed.
constexpr qint64 kMaxWaitMs = 60LL * 1000;
// How long an unanswered call on the session bus is kept waiting.
constexpr int kCallTimeoutMs = 10 * 1000;

// "local" is written but not read back: fromJson rebuilds the time from "instantMs" and "zone".
// The instant is written as text, and fromJson rejects an entry where it is a JSON number.
QJsonObject toJson(const PendingNotification &n)
{
    return {{QStringLiteral("id"), n.id},
            {QStringLiteral("title"), n.title},
            {QStringLiteral("body"), n.body},
            {QStringLiteral("payload"), n.payload},
            {QStringLiteral("zone"), QString::fromUtf8(n.when.timeZone().id())},
            {QStringLiteral("local"), n.when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
            {QStringLiteral("instantMs"), QString::number(n.when.toMSecsSinceEpoch())},
            {QStringLiteral("repeatDaily"), n.repeatDaily},
            {QStringLiteral("userId"), n.userId}};
}

std::optional<PendingNotification> fromJson(const QJsonObject &o)
{
    PendingNotification n;
    n.id = o.value(QStringLiteral("id")).toInt();
    n.title = o.value(QStringLiteral("title")).toString();
    n.body = o.value(QStringLiteral("body")).toString();
    n.payload = o.value(QStringLiteral("payload")).toString();
    n.repeatDaily = o.value(QStringLiteral("repeatDaily")).toBool();
    n.userId = o.value(QStringLiteral("userId")).toString();
    const QTimeZone zone(o.value(QStringLiteral("zone")).toString().toUtf8());
    bool ok = false;
    const qint64 ms = o.value(QStringLiteral("instantMs")).toString().toLongLong(&ok);
    // Without a known zone and an exact instant there is no firing time, so the entry is refused
    // and load() skips it. Other fields fall back to defaults, such as 0 for a missing id.
    if (!zone.isValid() || !ok)
        return std::nullopt;
    n.when = QDateTime::fromMSecsSinceEpoch(ms, zone);
    return n;
}

// Sends the request and does not look at the answer. Takes the service's id, not the id under
// which the notification was scheduled.
void closeOnSessionBus(uint serviceId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
    close << serviceId;
    bus.asyncCall(close, kCallTimeoutMs);
}

} // namespace

LocalNotifications &LocalNotifications::instance()
{
    static LocalNotifications scheduler;
    return scheduler;
}

LocalNotifications::LocalNotifications()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LocalNotifications::showDue);
}

// Comes before the first schedule(), because load() empties the list in memory. It may come before
// or after sign-in: with no user showDue() finds nothing due, and setSignedInUser() runs it again.
void LocalNotifications::initialize(const QString &file)
{
    if (m_file == file)
        return;
    m_file = file;
    load();
    showDue();
}

void LocalNotifications::load()
{
    m_pending.clear();
    QFile in(m_file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    int unowned = 0;
    for (const QJsonValue &entry : doc.array()) {
        const auto n = fromJson(entry.toObject());
        if (!n)
            continue;
        // Written before notifications recorded their account: nobody can be told to be theirs,
        // so none is shown to anyone; the contract form schedules them again.
        if (n->userId.isEmpty()) {
            ++unowned;
            continue;
        }
        m_pending.append(*n);
    }
    // Closed before save() replaces the file at this same path.
    in.close();
    if (unowned > 0) {
        logLine(QStringLiteral("⚠️ LocalNotifications: ") + QString::number(unowned)
                + QStringLiteral(" scheduled notification(s) without an account dropped"));
        save();
    }
}

void LocalNotifications::save() const
{
    // Before initialize() there is no file, so the schedule lives only in memory.
    if (m_file.isEmpty())
        return;
    QJsonArray all;
    for (const PendingNotification &n : m_pending)
        all.append(toJson(n));
    QString failure = durable_file::makeFolder(QFileInfo(m_file).absolutePath(), false);
    if (failure.isEmpty())
        failure = durable_file::write(m_file, QJsonDocument(all).toJson(QJsonDocument::Indented), durable_file::kPrivate);
    if (!failure.isEmpty())
        logLine(QStringLiteral("⚠️ LocalNotifications: cannot write ") + m_file + QStringLiteral(": ") + failure);
}

// Leaves a notification already on screen under this id alone. One whose time has passed is not
// shown from inside this call: arm() gives it a wait of 0, and the timer shows it from the event
// loop.
void LocalNotifications::schedule(const PendingNotification &notification)
{
    m_pending.removeIf([&](const PendingNotification &n) { return n.id == notification.id; });
    m_pending.append(notification);
    save();
    arm();
}

void LocalNotifications::cancel(int id)
{
    if (m_pending.removeIf([&](const PendingNotification &n) { return n.id == id; }) > 0)
        save();
    // Done even when nothing was pending: a one-time notification leaves the list once it is
    // shown, but may still be on screen or on its way there.
    withdraw(id);
    arm();
}

void LocalNotifications::cancelAllOf(const QString &uid)
{
    if (m_pending.removeIf([&](const PendingNotification &n) { return n.userId == uid; }) > 0)
        save();
    withdrawAllOf(uid);
    arm();
}

void LocalNotifications::setSignedInUser(const QString &uid)
{
    if (m_user == uid)
        return;
    // Only the screen is cleared. The previous account's pending entries stay in the list and in
    // the file until that account signs in again.
    if (!m_user.isEmpty())
        withdrawAllOf(m_user);
    m_user = uid;
    // Before initialize() it is enough to record the user, as initialize() ends with showDue().
    // With an empty uid this call shows nothing and leaves the timer stopped.
    if (isInitialized())
        showDue();
}

bool LocalNotifications::isMine(const PendingNotification &notification) const
{
    return !m_user.isEmpty() && notification.userId == m_user;
}

void LocalNotifications::showDue()
{
    const qint64 now = Clock::nowMs();
    QList<PendingNotification> due;
    QList<PendingNotification> kept;
    bool changed = false;
    // Each entry is copied, so moving the time of a daily one below leaves the copy in `due` with
    // the time at which it fell due.
    for (PendingNotification n : std::as_const(m_pending)) {
        // Another account's notifications wait for that account's next sign-in.
        if (!isMine(n) || n.when.toMSecsSinceEpoch() > now) {
            kept.append(n);
            continue;
        }
        changed = true;
        due.append(n);
        if (n.repeatDaily) {
            // Shown once, however many days were missed; then the next day still ahead.
            while (n.when.toMSecsSinceEpoch() <= now)
                n.when = n.when.addDays(1);
            kept.append(n);
        }
    }
    // The list is replaced and saved before anything is presented, so a process that ends in
    // between does not show the same notifications again at the next start. Presenting from the
    // local list also lets a receiver of shown() change m_pending.
    if (changed) {
        m_pending = kept;
        save();
    }
    for (const PendingNotification &n : due)
        present(n);
    arm();
}

void LocalNotifications::present(const PendingNotification &notification)
{
    if (!m_presenter) {
        presentOnSessionBus(notification);
        return;
    }
    if (!m_presenter(notification))
        couldNotShow(notification);
    emit shown(notification);
}

void LocalNotifications::couldNotShow(const PendingNotification &notification)
{
    logLine(QStringLiteral("⚠️ LocalNotifications: notification ") + QString::number(notification.id)
            + QStringLiteral(" could not be shown: no notification service on the session bus"));
}

void LocalNotifications::presentOnSessionBus(const PendingNotification &notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        couldNotShow(notification);
        emit shown(notification);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Shown again (a daily notice): it takes the place of the one still on screen.
    const uint replaces = m_onScreen.value(notification.id).serviceId;
    call << QStringLiteral("Zelvo512") << replaces << QString() << notification.title << notification.body
         << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("zelvo512")}} << int(-1);
    // The ticket tells apart several calls for one id. If id 7 is sent with ticket 1, cancelled
    // and sent again with ticket 2, the late answer to ticket 1 does not match and its
    // notification is closed; the answer to ticket 2 is recorded. Tickets start at 1, so the 0
    // read for a missing entry matches no call.
    const quint64 ticket = ++m_nextTicket;
    m_inFlight.insert(notification.id, {ticket, notification.userId});
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notification, ticket](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            // The entry is removed only if it is still this call's own; a newer call for the same
            // id keeps its ticket.
            if (m_inFlight.value(notification.id).first == ticket)
                m_inFlight.remove(notification.id);
            couldNotShow(notification);
        } else if (m_inFlight.value(notification.id).first == ticket) {
            m_inFlight.remove(notification.id);
            m_onScreen.insert(notification.id, {reply.value(), notification.userId});
        } else {
            // Cancelled while the service was still answering.
            closeOnSessionBus(reply.value());
        }
        emit shown(notification);
    });
}

void LocalNotifications::withdraw(int id)
{
    // A call not yet answered cannot be taken back. Forgetting its ticket makes the answer handler
    // close the notification as soon as its service id is known.
    m_inFlight.remove(id);
    const auto shown = m_onScreen.constFind(id);
    if (shown == m_onScreen.cend())
        return;
    // Copied out first, because the iterator is no longer valid after the erase.
    const uint serviceId = shown->serviceId;
    m_onScreen.erase(shown);
    closeOnSessionBus(serviceId);
}

void LocalNotifications::withdrawAllOf(const QString &uid)
{
    // The ids are gathered first, because withdraw() erases from both tables. An id found in both
    // is listed twice, and its second withdraw() does nothing.
    QList<int> ids;
    for (auto it = m_onScreen.cbegin(); it != m_onScreen.cend(); ++it)
        if (it->userId == uid)
            ids << it.key();
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
        if (it->second == uid)
            ids << it.key();
    for (int id : std::as_const(ids))
        withdraw(id);
}

// Restarts the timer for the earliest entry of the signed-in account; with none the timer stays
// stopped. Call it after each change to the list or the user.
void LocalNotifications::arm()
{
    m_timer.stop();
    std::optional<qint64> next;
    for (const PendingNotification &n : std::as_const(m_pending))
        if (isMine(n))
            next = std::min(next.value_or(n.when.toMSecsSinceEpoch()), n.when.toMSecsSinceEpoch());
    if (!next)
        return;
    // An entry 150 seconds ahead is reached in waits of 60, 60 and 30 seconds: the first two
    // timeouts find nothing due and arm again. An overdue entry gives 0 instead of a negative
    // wait.
    const qint64 wait = std::clamp<qint64>(*next - Clock::nowMs(), 0, kMaxWaitMs);
    m_timer.start(static_cast<int>(wait));
}

void LocalNotifications::setPresenter(NotificationPresenter presenter) { m_presenter = std::move(presenter); }

// Closes nothing on screen. m_nextTicket keeps counting, so an answer to a call made before the
// reset cannot match a later call.
void LocalNotifications::reset()
{
    m_timer.stop();
    m_pending.clear();
    m_onScreen.clear();
    m_inFlight.clear();
    m_file.clear();
    m_user.clear();
    m_presenter = nullptr;
}
