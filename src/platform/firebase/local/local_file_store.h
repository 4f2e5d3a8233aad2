#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace fb::local {

// What is kept beside each object.
struct StoredObject {
    QString fullPath;
    qint64 size = 0;
    QString contentType;
    QString cacheControl;
    QMap<QString, QString> customMetadata;
    qint64 timeCreatedMs = 0;
    qint64 updatedMs = 0;
    QString downloadToken;
};

// Objects as files under one folder: <root>/objects/<object path> with the metadata in
// <root>/metadata/<object path>.json. Whatever an object name holds ("..", "\", ":", control
// characters, a leading "/"), its file stays inside the folder: the unsafe characters of each
// segment are percent-escaped on disk and empty segments are dropped, as the platform does.
// Failures are FirebaseStorageException.
class LocalFileStore {
public:
    static constexpr int kMaxNameBytes = 1024;

    explicit LocalFileStore(QString rootDir);

    // The object path as the platform keeps it: "/"-separated, without empty segments.
    static QString normalisePath(const QString &path);

    // Stores bytes, or a copy of a local file, replacing any object of that name (new download token).
    StoredObject putBytes(const QString &path, const QByteArray &bytes, const QString &contentType,
                          const QString &cacheControl, const QMap<QString, QString> &customMetadata);
    StoredObject putFile(const QString &path, const QString &localFile, const QString &contentType,
                         const QString &cacheControl, const QMap<QString, QString> &customMetadata);
    std::optional<StoredObject> stat(const QString &path) const;
    // false when there was no such object
    bool remove(const QString &path);

    // The file that holds the object of this (normalised) path.
    QString objectFile(const QString &path) const;

private:
    QString metadataFile(const QString &path) const;
    QString diskPath(const QString &base, const QString &path, const QString &suffix) const;
    StoredObject finishPut(const QString &path, qint64 size, const QString &contentType, const QString &cacheControl,
                           const QMap<QString, QString> &customMetadata);

    QString m_root;
};

} // namespace fb::local
