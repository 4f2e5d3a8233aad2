/*
 * Serves the storage calls from a LocalFileStore and turns its records into the metadata and
 * listings that callers get. What put() and stat() obtain from the store passes through infoOf(),
 * which adds the bucket's name. downloadUrl() and localFileForDownloadUrl() are a pair: the second
 * takes apart what the first builds, and gives a file only when bucket, object and token all
 * match.
 */
#include "embedded_file_backend.h"

#include <QUrl>

namespace fb::local {

namespace {
// encodeURIComponent: only letters, digits and -_.!~*'() stay as they are.
QString encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}
} // namespace

QString embeddedUrlPrefix() { return QString::fromLatin1(Storage::kUrlScheme) + QStringLiteral("://storage/v0/b/"); }

EmbeddedFileBackend::EmbeddedFileBackend(QString rootDir, QString bucket)
    : m_files(std::make_shared<LocalFileStore>(std::move(rootDir))), m_bucket(std::move(bucket))
{
}

detail::StoredObjectInfo EmbeddedFileBackend::infoOf(const StoredObject &o) const
{
    detail::StoredObjectInfo info;
    FullMetadata &m = info.metadata;
    m.bucket = m_bucket;
    m.fullPath = o.fullPath;
    m.name = o.fullPath.section(QLatin1Char('/'), -1);
    m.size = o.size;
    m.contentType = o.contentType;
    m.cacheControl = o.cacheControl;
    m.customMetadata = o.customMetadata;
    m.timeCreatedMs = o.timeCreatedMs;
    m.updatedMs = o.updatedMs;
    info.downloadToken = o.downloadToken;
    return info;
}

QCoro::Task<detail::StoredObjectInfo> EmbeddedFileBackend::put(QString path, std::optional<QString> localFile,
                                                               QByteArray bytes, SettableMetadata metadata)
{
    // A given local file wins: `bytes` is then ignored.
    const StoredObject o =
        localFile ? m_files->putFile(path, *localFile, metadata.contentType, metadata.cacheControl, metadata.customMetadata)
                  : m_files->putBytes(path, bytes, metadata.contentType, metadata.cacheControl, metadata.customMetadata);
    co_return infoOf(o);
}

QCoro::Task<std::optional<detail::StoredObjectInfo>> EmbeddedFileBackend::stat(QString path)
{
    const auto o = m_files->stat(path);
    if (!o)
        co_return std::nullopt;
    co_return infoOf(*o);
}

QCoro::Task<bool> EmbeddedFileBackend::remove(QString path) { co_return m_files->remove(path); }

QCoro::Task<detail::ListedPaths> EmbeddedFileBackend::list(QString prefix)
{
    const QString folder = LocalFileStore::normalisePath(prefix);
    // The number of path parts in the folder. For "docs/2024" it is 2, so "docs/2024/a.pdf" (3
    // parts) is an item directly inside, while "docs/2024/x/b.pdf" (4 parts) only adds the
    // sub-folder "docs/2024/x", once however many objects lie below it.
    const int depth = folder.isEmpty() ? 0 : int(folder.count(QLatin1Char('/'))) + 1;
    detail::ListedPaths out;
    for (const StoredObject &o : m_files->list(folder)) {
        const QStringList parts = o.fullPath.split(QLatin1Char('/'));
        if (parts.size() <= depth)
            continue;
        if (parts.size() == depth + 1)
            out.items.append(o.fullPath);
        else if (const QString sub = parts.mid(0, depth + 1).join(QLatin1Char('/')); !out.prefixes.contains(sub))
            out.prefixes.append(sub);
    }
    co_return out;
}

QString EmbeddedFileBackend::downloadUrl(const QString &path, const QString &token) const
{
    // Encoding turns the slashes of the path into %2F, so "a/b.pdf" becomes "a%2Fb.pdf" and the
    // first "/o/" and the first "?" of the rest are certain to be the separators when the URL is
    // parsed.
    return embeddedUrlPrefix() + encodeComponent(m_bucket) + QStringLiteral("/o/") + encodeComponent(path) +
           QStringLiteral("?alt=media&token=") + token;
}

QString EmbeddedFileBackend::localFileForDownloadUrl(const QString &url) const
{
    const QString prefix = embeddedUrlPrefix();
    if (!url.startsWith(prefix))
        return {};
    const QString rest = url.mid(prefix.size());
    const int objectAt = rest.indexOf(QStringLiteral("/o/"));
    const int queryAt = rest.indexOf(QLatin1Char('?'));
    // Also refuses a URL without a query: queryAt is then -1, below any valid objectAt.
    if (objectAt < 0 || queryAt < objectAt)
        return {};
    if (QUrl::fromPercentEncoding(rest.left(objectAt).toUtf8()) != m_bucket)
        return {};
    const QString path = QUrl::fromPercentEncoding(rest.mid(objectAt + 3, queryAt - objectAt - 3).toUtf8());
    QString token;
    for (const QString &pair : rest.mid(queryAt + 1).split(QLatin1Char('&')))
        if (pair.startsWith(QStringLiteral("token=")))
            token = QUrl::fromPercentEncoding(pair.mid(6).toUtf8());
    try {
        const auto object = m_files->stat(path);
        // An empty token is refused before the comparison, so an object stored without a token
        // cannot be fetched by leaving it out.
        if (!object || token.isEmpty() || object->downloadToken != token)
            return {};
        return m_files->objectFile(path);
    } catch (const FirebaseStorageException &) {
        return {}; // a name no object can have
    }
}

} // namespace fb::local
