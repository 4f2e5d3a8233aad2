#pragma once

#include "../file_store_backend.h"
#include "local_file_store.h"

#include <memory>

namespace fb::local {

// "zelvo-storage://storage/v0/b/": the start of every download URL of the embedded store.
QString embeddedUrlPrefix();

// The file store on this machine: objects under one folder, download URLs on our own scheme
// that turn back into the object's file.
class EmbeddedFileBackend : public detail::FileStoreBackend {
public:
    EmbeddedFileBackend(QString rootDir, QString bucket);

    bool enforcesAccessPolicy() const override { return true; }
    QCoro::Task<detail::StoredObjectInfo> put(QString path, std::optional<QString> localFile, QByteArray bytes,
                                              SettableMetadata metadata) override;
    QCoro::Task<std::optional<detail::StoredObjectInfo>> stat(QString path) override;
    QCoro::Task<bool> remove(QString path) override;
    QCoro::Task<detail::ListedPaths> list(QString prefix) override;
    QString downloadUrl(const QString &path, const QString &token) const override;
    QString localFileForDownloadUrl(const QString &url) const override;

private:
    detail::StoredObjectInfo infoOf(const StoredObject &o) const;

    std::shared_ptr<LocalFileStore> m_files;
    QString m_bucket;
};

} // namespace fb::local
