/*
 * Erases a user's cloud records and stored files, and keeps a local marker while a deletion is
 * under way. eraseRecordsAndFiles queries the owned collections one after another: for each
 * record, filesOf derives the object paths, removeObject deletes those objects and removeRecord
 * deletes the record. removeUploads then sweeps for leftovers, and the profile photos and local
 * copies go last. finishInterruptedDeletion repeats that run for a uid whose marker file exists,
 * and clears the marker only once the account is deleted.
 */
#include "user_data_eraser.h"

#include "platform/desktop/image_cache.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/durable_file.h"
#include "platform/exception.h"
#include "platform/firebase/auth.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/record_text.h"
#include "services/app_preferences.h"
#include "services/notification_service.h"
#include "services/profile_photo_storage.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

// The object path of a download URL: its percent-encoded segment after "/o/".
QString objectPathOf(const QString &downloadUrl)
{
    // The query goes first, so an "/o/" inside it cannot be taken for the path's start.
    // ".../o/tenant_photos%2Ft1.jpg?alt=media" gives "tenant_photos/t1.jpg"; a text without "/o/"
    // gives an empty path, which filesOf's checks on its parts refuse.
    const QString withoutQuery = downloadUrl.section(QLatin1Char('?'), 0, 0);
    const int at = withoutQuery.lastIndexOf(QStringLiteral("/o/"));
    return at < 0 ? QString() : QUrl::fromPercentEncoding(withoutQuery.mid(at + 3).toUtf8());
}

// One plain segment: no separator, no "." or "..".
bool isPlainName(const QString &name)
{
    // Names are checked after percent-decoding, when a hidden "%2F" has become a real slash. An
    // empty name fails too, which keeps a folder path from ending at its parent.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The record's own id, or a temporary one its photos were uploaded under before it existed.
bool isRecordsUploadId(const QString &segment, const QString &id)
{
    // The record's id needs no second check here, since filesOf has tested it before calling.
    return segment == id || (StorageService::isTemporaryUploadId(segment) && isPlainName(segment));
}

// Looks at the second segment as it stands, so for a tenant photo that includes the ".jpg". A path
// without a slash is not temporary.
bool isTemporaryPath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.size() >= 2 && StorageService::isTemporaryUploadId(parts[1]);
}

// Rethrows the stored exception to recover its type; the pointer must not be null. Anything but a
// storage exception gives an empty code, which matches none of the codes removeObject tolerates.
QString codeOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const fb::FirebaseStorageException &e) {
        return e.code();
    } catch (...) {
    }
    return {};
}

// Empty when there is no default app; pendingFile hands that on as "no marker possible".
QString pendingFolder()
{
    fb::App *app = fb::App::defaultApp();
    return app ? QDir(app->dataDir()).absoluteFilePath(QStringLiteral("pending_deletions")) : QString();
}

// One marker per account, named by the uid itself, so a uid that is not a plain name gets no file
// rather than a path outside the folder.
QString pendingFile(const QString &uid)
{
    const QString folder = pendingFolder();
    return folder.isEmpty() || !isPlainName(uid) ? QString() : QDir(folder).absoluteFilePath(uid);
}

} // namespace

UserDataEraser::UserDataEraser(FirestoreService firestore, StorageService storage)
    : m_firestore(std::move(firestore)), m_storage(std::move(storage))
{
}

const std::vector<std::pair<QString, QString>> &UserDataEraser::ownedCollections()
{
    // Built at the first call and kept for the whole run, so the reference stays valid while the
    // erasing coroutine is suspended between records.
    static const std::vector<std::pair<QString, QString>> collections = {
        {QStringLiteral("payments"), QStringLiteral("ownerId")},
        {QStringLiteral("contracts"), QStringLiteral("ownerId")},
        {QStringLiteral("tenants"), QStringLiteral("ownerId")},
        {QStringLiteral("properties"), QStringLiteral("ownerId")},
        {QStringLiteral("documents"), QStringLiteral("ownerId")},
        {QStringLiteral("notifications"), QStringLiteral("userId")},
        {QStringLiteral("backups"), QStringLiteral("uid")},
        {QStringLiteral("bug_reports"), QStringLiteral("userId")},
    };
    return collections;
}

QStringList UserDataEraser::filesOf(const QString &collection, const QString &id, const Value &fields,
                                    const QString &uid)
{
    QStringList out;
    // Both ids become path segments below. With an unusable one no file is named, though the
    // caller still removes the record.
    if (!isPlainName(id) || !isPlainName(uid))
        return out;
    if (collection == QLatin1String("properties")) {
        // The fields stay at their default value when the record could not be read, so the type is
        // tested before the lookup.
        if (fields.is_object() && fields.contains("images") && fields["images"].is_array())
            for (const Value &image : fields["images"]) {
                if (!image.is_string())
                    continue;
                // For record p1, "properties/p1/a.jpg" is accepted while "properties/p2/a.jpg" and
                // "properties/p1/x/a.jpg" are refused: the record's text alone must not lead to
                // another record's files.
                const QStringList parts = objectPathOf(value::toQString(image)).split(QLatin1Char('/'));
                if (parts.size() == 3 && parts[0] == QLatin1String("properties") && isRecordsUploadId(parts[1], id) &&
                    isPlainName(parts[2]))
                    out << parts.join(QLatin1Char('/'));
            }
    } else if (collection == QLatin1String("tenants")) {
        // Listed without looking at the URL, since a missing object does no harm in removeObject.
        out << QStringLiteral("tenant_photos/") + id + QStringLiteral(".jpg");
        // The URL adds a path only if it differs from the one above, as with a photo still under a
        // temporary id. chopped(4) takes off ".jpg" to leave the bare id.
        const QStringList parts = objectPathOf(value::textOf(fields, "profilePhotoUrl")).split(QLatin1Char('/'));
        if (parts.size() == 2 && parts[0] == QLatin1String("tenant_photos") && parts[1].endsWith(QLatin1String(".jpg")) &&
            isRecordsUploadId(parts[1].chopped(4), id) && !out.contains(parts.join(QLatin1Char('/'))))
            out << parts.join(QLatin1Char('/'));
    } else if (collection == QLatin1String("documents")) {
        // Owner and record are both fixed by the prefix, and what follows must be a single
        // segment.
        const QString prefix = QStringLiteral("documents/") + uid + QLatin1Char('/') + id + QLatin1Char('/');
        const QString path = objectPathOf(value::textOf(fields, "url"));
        if (path.startsWith(prefix) && isPlainName(path.mid(prefix.size())))
            out << path;
    } else if (collection == QLatin1String("backups")) {
        // A backup record holds a bare file name instead of a URL, so the path is built from the
        // uid.
        const QString fileName = value::textOf(fields, "fileName");
        if (isPlainName(fileName))
            out << QStringLiteral("backups/") + uid + QLatin1Char('/') + fileName;
    }
    return out;
}

QCoro::Task<> UserDataEraser::removeObject(QString path, QString uid, bool uploadedOnly)
{
    std::exception_ptr failure;
    try {
        const fb::Reference ref = m_storage.storage()->ref(path);
        // Where no record of the user holds the object, it is theirs only by its uploader: an
        // administrator (who may write anywhere) must not take another's photo.
        if (uploadedOnly) {
            // A failed metadata read lands in the same handler as a failed deletion, so a missing
            // object ends quietly on either route.
            const fb::FullMetadata metadata = co_await ref.getMetadata();
            if (metadata.customMetadata.value(QString::fromLatin1(StorageService::kUploaderKey)) != uid)
                co_return;
        }
        co_await ref.deleteObject();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const QString code = codeOf(failure);
    // Gone already, or not the user's to remove.
    if (code == QLatin1String("object-not-found") || code == QLatin1String("permission-denied"))
        co_return;
    // Other failures, such as a lost connection, reach the caller and stop the run before the
    // record naming this file is removed.
    std::rethrow_exception(failure);
}

// Four collections go through the service's own deletions; the others have their document removed
// directly. Whatever the first attempt throws, the document is then removed directly.
QCoro::Task<> UserDataEraser::removeRecord(QString collection, fb::DocumentSnapshot doc, QString uid)
{
    const QString id = doc.id();
    std::exception_ptr failure;
    try {
        if (collection == QLatin1String("payments"))
            co_await m_firestore.deletePayment(id, uid);
        else if (collection == QLatin1String("contracts"))
            co_await m_firestore.deleteContract(id, uid);
        else if (collection == QLatin1String("tenants"))
            co_await m_firestore.deleteTenant(id, uid);
        else if (collection == QLatin1String("properties"))
            co_await m_firestore.deleteProperty(id, uid);
        else
            co_await doc.reference().remove();
        co_return;
    } catch (...) {
        // Kept for use after the handler, because C++ does not allow co_await inside a catch
        // block.
        failure = std::current_exception();
    }
    // A record the landlord's own deletion refuses (damaged, missing its links) still goes.
    logLine(QStringLiteral("⚠️ UserDataEraser: ") + collection + QLatin1Char('/') + id + QStringLiteral(": ") +
            errorText(failure));
    // For the collections without a deletion of their own this is a second try of the same call. A
    // failure here is not caught and ends the run.
    co_await doc.reference().remove();
}

QCoro::Task<> UserDataEraser::removeUploads(QString folder, QString uid, bool wholeFolder)
{
    // A queue of folders instead of recursion: listing "properties" may yield "properties/p1",
    // which is appended and listed on a later pass.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const fb::Reference ref = m_storage.storage()->ref(pending.takeFirst());
        fb::ListResult listed;
        try {
            listed = co_await ref.listAll();
        } catch (...) {
            // Files named by records are gone already; this sweep is for what no record names.
            logLine(QStringLiteral("⚠️ UserDataEraser: cannot list ") + ref.fullPath() + QStringLiteral(": ") +
                    errorText(std::current_exception()));
            // Only this folder and what lies below it are skipped; the folders already queued are
            // still visited.
            continue;
        }
        // In a shared folder each object's uploader is checked first, at the cost of a metadata
        // read per object. A removal failure is not caught here, unlike a listing failure.
        for (const fb::Reference &item : listed.items)
            co_await removeObject(item.fullPath(), uid, !wholeFolder);
        for (const fb::Reference &sub : listed.prefixes)
            pending << sub.fullPath();
    }
}

QCoro::Task<> UserDataEraser::eraseRecordsAndFiles(QString uid)
{
    fb::Firestore *store = m_firestore.firestore();
    for (const auto &[collection, ownerField] : ownedCollections()) {
        const fb::Query query = store->collection(collection).where(ownerField, fb::Op::isEqualTo, value::fromString(uid));
        const fb::QuerySnapshot snapshot = co_await query.get();
        // The snapshot is complete before the first removal, so deleting records does not disturb
        // the loop.
        for (const fb::DocumentSnapshot &doc : snapshot.docs()) {
            Value fields;
            try {
                fields = doc.data();
            } catch (...) {
                // A damaged record still goes; only the files it would name cannot be told.
                logLine(QStringLiteral("⚠️ UserDataEraser: unreadable ") + collection + QLatin1Char('/') + doc.id());
            }
            const QStringList paths = filesOf(collection, doc.id(), fields, uid);
            // A temporary id does not tie a file to this record, so such a file must also have
            // been uploaded by the user. Other paths already carry the record's id or the uid.
            for (const QString &path : paths)
                co_await removeObject(path, uid, isTemporaryPath(path));
            co_await removeRecord(collection, doc, uid);
        }
    }
    // What the user uploaded that no record names (any more): photos under temporary ids or of
    // records gone, files of their own folders.
    if (isPlainName(uid)) {
        // The first two folders are shared by all users, hence false; the last two belong to this
        // uid. With an empty uid "documents/" would be swept whole without any uploader check,
        // which the test above prevents.
        co_await removeUploads(QStringLiteral("tenant_photos"), uid, false);
        co_await removeUploads(QStringLiteral("properties"), uid, false);
        co_await removeUploads(QStringLiteral("documents/") + uid, uid, true);
        co_await removeUploads(QStringLiteral("backups/") + uid, uid, true);
    }
    // These paths are derived from the uid, so no uploader check is asked for, and a user without
    // a photo passes through as "object-not-found".
    const QStringList photos{profile_photos::path(uid), profile_photos::pendingPath(uid)};
    for (const QString &path : photos)
        co_await removeObject(path, uid, false);
    clearStoredImageCache();
    // The exports made this run (names, e-mails, addresses); an earlier run's went at start.
    deleteExportWorkFoldersOf(uid);
}

void UserDataEraser::markPending(const QString &uid)
{
    const QString file = pendingFile(uid);
    if (file.isEmpty() || !private_files::makeFolder(pendingFolder()))
        return;
    // The content is empty because isPending looks only at the file's existence. write returns an
    // error text, empty on success.
    if (const QString failure = durable_file::write(file, {}, private_files::kFile); !failure.isEmpty())
        logLine(QStringLiteral("⚠️ UserDataEraser: the deletion could not be marked: ") + failure);
}

bool UserDataEraser::isPending(const QString &uid)
{
    const QString file = pendingFile(uid);
    return !file.isEmpty() && QFile::exists(file);
}

void UserDataEraser::clearPending(const QString &uid)
{
    // The marker is looked up the same way as when it was written, so the uid must be the same
    // text. The result of the removal is ignored.
    const QString file = pendingFile(uid);
    if (!file.isEmpty())
        (void)durable_file::remove(file);
}

QCoro::Task<> UserDataEraser::markPendingInUserDocument(FirestoreService firestore, QString uid)
{
    try {
        Value mark = Value::object();
        mark[kPendingField] = true;
        const fb::DocumentReference ref = firestore.firestore()->collection(QStringLiteral("users")).doc(uid);
        // Read first so that an absent user document is left absent and no update is attempted on
        // it.
        const fb::DocumentSnapshot user = co_await ref.get();
        if (user.exists())
            co_await ref.update(mark);
    } catch (...) {
        logLine(QStringLiteral("⚠️ UserDataEraser: the deletion could not be noted in the user document: ") +
                errorText(std::current_exception()));
    }
}

QCoro::Task<bool> finishInterruptedDeletion(QString uid)
{
    // Without a marker nothing is touched, and the caller may show the account.
    if (uid.isEmpty() || !UserDataEraser::isPending(uid))
        co_return false;
    logLine(QStringLiteral("ℹ️ UserDataEraser: finishing the interrupted deletion of ") + uid);
    fb::Auth *auth = fb::Auth::instanceFor(fb::App::defaultApp());
    FirestoreService firestore;
    std::exception_ptr failure;
    try {
        UserDataEraser eraser(firestore, StorageService());
        // The order matters: the records are erased first, then the user's data, then the account.
        // The marker is cleared only after deleteUser succeeds, so a failure up to there leaves it
        // for the next call to start again.
        co_await eraser.eraseRecordsAndFiles(uid);
        co_await firestore.deleteAllUserData(uid);
        co_await auth->deleteUser();
        UserDataEraser::clearPending(uid);
        // From here on the marker is gone; a failure in these local steps is logged below but does
        // not bring the deletion back.
        co_await NotificationService::cancelAllNotificationsOf(uid);
        AppPreferences preferences;
        co_await preferences.setFirstLaunchCompleted(false);
        co_await preferences.logout();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The account itself needs a fresh sign-in to go (or the store failed): it stays out of
        // sight until then.
        logLine(QStringLiteral("⚠️ UserDataEraser: the deletion of ") + uid + QStringLiteral(" is not finished: ") +
                errorText(failure));
        try {
            // Another user who is signed in by now keeps their session.
            if (auth->currentUser() && auth->currentUser()->uid == uid)
                co_await auth->signOut();
        } catch (...) {
            logLine(QStringLiteral("❌ UserDataEraser: sign-out failed: ") + errorText(std::current_exception()));
        }
    }
    // True after a failure as well.
    co_return true;
}
