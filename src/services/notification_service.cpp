#include "notification_service.h"

namespace {
bool g_initialized = false;

struct TimezoneDatabase {
    bool loaded = false;
    QList<QByteArray> ids;
    QTimeZone local;
};
TimezoneDatabase &timezones()
{
    static TimezoneDatabase db;
    return db;
}
} // namespace

QCoro::Task<> NotificationService::initialize()
{
    g_initialized = true;
    co_return;
}

bool NotificationService::isInitialized() { return g_initialized; }

QCoro::Task<bool> NotificationService::requestPermission() { co_return true; }

void PaymentNotificationService::initializeTimezones()
{
    TimezoneDatabase &db = timezones();
    if (db.loaded)
        return;
    db.ids = QTimeZone::availableTimeZoneIds();
    db.local = QTimeZone(QByteArrayLiteral("Europe/Paris"));
    db.loaded = true;
}

bool PaymentNotificationService::timezonesInitialized() { return timezones().loaded; }

QList<QByteArray> PaymentNotificationService::timezoneIds() { return timezones().ids; }

QTimeZone PaymentNotificationService::localZone() { return timezones().local; }
