#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class StorageService;

// Where the profile photos live. A photo picked in the profile editor waits beside the profile
// photo ("<uid>.pending.jpg") and replaces it only when the profile is saved.
namespace profile_photos {

QString path(const QString &userId);
QString pendingPath(const QString &userId);
// Fails as StorageService::uploadProfilePhoto does.
QCoro::Task<QString> uploadPending(StorageService &service, QString file, QString userId);
// Never fails; a failure is logged.
QCoro::Task<> deletePending(StorageService &service, QString userId);

} // namespace profile_photos
