/*
 * Turns a photo address into an image source for the views, and turns that source back into pixels
 * when it is requested. StoredImages::source passes web addresses through and encodes other
 * non-empty ones with idFor; requestImage reverses this with addressFor, finds the file with
 * localPath, and decodes it. Requests for a particular size go through a disk cache of PNG copies.
 * The resolver and cache folder are set at construction and only read afterwards, so requests
 * share no changing member.
 */
#include "stored_image_provider.h"

#include "platform/durable_file.h"
#include "platform/private_files.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The size that fits `original` within `requested` (a zero side is free), never larger.
QSize fittedSize(const QSize &original, const QSize &requested)
{
    // With a 4000x3000 original and a request of 200x0, the box is 200x3000 and the result
    // 200x150. A 10000x10 strip in 100x100 would round to a height of 0, which expandedTo raises
    // to 1.
    const int w = requested.width() > 0 ? requested.width() : original.width();
    const int h = requested.height() > 0 ? requested.height() : original.height();
    if (original.width() <= w && original.height() <= h)
        return original;
    return original.scaled(QSize(w, h), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

StoredImageProvider::StoredImageProvider(StorageUrlResolver resolver, QString cacheFolder)
    : QQuickImageProvider(QQuickImageProvider::Image),
      m_resolver(resolver ? std::move(resolver) : installedStorageUrlResolver()),
      m_cacheFolder(cacheFolder.isEmpty() ? storedImageCacheFolder() : std::move(cacheFolder))
{
}

QString StoredImageProvider::idFor(const QString &address)
{
    // Base64 keeps slashes, "?" and "%" of the address away from the image URL's own parsing.
    return QString::fromLatin1(address.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString StoredImageProvider::addressFor(const QString &id)
{
    // A malformed id gives an empty address, which localPath maps to an empty path and
    // requestImage answers with a null image.
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

QString StoredImageProvider::localPath(const QString &address) const
{
    if (address.isEmpty())
        return {};
    const QUrl url(address);
    if (isStorageUrl(url))
        return m_resolver(url);
    if (url.isLocalFile())
        return url.toLocalFile();
    // A plain path (a Windows path's drive letter reads as a one-letter scheme).
    if (url.scheme().size() <= 1)
        return address;
    return {};
}

QImage StoredImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString path = localPath(addressFor(id));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};

    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    // Reports the size of the stored image, not of the scaled copy returned; it stays untouched
    // when there is no file.
    if (size)
        *size = original;
    const bool scaled = requestedSize.width() > 0 || requestedSize.height() > 0;
    if (!scaled || !original.isValid())
        return reader.read();

    const QSize target = fittedSize(original, requestedSize);
    // A file whose length or modification time changes gets a new key, so its old copy is no
    // longer found. Nothing here deletes that copy.
    const QByteArray key = QCryptographicHash::hash(
        QStringLiteral("%1|%2|%3|%4x%5").arg(info.absoluteFilePath()).arg(info.size())
            .arg(info.lastModified().toMSecsSinceEpoch()).arg(target.width()).arg(target.height()).toUtf8(),
        QCryptographicHash::Sha256).toHex();
    const QString cachePath = QDir(m_cacheFolder).absoluteFilePath(QString::fromLatin1(key) + QStringLiteral(".png"));

    // A missing or unreadable copy loads as null and falls through to a fresh decode.
    QImage cached(cachePath);
    if (!cached.isNull())
        return cached;

    // Must be set before read(), which applies it while decoding.
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (!private_files::makeFolder(m_cacheFolder))
        return image;
    QByteArray png;
    QBuffer out(&png);
    // A cache: a copy that cannot be kept is made again next time.
    if (out.open(QIODevice::WriteOnly) && image.save(&out, "PNG"))
        (void)durable_file::write(cachePath, png, private_files::kFile);
    return image;
}

void installStoredImageProvider(QQmlEngine *engine)
{
    // The engine takes ownership of the provider.
    engine->addImageProvider(QLatin1String(StoredImageProvider::kProviderId), new StoredImageProvider);
}

QUrl StoredImages::source(const QString &address)
{
    if (address.isEmpty())
        return {};
    if (isWebAddress(QUrl(address)))
        return QUrl(address);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(StoredImageProvider::kProviderId), StoredImageProvider::idFor(address)));
}
