#pragma once

#include "storage.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <optional>

// What a file-store backend provides to Storage. The embedded one keeps objects on this machine
// (local/); the network one talks to the cloud's file store (cloud/).
namespace fb::detail {

// An object as the backend keeps it.
struct StoredObjectInfo {
    FullMetadata metadata;
    // The token of its download URL; empty when it has none.
    QString downloadToken;
};

struct ListedPaths {
    QStringList items;
    QStringList prefixes;
};

class FileStoreBackend {
public:
    virtual ~FileStoreBackend() = default;

    // True when this process decides who may write and read (the embedded store); the cloud applies
    // its own rules to each request.
    virtual bool enforcesAccessPolicy() const = 0;

    // Stores `localFile` when given, else `bytes`, replacing any object of that (normalised) path.
    virtual QCoro::Task<StoredObjectInfo> put(QString path, std::optional<QString> localFile, QByteArray bytes,
                                              SettableMetadata metadata) = 0;
    // None when there is no such object.
    virtual QCoro::Task<std::optional<StoredObjectInfo>> stat(QString path) = 0;
    // False when there was no such object.
    virtual QCoro::Task<bool> remove(QString path) = 0;
    // The object paths directly under the folder `prefix` and its sub-folders' paths, each by name.
    virtual QCoro::Task<ListedPaths> list(QString prefix) = 0;

    virtual QString downloadUrl(const QString &path, const QString &token) const = 0;
    // The local file behind a download URL of this store; empty when there is none.
    virtual QString localFileForDownloadUrl(const QString &url) const = 0;

    // The signed-in user's ID token, for backends that send it with their requests.
    virtual void setIdTokenSource(Storage::IdTokenSource source) { (void)source; }
};

} // namespace fb::detail
