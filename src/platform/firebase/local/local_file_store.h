#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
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

// Objects as files under one folder: the metadata in <root>/metadata/<object path>.json, the bytes in
// <root>/objects/<object path>%~<random part> that the metadata names. Whatever an object name holds
// ("..", "\", ":", control characters, a leading "/"), its files stay inside the folder: the unsafe
// characters of each segment are percent-escaped on disk ("%~" is never an escape) and empty segments
// are dropped, as the platform does. Failures are FirebaseStorageException.
//
// Every step is on the disk before the next one starts (files and their folders synced), and no
// step leaves bytes that nothing names. A put writes the bytes aside (<root>/pending), then the
// metadata file in one rename, which is the moment the object appears or replaces the old one (it
// names the bytes it replaces), then moves the bytes into place and removes the replaced ones. A
// removal moves the bytes aside (<root>/removed), then removes the metadata. A put or a removal that
// answers has reached the disk. When the store is opened, what a crash left between those steps is
// finished or undone; bytes that no metadata names (an earlier version's crash) are kept aside under
// <root>/unclaimed, never deleted, since a record may still name them.
// Every folder is 0700 and every file 0600.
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
    // The objects whose path starts with `prefix` ("" for all), by path.
    QList<StoredObject> list(const QString &prefix) const;

    // The file that holds the object of this (normalised) path; empty when there is no such object.
    QString objectFile(const QString &path) const;

    // Tidies what interrupted writes left behind; done when the store is opened.
    void sweep();

private:
    QString metadataFile(const QString &path) const;
    // Bytes being written, before their metadata names them; bytes of an object being removed.
    QString pendingFile(const QString &part) const;
    QString removedFile(const QString &part) const;
    // The bytes' file of the object whose metadata is `json`: named by its random part, or, for
    // objects stored before that part was kept, the object's own name.
    QString dataFile(const QString &path, const QJsonObject &json) const;
    std::optional<QJsonObject> readMetadata(const QString &path) const;
    StoredObject objectOf(const QString &path, const QJsonObject &json, const QString &data) const;
    // Writes the bytes to a new file of the object and answers its random part.
    // `write` puts the bytes into the file it is given and answers why it could not.
    QString writeData(const QString &path, const std::function<QString(const QString &)> &write, qint64 &size);
    QString diskPath(const QString &base, const QString &path, const QString &suffix) const;
    StoredObject finishPut(const QString &path, const QString &part, qint64 size, const QString &contentType,
                           const QString &cacheControl, const QMap<QString, QString> &customMetadata);
    void pruneFolders(const QString &base, const QString &start) const;

    QString m_root;
};

} // namespace fb::local
