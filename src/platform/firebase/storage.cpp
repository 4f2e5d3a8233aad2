#include "storage.h"

#include "local/local_file_store.h"

#include <QDir>
#include <QUrl>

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

Storage *require(const QPointer<Storage> &storage)
{
    if (!storage)
        throw appDeleted();
    return storage.data();
}

// encodeURIComponent: only letters, digits and -_.!~*'() stay as they are.
QString encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

const QString kUrlPrefix = QStringLiteral("zelvo-storage://storage/v0/b/");

FullMetadata metadataOf(const local::StoredObject &o, const QString &bucket)
{
    FullMetadata m;
    m.bucket = bucket;
    m.fullPath = o.fullPath;
    m.name = o.fullPath.section(QLatin1Char('/'), -1);
    m.size = o.size;
    m.contentType = o.contentType;
    m.cacheControl = o.cacheControl;
    m.customMetadata = o.customMetadata;
    m.timeCreatedMs = o.timeCreatedMs;
    m.updatedMs = o.updatedMs;
    return m;
}

} // namespace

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
    return {};
}

// --- Reference ---------------------------------------------------------------------------------

Reference::Reference(Storage *storage, QString path)
    : m_storage(storage), m_path(local::LocalFileStore::normalisePath(path))
{
}

QString Reference::bucket() const { return m_storage ? m_storage->bucket() : QString(); }

Reference Reference::child(const QString &path) const
{
    return Reference(m_storage.data(), m_path + QLatin1Char('/') + path);
}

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
QCoro::Task<local::StoredObject> readable(QPointer<Storage> storage, std::shared_ptr<local::LocalFileStore> files,
                                          QString path)
{
    const QString uid = require(storage)->app()->currentUserId();
    if (uid.isEmpty())
        throw signedOut();
    // A landlord's backups hold all their records: only they may see them.
    if (path.startsWith(QStringLiteral("backups/")) && path.section(QLatin1Char('/'), 1, 1) != uid)
        throw FirebaseStorageException(QStringLiteral("permission-denied"),
                                       QStringLiteral("The signed-in user may not read '%1'.").arg(path));
    const auto object = files->stat(path);
    if (!object)
        throw notFound();
    co_return *object;
}
} // namespace

QCoro::Task<QString> Reference::getDownloadURL() const
{
    return [](QPointer<Storage> storage, QString path) -> QCoro::Task<QString> {
        const local::StoredObject o = co_await readable(storage, require(storage)->m_files, path);
        co_return require(storage)->downloadUrl(o.fullPath, o.downloadToken);
    }(m_storage, m_path);
}

QCoro::Task<FullMetadata> Reference::getMetadata() const
{
    return [](QPointer<Storage> storage, QString path) -> QCoro::Task<FullMetadata> {
        const local::StoredObject o = co_await readable(storage, require(storage)->m_files, path);
        co_return metadataOf(o, require(storage)->bucket());
    }(m_storage, m_path);
}

QCoro::Task<void> Reference::deleteObject() const { return Storage::remove(m_storage, m_path); }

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

Storage::Storage(App *app)
    : m_app(app),
      m_files(std::make_shared<local::LocalFileStore>(QDir(app->dataDir()).absoluteFilePath(QStringLiteral("storage")))),
      m_policy(&Storage::ownPathsOnly)
{
}

Storage::~Storage() = default;

QString Storage::bucket() const
{
    const QString b = m_app->options().storageBucket;
    return b.isEmpty() ? QStringLiteral("local") : b;
}

QCoro::Task<bool> Storage::ownPathsOnly(QString uid, QString objectPath)
{
    const QStringList parts = objectPath.split(QLatin1Char('/'));
    if (uid.isEmpty() || parts.size() < 2)
        co_return false;
    if (parts.size() == 2) // "profile_photos/<uid>.jpg"
        co_return parts[1] == uid || parts[1].startsWith(uid + QLatin1Char('.'));
    co_return parts[1] == uid;
}

QString Storage::downloadUrl(const QString &path, const QString &token) const
{
    return kUrlPrefix + encodeComponent(bucket()) + QStringLiteral("/o/") + encodeComponent(path) +
           QStringLiteral("?alt=media&token=") + token;
}

bool Storage::isDownloadUrl(const QString &url) { return url.startsWith(kUrlPrefix); }

QString Storage::localFileForDownloadUrl(const QString &url) const
{
    if (!isDownloadUrl(url))
        return {};
    const QString rest = url.mid(kUrlPrefix.size());
    const int objectAt = rest.indexOf(QStringLiteral("/o/"));
    const int queryAt = rest.indexOf(QLatin1Char('?'));
    if (objectAt < 0 || queryAt < objectAt)
        return {};
    if (QUrl::fromPercentEncoding(rest.left(objectAt).toUtf8()) != bucket())
        return {};
    const QString path = QUrl::fromPercentEncoding(rest.mid(objectAt + 3, queryAt - objectAt - 3).toUtf8());
    QString token;
    for (const QString &pair : rest.mid(queryAt + 1).split(QLatin1Char('&')))
        if (pair.startsWith(QStringLiteral("token=")))
            token = QUrl::fromPercentEncoding(pair.mid(6).toUtf8());
    try {
        const auto object = m_files->stat(path);
        if (!object || token.isEmpty() || object->downloadToken != token)
            return {};
        return m_files->objectFile(path);
    } catch (const FirebaseStorageException &) {
        return {}; // a name no object can have
    }
}

QCoro::Task<void> Storage::authorizeWrite(QPointer<Storage> storage, QString path)
{
    const QString uid = require(storage)->m_app->currentUserId();
    if (uid.isEmpty())
        throw signedOut();
    const AccessPolicy policy = require(storage)->m_policy;
    const bool allowed = co_await policy(uid, path);
    if (!allowed)
        throw FirebaseStorageException(QStringLiteral("permission-denied"),
                                       QStringLiteral("The signed-in user may not write or delete '%1'.").arg(path));
    if (require(storage)->m_app->currentUserId() != uid)
        throw signedOut(); // signed out or switched while the policy was asked
}

QCoro::Task<TaskSnapshot> Storage::upload(QPointer<Storage> storage, QString path, std::optional<QString> localFile,
                                          QByteArray bytes, SettableMetadata metadata)
{
    const auto files = require(storage)->m_files;
    if (path.isEmpty())
        throw FirebaseStorageException(QStringLiteral("invalid-root-operation"),
                                       QStringLiteral("The operation cannot be performed on the root reference."));
    co_await authorizeWrite(storage, path);
    const local::StoredObject o =
        localFile ? files->putFile(path, *localFile, metadata.contentType, metadata.cacheControl, metadata.customMetadata)
                  : files->putBytes(path, bytes, metadata.contentType, metadata.cacheControl, metadata.customMetadata);
    Storage *s = require(storage);
    TaskSnapshot snapshot;
    snapshot.state = TaskState::success;
    snapshot.bytesTransferred = snapshot.totalBytes = o.size;
    snapshot.metadata = metadataOf(o, s->bucket());
    snapshot.ref = s->ref(path);
    co_return snapshot;
}

QCoro::Task<void> Storage::remove(QPointer<Storage> storage, QString path)
{
    const auto files = require(storage)->m_files;
    if (path.isEmpty())
        throw FirebaseStorageException(QStringLiteral("invalid-root-operation"),
                                       QStringLiteral("The operation cannot be performed on the root reference."));
    co_await authorizeWrite(storage, path);
    if (!files->remove(path))
        throw notFound();
}

} // namespace fb
