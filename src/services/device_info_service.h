#pragma once

#include "platform/desktop/device_info_source.h"
#include "platform/value.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

// Describes the computer and the application the user signs in from, and writes that description
// into the user's document ("device"). Static members only.
class DeviceInfoService {
public:
    DeviceInfoService() = delete;

    using PushTokenSource = std::function<QCoro::Task<QString>()>;

    // appVersion, deviceId, deviceModel, fcmToken, lastLogin, os, osVersion. Never fails: a source
    // that fails leaves its key empty (appVersion "1.0.0") and the others keep their answers.
    static QCoro::Task<Value> getDeviceInfo();
    // Writes the device keys one by one, so the other keys of the stored "device" map stay.
    // Never fails; a failure is logged.
    static QCoro::Task<> updateDeviceInfoInFirestore(QString userId, FirestoreService service);
    // The same write, whose failure reaches the caller (the device screen's refresh reports it).
    static QCoro::Task<> writeDeviceInfo(QString userId, FirestoreService service);

    // The sources used until the end of the run (created on first use when not set).
    static void setSource(std::shared_ptr<DeviceInfoSource> source);
    static void setPushTokenSource(PushTokenSource source);
};
