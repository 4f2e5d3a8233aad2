#pragma once

#include "app.h"
#include "platform/exception.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace fb {

namespace detail {
class FileStoreBackend;
} // namespace detail

// A file-store failure: a code such as "object-not-found" and a message.
// Its text is "[firebase_storage/<code>] <message>".
class FirebaseStorageException : public Exception {
public:
    FirebaseStorageException(QString code, QString message);
    const QString &code() const { return m_code; }
    QString toString() const override;

private:
    QString m_code;
};

// Metadata given with an upload.
struct SettableMetadata {
    QString contentType;
    QString cacheControl;
    QMap<QString, QString> customMetadata;
};

// Metadata of a stored object.
struct FullMetadata {
    QString bucket;
    QString fullPath;
    QString name;
    qint64 size = 0;
    QString contentType;
    QString cacheControl;
    QMap<QString, QString> customMetadata;
    qint64 timeCreatedMs = 0;
    qint64 updatedMs = 0;
};

enum class TaskState { running, paused, success, canceled, error };
QString taskStateName(TaskState state);

class Storage;
struct TaskSnapshot;
struct ListResult;

// A place in the store ("documents/u1/d1/bail.pdf"); cheap to copy. Paths are kept as the platform
// keeps them: "/"-separated, empty segments dropped.
class Reference {
public:
    Reference() = default;
    Reference(Storage *storage, QString path);

    QString fullPath() const { return m_path; }
    QString name() const { return m_path.section(QLatin1Char('/'), -1); }
    QString bucket() const;
    Reference child(const QString &path) const;
    Reference parent() const;

    // Writes and deletes need a signed-in user whom the store's access policy lets write the path.
    QCoro::Task<TaskSnapshot> putFile(QString localFile, SettableMetadata metadata = {}) const;
    QCoro::Task<TaskSnapshot> putData(QByteArray bytes, SettableMetadata metadata = {}) const;
    // The text is stored as UTF-8.
    QCoro::Task<TaskSnapshot> putString(QString text, SettableMetadata metadata = {}) const;
    // Reads need a signed-in user.
    QCoro::Task<QString> getDownloadURL() const;
    QCoro::Task<FullMetadata> getMetadata() const;
    QCoro::Task<void> deleteObject() const;
    // The objects directly in this folder and its sub-folders. Needs a signed-in user; on the
    // embedded store it names only what the access policy lets that user read.
    QCoro::Task<ListResult> listAll() const;

private:
    QPointer<Storage> m_storage;
    QString m_path;
};

struct ListResult {
    QList<Reference> items;
    QList<Reference> prefixes;
};

// The final state of an upload.
struct TaskSnapshot {
    TaskState state = TaskState::success;
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
    FullMetadata metadata;
    Reference ref;
};

// The file store of one App. Embedded (no cloud project configured): objects as files under
// <dataDir>/storage, download URLs of the platform's shape on our own scheme,
//   zelvo-storage://storage/v0/b/<bucket>/o/<percent-encoded object path>?alt=media&token=<token>
// which `localFileForDownloadUrl` turns back into the object's file for the image view and the URL
// launcher. With a cloud project: the cloud's file store (or its emulator), whose download URLs are
// web addresses, and whose own rules decide who may read and write.
class Storage : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kUrlScheme = "zelvo-storage";
    // The custom metadata key that names the account that uploaded an object: on the embedded
    // store always the signed-in user, whatever the upload said, as the cloud's rules require.
    static constexpr const char *kUploaderKey = "uploadedBy";

    // Who may read, write or delete an object path; the signed-in user's id is never empty here.
    using AccessPolicy = std::function<QCoro::Task<bool>(QString uid, QString objectPath)>;
    // The policy until another is set: a user writes only paths whose second segment is their id
    // ("documents/<uid>/…", "backups/<uid>/…", "profile_photos/<uid>.jpg").
    static QCoro::Task<bool> ownPathsOnly(QString uid, QString objectPath);

    // The signed-in user's ID token, which the cloud's file store wants with every request.
    using IdTokenSource = std::function<QCoro::Task<QString>()>;

    // The Storage of `app`, created on first use (the default app when null).
    static Storage *instanceFor(App *app = nullptr);
    ~Storage() override;

    App *app() const { return m_app; }
    QString bucket() const;
    Reference ref(const QString &path = {}) { return Reference(this, path); }
    // Asked by the embedded store only: the cloud applies its own rules.
    void setAccessPolicy(AccessPolicy policy) { m_policy = std::move(policy); }
    // Used by the cloud's file store; the embedded store has no use for it.
    void setIdTokenSource(IdTokenSource source);

    // Whether the text is a download URL of our scheme (of any store).
    static bool isDownloadUrl(const QString &url);
    // The file behind a download URL of this store; empty when the URL is not ours, names no
    // object or carries a token that is not (or no longer) the object's.
    QString localFileForDownloadUrl(const QString &url) const;

    // Refuses the operation (`verb` names it in the failure) unless the access policy allows it:
    // on the embedded store, reads by path follow the same owners as writes.
    static QCoro::Task<void> authorize(QPointer<Storage> storage, QString path, QString verb);
    // The object's metadata (none when missing) past the access policy: for the policy itself.
    static QCoro::Task<std::optional<FullMetadata>> metadataForPolicy(QPointer<Storage> storage, QString path);

private:
    friend class Reference;
    explicit Storage(App *app);
    // Coroutines take the storage as a guarded pointer and everything else by value.
    // Stores `localFile` when given, else `bytes`.
    static QCoro::Task<TaskSnapshot> upload(QPointer<Storage> storage, QString path,
                                            std::optional<QString> localFile, QByteArray bytes,
                                            SettableMetadata metadata);
    static QCoro::Task<void> remove(QPointer<Storage> storage, QString path);
    static QCoro::Task<ListResult> list(QPointer<Storage> storage, QString path);

    App *m_app;
    std::shared_ptr<detail::FileStoreBackend> m_backend;
    AccessPolicy m_policy;
};

} // namespace fb
