/*
 * Runs uploads, reads, deletions and listings of stored objects as coroutines on a backend that is
 * either a folder on this machine or the cloud's file store, chosen when the Storage is built. A
 * Reference holds only a guarded pointer and a path, and hands its work to static Storage
 * coroutines that take their arguments by value. Uploads, deletions and reads by path pass through
 * `authorize` before they touch the backend, while listings filter what the backend returned. The
 * Storage may be destroyed during any await, so it is looked up again afterwards, and a shared
 * copy of the backend keeps a running request alive.
 */
#include "storage.h"

#include "cloud/cloud_file_store.h"
#include "file_store_backend.h"
#include "local/embedded_file_backend.h"

#include <QDir>

namespace fb {

namespace {

QString storageText(const QString &code, const QString &message)
{
    return QStringLiteral("[firebase_storage/") + code + QStringLiteral("] ") + message;
}

FirebaseStorageException appDeleted()
{
    return FirebaseStorageException(QStringLiteral("app-deleted"),
                                    QStringLiteral("The app was deleted while the operation ran."));
}

FirebaseStorageException notFound()
{
    return FirebaseStorageException(QStringLiteral("object-not-found"),
                                    QStringLiteral("No object exists at the desired reference."));
}

FirebaseStorageException signedOut()
{
    return FirebaseStorageException(QStringLiteral("unauthorized"),
                                    QStringLiteral("User is not signed in, so not authorized to perform the desired "
                                                   "action."));
}

// Call this again after a co_await instead of keeping the raw pointer: the Storage can go away
// while the coroutine is suspended, and the guarded pointer then reads null and ends the operation
// with "app-deleted".
Storage *require(const QPointer<Storage> &storage)
{
    if (!storage)
        throw appDeleted();
    return storage.data();
}

} // namespace

// The base class is initialised before `m_code`, so `code` is still whole when the text is built
// and is moved from only afterwards. Code "no-app" with message "M" gives
// "[firebase_storage/no-app] M".
FirebaseStorageException::FirebaseStorageException(QString code, QString message)
    : Exception(message, storageText(code, message).toStdString()), m_code(std::move(code))
{
}

QString FirebaseStorageException::toString() const { return storageText(m_code, message()); }

QString taskStateName(TaskState state)
{
    switch (state) {
    case TaskState::running:
        return QStringLiteral("running");
    case TaskState::paused:
        return QStringLiteral("paused");
    case TaskState::success:
        return QStringLiteral("success");
    case TaskState::canceled:
        return QStringLiteral("canceled");
    case TaskState::error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can point out a state added without a name.
    return {};
}

// --- Reference ---------------------------------------------------------------------------------

Reference::Reference(Storage *storage, QString path)
    : m_storage(storage), m_path(local::LocalFileStore::normalisePath(path))
{
}

// Empty once the Storage is gone; unlike the operations, the plain accessors of a Reference do not
// throw for that.
QString Reference::bucket() const { return m_storage ? m_storage->bucket() : QString(); }

// On the root the joined text begins with "/", as in "/documents"; the constructor's normalising
// drops that empty segment and leaves "documents".
Reference Reference::child(const QString &path) const
{
    return Reference(m_storage.data(), m_path + QLatin1Char('/') + path);
}

// "documents/u1/d1" gives "documents/u1", and "documents" gives the root, whose path is empty. The
// root has no "/" either, so it is its own parent and a loop climbing upwards must stop on an
// empty path.
Reference Reference::parent() const
{
    return Reference(m_storage.data(), m_path.contains(QLatin1Char('/')) ? m_path.section(QLatin1Char('/'), 0, -2)
                                                                          : QString());
}

QCoro::Task<TaskSnapshot> Reference::putFile(QString localFile, SettableMetadata metadata) const
{
    return Storage::upload(m_storage, m_path, std::move(localFile), {}, std::move(metadata));
}

QCoro::Task<TaskSnapshot> Reference::putData(QByteArray bytes, SettableMetadata metadata) const
{
    return Storage::upload(m_storage, m_path, std::nullopt, std::move(bytes), std::move(metadata));
}

QCoro::Task<TaskSnapshot> Reference::putString(QString text, SettableMetadata metadata) const
{
    return Storage::upload(m_storage, m_path, std::nullopt, text.toUtf8(), std::move(metadata));
}

namespace {
// Asks for permission before looking the object up, so that where the policy applies a refused
// user gets "permission-denied" whether or not the object exists. Only an allowed user can see
// "object-not-found".
QCoro::Task<detail::StoredObjectInfo> readable(QPointer<Storage> storage,
                                               std::shared_ptr<detail::FileStoreBackend> backend, QString path)
{
    co_await Storage::authorize(storage, path, QStringLiteral("read"));
    QCoro::Task<std::optional<detail::StoredObjectInfo>> asking = backend->stat(path);
    const auto object = co_await std::move(asking);
    if (!object)
        throw notFound();
    co_return detail::StoredObjectInfo(*object);
}
} // namespace

QCoro::Task<QString> Reference::getDownloadURL() const
{
    // The lambda captures nothing and takes the pointer and path as parameters, which are copied
    // into the coroutine's frame. The Reference it was called on, often a temporary, may therefore
    // be gone before the task ends.
    return [](QPointer<Storage> storage, QString path) -> QCoro::Task<QString> {
        const auto backend = require(storage)->m_backend;
        QCoro::Task<detail::StoredObjectInfo> reading = readable(storage, backend, path);
        const detail::StoredObjectInfo o = co_await std::move(reading);
        // An object can exist without a token, and no URL can be formed for it; this is a
        // different failure from a missing object.
        if (o.downloadToken.isEmpty())
            throw FirebaseStorageException(QStringLiteral("no-download-url"),
                                           QStringLiteral("The given file does not have any download URLs."));
        co_return backend->downloadUrl(o.metadata.fullPath, o.downloadToken);
    }(m_storage, m_path);
}

QCoro::Task<FullMetadata> Reference::getMetadata() const
{
    return [](QPointer<Storage> storage, QString path) -> QCoro::Task<FullMetadata> {
        const auto backend = require(storage)->m_backend;
        QCoro::Task<detail::StoredObjectInfo> reading = readable(storage, backend, path);
        const detail::StoredObjectInfo o = co_await std::move(reading);
        co_return o.metadata;
    }(m_storage, m_path);
}

QCoro::Task<void> Reference::deleteObject() const { return Storage::remove(m_storage, m_path); }

QCoro::Task<ListResult> Reference::listAll() const { return Storage::list(m_storage, m_path); }

// --- Storage -----------------------------------------------------------------------------------

Storage *Storage::instanceFor(App *app)
{
    if (!app)
        app = App::defaultApp();
    if (!app)
        throw FirebaseStorageException(QStringLiteral("no-app"), QStringLiteral("No app has been initialized."));
    if (auto *existing = qobject_cast<Storage *>(app->service("storage")))
        return existing;
    auto *storage = new Storage(app);
    app->setService("storage", storage);
    return storage;
}

// `m_app` must be set before the body runs, because `bucket()` reads it. The embedded backend gets
// that name, "local" when none is configured, while the cloud backend gets the configured bucket
// unchanged.
Storage::Storage(App *app) : m_app(app), m_policy(&Storage::ownPathsOnly)
{
    const FirebaseOptions &options = app->options();
    if (options.usesEmbeddedBackend())
        m_backend = std::make_shared<local::EmbeddedFileBackend>(
            QDir(app->dataDir()).absoluteFilePath(QStringLiteral("storage")), bucket());
    else
        m_backend = std::make_shared<cloud::CloudFileStore>(options.storageBucket, options.storageEmulatorHost);
}

Storage::~Storage() = default;

QString Storage::bucket() const
{
    const QString b = m_app->options().storageBucket;
    return b.isEmpty() && m_app->options().usesEmbeddedBackend() ? QStringLiteral("local") : b;
}

void Storage::setIdTokenSource(IdTokenSource source) { m_backend->setIdTokenSource(std::move(source)); }

// With uid "u1", "documents/u1/d1/bail.pdf" passes on its second segment and
// "profile_photos/u1.jpg" on the prefix "u1.". The dot matters: without it
// "profile_photos/u10.jpg" would pass too. The file-name form counts only in paths of exactly two
// segments, and a path of one segment belongs to nobody. The first segment is not looked at.
QCoro::Task<bool> Storage::ownPathsOnly(QString uid, QString objectPath)
{
    const QStringList parts = objectPath.split(QLatin1Char('/'));
    if (uid.isEmpty() || parts.size() < 2)
        co_return false;
    if (parts.size() == 2) // "profile_photos/<uid>.jpg"
        co_return parts[1] == uid || parts[1].startsWith(uid + QLatin1Char('.'));
    co_return parts[1] == uid;
}

// Looks at the prefix only; whether the object exists and the token fits is settled by
// `localFileForDownloadUrl`.
bool Storage::isDownloadUrl(const QString &url) { return url.startsWith(local::embeddedUrlPrefix()); }

QString Storage::localFileForDownloadUrl(const QString &url) const { return m_backend->localFileForDownloadUrl(url); }

QCoro::Task<void> Storage::authorize(QPointer<Storage> storage, QString path, QString verb)
{
    const QString uid = require(storage)->m_app->currentUserId();
    if (uid.isEmpty())
        throw signedOut();
    if (!require(storage)->m_backend->enforcesAccessPolicy())
        co_return; // the cloud's own rules decide
    // A copy, so that the function and whatever it captured outlive the await even if another
    // policy is set or the Storage is destroyed meanwhile.
    const AccessPolicy policy = require(storage)->m_policy;
    const bool allowed = co_await policy(uid, path);
    if (!allowed)
        throw FirebaseStorageException(QStringLiteral("permission-denied"),
                                       QStringLiteral("The signed-in user may not %1 '%2'.").arg(verb, path));
    if (require(storage)->m_app->currentUserId() != uid)
        throw signedOut(); // signed out or switched while the policy was asked
}

// Skips `authorize` on purpose: a policy that read metadata through a Reference would be asked
// about that read in turn, and so on without end. A missing object is an empty result here, not an
// exception.
QCoro::Task<std::optional<FullMetadata>> Storage::metadataForPolicy(QPointer<Storage> storage, QString path)
{
    const auto backend = require(storage)->m_backend;
    QCoro::Task<std::optional<detail::StoredObjectInfo>> asking = backend->stat(path);
    const auto object = co_await std::move(asking);
    if (!object)
        co_return std::nullopt;
    co_return FullMetadata(object->metadata);
}

QCoro::Task<TaskSnapshot> Storage::upload(QPointer<Storage> storage, QString path, std::optional<QString> localFile,
                                          QByteArray bytes, SettableMetadata metadata)
{
    const auto backend = require(storage)->m_backend;
    // The root is refused before the policy is asked, so this error comes first even for a
    // signed-out user.
    if (path.isEmpty())
        throw FirebaseStorageException(QStringLiteral("invalid-root-operation"),
                                       QStringLiteral("The operation cannot be performed on the root reference."));
    co_await authorize(storage, path, QStringLiteral("write or delete"));
    // Done after `authorize`, which has just confirmed the user, and `insert` replaces any
    // uploader the caller supplied. On the cloud the caller's metadata goes through unchanged.
    if (require(storage)->m_backend->enforcesAccessPolicy())
        metadata.customMetadata.insert(QString::fromLatin1(kUploaderKey), require(storage)->m_app->currentUserId());
    QCoro::Task<detail::StoredObjectInfo> putting =
        backend->put(path, std::move(localFile), std::move(bytes), std::move(metadata));
    const detail::StoredObjectInfo o = co_await std::move(putting);
    // The object is already stored at this point; if the Storage went away during the put, the
    // caller still gets "app-deleted" instead of a snapshot.
    Storage *s = require(storage);
    TaskSnapshot snapshot;
    snapshot.state = TaskState::success;
    // The snapshot describes a finished upload, so both counts are the stored size: 2048 bytes
    // give 2048 of 2048.
    snapshot.bytesTransferred = snapshot.totalBytes = o.metadata.size;
    snapshot.metadata = o.metadata;
    snapshot.ref = s->ref(path);
    co_return snapshot;
}

QCoro::Task<void> Storage::remove(QPointer<Storage> storage, QString path)
{
    const auto backend = require(storage)->m_backend;
    if (path.isEmpty())
        throw FirebaseStorageException(QStringLiteral("invalid-root-operation"),
                                       QStringLiteral("The operation cannot be performed on the root reference."));
    co_await authorize(storage, path, QStringLiteral("write or delete"));
    QCoro::Task<bool> removing = backend->remove(path);
    const bool removed = co_await std::move(removing);
    if (!removed)
        throw notFound();
}

// Does not call `authorize`, since a folder may hold objects of several users: the user is checked
// at the start and the end, and the policy is asked about single objects in between.
QCoro::Task<ListResult> Storage::list(QPointer<Storage> storage, QString path)
{
    const auto backend = require(storage)->m_backend;
    const QString uid = require(storage)->m_app->currentUserId();
    if (uid.isEmpty())
        throw signedOut();
    QCoro::Task<detail::ListedPaths> listing = backend->list(path);
    const detail::ListedPaths listed = co_await std::move(listing);
    const bool filter = require(storage)->m_backend->enforcesAccessPolicy();
    // On this machine every user's objects share the folder: a name (and a folder holding a
    // temporary id) is shown only when its user may read something there.
    auto readable = [storage, uid](QString objectPath) -> QCoro::Task<bool> {
        const AccessPolicy policy = require(storage)->m_policy;
        const bool allowed = co_await policy(uid, objectPath);
        co_return allowed;
    };
    ListResult result;
    for (const QString &item : listed.items)
        if (!filter || co_await readable(item))
            result.items.append(require(storage)->ref(item));
    for (const QString &prefix : listed.prefixes) {
        bool shown = !filter;
        if (!shown) {
            // Searches level by level. For u1, "documents" leads to "documents/u1", then
            // "documents/u1/d1", where a readable file ends the search. A folder without any
            // readable object is walked to its end and left out, as is an empty one.
            QStringList pending{prefix};
            // Any readable object below the folder shows it.
            while (!shown && !pending.isEmpty()) {
                QCoro::Task<detail::ListedPaths> below = backend->list(pending.takeFirst());
                const detail::ListedPaths found = co_await std::move(below);
                for (const QString &item : found.items)
                    if ((shown = co_await readable(item)))
                        break;
                pending << found.prefixes;
            }
        }
        if (shown)
            result.prefixes.append(require(storage)->ref(prefix));
    }
    // The answers above were given for `uid`; if the user changed during the awaits, the whole
    // result is dropped.
    if (require(storage)->m_app->currentUserId() != uid)
        throw signedOut();
    co_return result;
}

} // namespace fb
