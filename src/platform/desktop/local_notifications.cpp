#include "local_notifications.h"

#include "platform/async/clock.h"
#include "platform/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Long waits are split so that a changed system clock or a resumed computer is noticed.
constexpr qint64 kMaxWaitMs = 60LL * 1000;

QJsonObject toJson(const PendingNotification &n)
{
    return {{QStringLiteral("id"), n.id},
            {QStringLiteral("title"), n.title},
            {QStringLiteral("body"), n.body},
            {QStringLiteral("payload"), n.payload},
            {QStringLiteral("zone"), QString::fromUtf8(n.when.timeZone().id())},
            {QStringLiteral("local"), n.when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
            {QStringLiteral("instantMs"), QString::number(n.when.toMSecsSinceEpoch())},
            {QStringLiteral("repeatDaily"), n.repeatDaily}};
}

std::optional<PendingNotification> fromJson(const QJsonObject &o)
{
    PendingNotification n;
    n.id = o.value(QStringLiteral("id")).toInt();
    n.title = o.value(QStringLiteral("title")).toString();
    n.body = o.value(QStringLiteral("body")).toString();
    n.payload = o.value(QStringLiteral("payload")).toString();
    n.repeatDaily = o.value(QStringLiteral("repeatDaily")).toBool();
    const QTimeZone zone(o.value(QStringLiteral("zone")).toString().toUtf8());
    bool ok = false;
    const qint64 ms = o.value(QStringLiteral("instantMs")).toString().toLongLong(&ok);
    if (!zone.isValid() || !ok)
        return std::nullopt;
    n.when = QDateTime::fromMSecsSinceEpoch(ms, zone);
    return n;
}

} // namespace

LocalNotifications &LocalNotifications::instance()
{
    static LocalNotifications scheduler;
    return scheduler;
}

LocalNotifications::LocalNotifications() : m_presenter(&LocalNotifications::showOnSessionBus)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LocalNotifications::showDue);
}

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
    for (const QJsonValue &entry : doc.array()) {
        if (const auto n = fromJson(entry.toObject()))
            m_pending.append(*n);
    }
}

void LocalNotifications::save() const
{
    if (m_file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QJsonArray all;
    for (const PendingNotification &n : m_pending)
        all.append(toJson(n));
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly)) {
        logLine(QStringLiteral("⚠️ LocalNotifications: cannot write ") + m_file + QStringLiteral(": ")
                + out.errorString());
        return;
    }
    out.write(QJsonDocument(all).toJson(QJsonDocument::Indented));
    if (!out.commit())
        logLine(QStringLiteral("⚠️ LocalNotifications: cannot write ") + m_file + QStringLiteral(": ")
                + out.errorString());
}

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
    arm();
}

void LocalNotifications::showDue()
{
    const qint64 now = Clock::nowMs();
    QList<PendingNotification> due;
    QList<PendingNotification> kept;
    bool changed = false;
    for (PendingNotification n : std::as_const(m_pending)) {
        if (n.when.toMSecsSinceEpoch() > now) {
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
    if (!m_presenter(notification))
        logLine(QStringLiteral("⚠️ LocalNotifications: notification ") + QString::number(notification.id)
                + QStringLiteral(" could not be shown: no notification service on the session bus"));
    emit shown(notification);
}

void LocalNotifications::arm()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    qint64 next = m_pending.first().when.toMSecsSinceEpoch();
    for (const PendingNotification &n : std::as_const(m_pending))
        next = std::min(next, n.when.toMSecsSinceEpoch());
    const qint64 wait = std::clamp<qint64>(next - Clock::nowMs(), 0, kMaxWaitMs);
    m_timer.start(static_cast<int>(wait));
}

void LocalNotifications::setPresenter(NotificationPresenter presenter)
{
    m_presenter = presenter ? std::move(presenter) : NotificationPresenter(&LocalNotifications::showOnSessionBus);
}

bool LocalNotifications::showOnSessionBus(const PendingNotification &notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Zelvo512") << uint(0) << QString() << notification.title << notification.body
         << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("zelvo512")}} << int(-1);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void LocalNotifications::reset()
{
    m_timer.stop();
    m_pending.clear();
    m_file.clear();
    m_presenter = &LocalNotifications::showOnSessionBus;
}
