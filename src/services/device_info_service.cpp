/*
 * Gathers facts about the computer and the application into one object and writes them into the
 * user's document. Two static slots hold the device source and the push token source; they are
 * looked up anew on each call, so a replacement takes effect from the next call. getDeviceInfo()
 * turns failing sources into fallbacks, writeDeviceInfo() builds the field changes from its
 * answer, and updateDeviceInfoInFirestore() wraps that write to log its failure.
 */
#include "device_info_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"

namespace {

std::shared_ptr<DeviceInfoSource> &sourceSlot()
{
    static std::shared_ptr<DeviceInfoSource> source;
    return source;
}

DeviceInfoService::PushTokenSource &tokenSlot()
{
    static DeviceInfoService::PushTokenSource source;
    return source;
}

// The caller gets its own share of the source, so a setSource() during a running call does not
// destroy the object in use.
std::shared_ptr<DeviceInfoSource> source()
{
    if (!sourceSlot())
        sourceSlot() = std::make_shared<DeviceInfoSource>();
    return sourceSlot();
}

// The device is taken by value so that the coroutine frame keeps it alive until the token arrives.
QCoro::Task<QString> sourcePushToken(std::shared_ptr<DeviceInfoSource> device)
{
    const QString token = co_await device->getPushToken();
    co_return token;
}

// Call it from inside a catch block only: elsewhere std::current_exception() holds nothing to
// describe.
void logFailure(const QString &prefix) { logLine(prefix + errorText(std::current_exception())); }

// One source's answer, or `fallback` (logged) when it fails.
template <class F>
QString guarded(F read, const QString &fallback)
{
    // This covers plain calls only. A coroutine's failure appears at its co_await, which is why
    // the token is read in a try block of its own.
    try {
        return read();
    } catch (...) {
        logFailure(QStringLiteral("❌ Error getting device info: "));
        return fallback;
    }
}

QString textOr(const Value &map, const char *key, const QString &fallback)
{
    return map.contains(key) && map[key].is_string() ? value::toQString(map[key]) : fallback;
}

} // namespace

void DeviceInfoService::setSource(std::shared_ptr<DeviceInfoSource> source) { sourceSlot() = std::move(source); }
void DeviceInfoService::setPushTokenSource(PushTokenSource source) { tokenSlot() = std::move(source); }

QCoro::Task<Value> DeviceInfoService::getDeviceInfo()
{
    const std::shared_ptr<DeviceInfoSource> device = source();
    // The part from the first plus sign on is cut off: "2.3.1+45" becomes "2.3.1".
    const QString appVersion = guarded([] { return DeviceInfoSource::appVersion().section(QLatin1Char('+'), 0, 0); },
                                       QStringLiteral("1.0.0"));
    QString token;
    try {
        // The copy keeps the function object, and whatever it captured, alive across the await
        // even if the slot is replaced meanwhile.
        const PushTokenSource tokens = tokenSlot();
        if (tokens)
            token = co_await tokens();
        else
            token = co_await sourcePushToken(device);
    } catch (...) {
        // The desktop has no push messaging: the token stays empty, the rest is still read.
        logFailure(QStringLiteral("❌ Error getting device info: "));
    }
    Value info = Value::object();
    info["appVersion"] = appVersion.toStdString();
    info["deviceId"] = guarded([&] { return device->deviceId(); }, QString()).toStdString();
    info["deviceModel"] = guarded([&] { return device->computerName(); }, QString()).toStdString();
    info["fcmToken"] = token.toStdString();
    info["lastLogin"] = Clock::nowSeconds();
    info["os"] = guarded([&] { return device->osName(); }, QString()).toStdString();
    info["osVersion"] = guarded([&] { return device->osVersion(); }, QString()).toStdString();
    co_return info;
}

QCoro::Task<> DeviceInfoService::updateDeviceInfoInFirestore(QString userId, FirestoreService service)
{
    try {
        co_await writeDeviceInfo(std::move(userId), service);
    } catch (...) {
        logFailure(QStringLiteral("❌ Error updating device info: "));
    }
}

QCoro::Task<> DeviceInfoService::writeDeviceInfo(QString userId, FirestoreService service)
{
    const Value info = co_await getDeviceInfo();
    const qint64 now = Clock::nowSeconds();
    Value changes = Value::object();
    changes["device.appVersion"] = textOr(info, "appVersion", QStringLiteral("1.0.0")).toStdString();
    changes["device.deviceId"] = textOr(info, "deviceId", {}).toStdString();
    changes["device.deviceModel"] = textOr(info, "deviceModel", {}).toStdString();
    changes["device.fcmToken"] = textOr(info, "fcmToken", {}).toStdString();
    // A missing or non-integer login time is replaced by the same second that goes into updatedAt.
    changes["device.lastLogin"] = info.contains("lastLogin") && info["lastLogin"].is_number_integer()
                                      ? info["lastLogin"]
                                      : Value(now);
    changes["device.os"] = textOr(info, "os", {}).toStdString();
    changes["device.osVersion"] = textOr(info, "osVersion", {}).toStdString();
    changes["updatedAt"] = now;
    co_await service.updateUserDocument(userId, changes);
}
