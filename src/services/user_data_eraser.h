#pragma once

#include "services/firestore_service.h"
#include "services/storage_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Removes what a landlord has stored before their account goes: every record of theirs in the
// owner collections with the files those records name, every file they uploaded (photos under a
// temporary id included, whatever record they were meant for), their bug reports, their profile
// photos, the image cache's thumbnails and the exports made for them in this run.
//
// Each record's files go before the record, so a run that stops part-way (the first failure is
// raised) leaves every remaining file still named by a remaining record, and a second run finishes
// the work. A file already missing counts as removed. Payments, leases, tenants and properties are
// deleted as the landlord would delete them, one transaction each with its counters, so that at
// every moment the records left agree (no occupied property without its active lease).
class UserDataEraser {
public:
    UserDataEraser(FirestoreService firestore, StorageService storage);

    QCoro::Task<> eraseRecordsAndFiles(QString uid);

    // The collections erased, in order, with the field that names the owner.
    static const std::vector<std::pair<QString, QString>> &ownedCollections();
    // The objects a record of `collection` names that belong to it: property photos under
    // "properties/<id>/" or a temporary id's folder, the tenant's photo (under its id or a
    // temporary one), a vault file under "documents/<uid>/<id>/", a backup under "backups/<uid>/".
    // Paths that point elsewhere are never touched.
    static QStringList filesOf(const QString &collection, const QString &id, const Value &fields, const QString &uid);

    // An account deletion that has begun and not ended is kept in the data folder until the account
    // is gone, so that an interrupted one is finished before that account is shown again.
    static void markPending(const QString &uid);
    // The field of the user document that says the same for the account's other machines.
    static constexpr const char *kPendingField = "accountDeletionPending";
    static bool isPending(const QString &uid);
    static void clearPending(const QString &uid);
    // Sets that field; a failure is logged (the deletion goes on, this machine knows).
    static QCoro::Task<> markPendingInUserDocument(FirestoreService firestore, QString uid);

private:
    // `uploadedOnly`: removed only when `uid` uploaded it.
    QCoro::Task<> removeObject(QString path, QString uid, bool uploadedOnly);
    QCoro::Task<> removeRecord(QString collection, fb::DocumentSnapshot doc, QString uid);
    // Every object under `folder` that `uid` uploaded, or every one when the folder is theirs.
    QCoro::Task<> removeUploads(QString folder, QString uid, bool wholeFolder);

    FirestoreService m_firestore;
    StorageService m_storage;
};

// Finishes the deletion of `uid`'s account when one was interrupted: its records and files, its user
// document, then the account itself; where the account cannot go without a fresh sign-in, it is
// signed out, and the next sign-in ends the work. True when there was such a deletion (the account
// is then not to be shown).
QCoro::Task<bool> finishInterruptedDeletion(QString uid);
