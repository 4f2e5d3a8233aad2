#pragma once

#include "services/firestore_service.h"
#include "services/storage_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Removes what a landlord has stored before their account goes: every record of theirs in the
// owner collections with the files those records name, their bug reports, and their profile photos.
//
// Each record's files go before the record, so a run that stops part-way (the first failure is
// raised) leaves every remaining file still named by a remaining record, and a second run finishes
// the work. A file already missing counts as removed.
class UserDataEraser {
public:
    UserDataEraser(FirestoreService firestore, StorageService storage);

    QCoro::Task<> eraseRecordsAndFiles(QString uid);

    // The collections erased, in order, with the field that names the owner.
    static const std::vector<std::pair<QString, QString>> &ownedCollections();
    // The objects a record of `collection` names that belong to it: property photos under
    // "properties/<id>/", the tenant's photo, a vault file under "documents/<uid>/<id>/", a backup
    // under "backups/<uid>/". Paths that point elsewhere are never touched.
    static QStringList filesOf(const QString &collection, const QString &id, const Value &fields, const QString &uid);

private:
    QCoro::Task<> removeObject(QString path);

    FirestoreService m_firestore;
    StorageService m_storage;
};
