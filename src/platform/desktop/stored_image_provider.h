#pragma once

#include "image_cache.h"
#include "storage_url_resolver.h"

#include <QObject>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// Shows stored images (our storage URLs) and local files in the views. Scaled copies asked for by
// a requested size are kept in a disk cache, keyed by the file, its size and time and the size asked
// for, so that lists of photo tiles do not decode the full photos again.
class StoredImageProvider : public QQuickImageProvider {
public:
    static constexpr const char *kProviderId = "stored";

    // Empty arguments: the installed storage resolver and the user's own image cache folder.
    explicit StoredImageProvider(StorageUrlResolver resolver = {}, QString cacheFolder = {});

    // `id` is what StoredImages.source made of an address.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    QString cacheFolder() const { return m_cacheFolder; }

    // The local file an address names: a storage URL through the resolver, a file URL, or a path.
    QString localPath(const QString &address) const;

    static QString idFor(const QString &address);
    static QString addressFor(const QString &id);

private:
    StorageUrlResolver m_resolver;
    QString m_cacheFolder;
};

// Adds the provider to an engine, as "image://stored/…".
void installStoredImageProvider(QQmlEngine *engine);

// For the views: the Image source for a photo address.
class StoredImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // Web addresses are loaded by the view itself; storage URLs, file URLs and local paths go
    // through the provider; an empty address gives an empty source.
    Q_INVOKABLE static QUrl source(const QString &address);
};
