#include "local_file_store.h"

#include "../storage.h"
#include "platform/async/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace fb::local {

namespace {

FirebaseStorageException invalidName(const QString &why)
{
    return FirebaseStorageException(QStringLiteral("invalid-argument"), QStringLiteral("Invalid object name: ") + why);
}

FirebaseStorageException writeFailed(const QString &path)
{
    return FirebaseStorageException(QStringLiteral("unknown"),
                                    QStringLiteral("The object '%1' could not be written.").arg(path));
}

bool isUnsafe(char16_t c)
{
    return c < 0x20 || c == 0x7f || c == u'%' || c == u'\\' || c == u'/' || c == u':' || c == u'<' || c == u'>' ||
           c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

QString escapeChar(QChar c)
{
    QString out;
    for (const char b : QString(c).toUtf8())
        out += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// A name Windows keeps for a device whatever its extension ("CON", "nul.txt", "com1", "CONIN$").
bool isDeviceName(const QString &segment)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\\x{b9}\\x{b2}\\x{b3}]|"
                                                          "LPT[0-9\\x{b9}\\x{b2}\\x{b3}]|CONIN\\$|CONOUT\\$) *(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(segment).hasMatch();
}

// One segment of an object path as a file name that names only itself.
QString diskSegment(const QString &segment)
{
    QString out;
    for (int i = 0; i < segment.size(); ++i) {
        const QChar c = segment.at(i);
        // A device name loses its meaning with its first letter escaped.
        if (i == 0 && isDeviceName(segment)) {
            out += escapeChar(c);
            continue;
        }
        const bool trailing = i == segment.size() - 1;
        // "." and ".." would walk the tree; a trailing dot or blank is dropped by some file systems.
        const bool dotName = c == u'.' && (segment == QStringLiteral(".") || segment == QStringLiteral(".."));
        if (isUnsafe(c.unicode()) || dotName || (trailing && (c == u'.' || c == u' ')))
            out += escapeChar(c);
        else
            out += c;
    }
    if (out.toUtf8().size() > 255)
        throw invalidName(QStringLiteral("a part of the name is too long"));
    return out;
}

void writeJson(const QString &file, const QJsonObject &json)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(json).toJson()) < 0 || !f.commit())
        throw writeFailed(file);
}

// Creates the folders of `file` and checks that, links resolved, it is still under `base`.
void prepareFolder(const QString &base, const QString &file)
{
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        throw FirebaseStorageException(QStringLiteral("unknown"),
                                       QStringLiteral("The object's folder could not be made (another object is "
                                                      "in the way)."));
    const QString realBase = QFileInfo(base).canonicalFilePath();
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    if (realBase.isEmpty() || (realDir != realBase && !realDir.startsWith(realBase + QLatin1Char('/'))))
        throw invalidName(QStringLiteral("it leads outside the store"));
}

} // namespace

LocalFileStore::LocalFileStore(QString rootDir) : m_root(QDir(rootDir).absolutePath())
{
    QDir().mkpath(m_root + QStringLiteral("/objects"));
    QDir().mkpath(m_root + QStringLiteral("/metadata"));
}

QString LocalFileStore::normalisePath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString LocalFileStore::diskPath(const QString &base, const QString &path, const QString &suffix) const
{
    const QString normal = normalisePath(path);
    if (normal.isEmpty())
        throw FirebaseStorageException(QStringLiteral("invalid-root-operation"),
                                       QStringLiteral("The operation cannot be performed on the root reference."));
    if (normal.toUtf8().size() > kMaxNameBytes)
        throw invalidName(QStringLiteral("longer than 1024 bytes"));
    QStringList parts;
    for (const QString &segment : normal.split(QLatin1Char('/')))
        parts.append(diskSegment(segment));
    const QString file = base + QLatin1Char('/') + parts.join(QLatin1Char('/')) + suffix;
    // Escaping already keeps the file inside; this check is the last word.
    if (!QDir::cleanPath(file).startsWith(base + QLatin1Char('/')))
        throw invalidName(QStringLiteral("it leads outside the store"));
    return file;
}

QString LocalFileStore::objectFile(const QString &path) const
{
    return diskPath(m_root + QStringLiteral("/objects"), path, {});
}

QString LocalFileStore::metadataFile(const QString &path) const
{
    return diskPath(m_root + QStringLiteral("/metadata"), path, QStringLiteral(".json"));
}

StoredObject LocalFileStore::finishPut(const QString &path, qint64 size, const QString &contentType,
                                       const QString &cacheControl, const QMap<QString, QString> &customMetadata)
{
    StoredObject o;
    o.fullPath = normalisePath(path);
    o.size = size;
    o.contentType = contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType;
    o.cacheControl = cacheControl;
    o.customMetadata = customMetadata;
    o.timeCreatedMs = o.updatedMs = Clock::nowMs();
    // Every upload gets a new token: the address of the replaced object stops working.
    o.downloadToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject custom;
    for (auto it = customMetadata.begin(); it != customMetadata.end(); ++it)
        custom.insert(it.key(), it.value());
    const QString metaFile = metadataFile(path);
    prepareFolder(m_root + QStringLiteral("/metadata"), metaFile);
    writeJson(metaFile, QJsonObject{{QStringLiteral("fullPath"), o.fullPath},
                                    {QStringLiteral("size"), o.size},
                                    {QStringLiteral("contentType"), o.contentType},
                                    {QStringLiteral("cacheControl"), o.cacheControl},
                                    {QStringLiteral("customMetadata"), custom},
                                    {QStringLiteral("timeCreated"), o.timeCreatedMs},
                                    {QStringLiteral("updated"), o.updatedMs},
                                    {QStringLiteral("downloadToken"), o.downloadToken}});
    return o;
}

StoredObject LocalFileStore::putBytes(const QString &path, const QByteArray &bytes, const QString &contentType,
                                      const QString &cacheControl, const QMap<QString, QString> &customMetadata)
{
    const QString file = objectFile(path);
    prepareFolder(m_root + QStringLiteral("/objects"), file);
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw writeFailed(normalisePath(path));
    return finishPut(path, bytes.size(), contentType, cacheControl, customMetadata);
}

StoredObject LocalFileStore::putFile(const QString &path, const QString &localFile, const QString &contentType,
                                     const QString &cacheControl, const QMap<QString, QString> &customMetadata)
{
    const QString file = objectFile(path);
    QFile source(localFile);
    if (!QFileInfo(localFile).isFile() || !source.open(QIODevice::ReadOnly))
        throw FirebaseStorageException(QStringLiteral("unknown"),
                                       QStringLiteral("The local file '%1' cannot be read.").arg(localFile));
    prepareFolder(m_root + QStringLiteral("/objects"), file);
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw writeFailed(normalisePath(path));
    qint64 size = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (f.write(chunk) != chunk.size())
            throw writeFailed(normalisePath(path));
        size += chunk.size();
    }
    if (source.error() != QFileDevice::NoError || !f.commit())
        throw writeFailed(normalisePath(path));
    return finishPut(path, size, contentType, cacheControl, customMetadata);
}

std::optional<StoredObject> LocalFileStore::stat(const QString &path) const
{
    const QString file = objectFile(path);
    QFile meta(metadataFile(path));
    if (!QFileInfo(file).isFile() || !meta.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(meta.readAll()).object();
    StoredObject o;
    o.fullPath = normalisePath(path);
    o.size = QFileInfo(file).size();
    o.contentType = json.value(QStringLiteral("contentType")).toString();
    o.cacheControl = json.value(QStringLiteral("cacheControl")).toString();
    const QJsonObject custom = json.value(QStringLiteral("customMetadata")).toObject();
    for (auto it = custom.begin(); it != custom.end(); ++it)
        o.customMetadata.insert(it.key(), it.value().toString());
    o.timeCreatedMs = qint64(json.value(QStringLiteral("timeCreated")).toDouble());
    o.updatedMs = qint64(json.value(QStringLiteral("updated")).toDouble());
    o.downloadToken = json.value(QStringLiteral("downloadToken")).toString();
    return o;
}

bool LocalFileStore::remove(const QString &path)
{
    const QString file = objectFile(path);
    const QString meta = metadataFile(path);
    if (!QFileInfo(file).isFile())
        return false;
    if (!QFile::remove(file))
        throw FirebaseStorageException(QStringLiteral("unknown"),
                                       QStringLiteral("The object '%1' could not be deleted.").arg(normalisePath(path)));
    QFile::remove(meta);
    // Drop folders left empty, up to the store's own.
    for (const auto &[base, start] : {std::pair{m_root + QStringLiteral("/objects"), file}, std::pair{m_root + QStringLiteral("/metadata"), meta}}) {
        QDir dir = QFileInfo(start).absoluteDir();
        while (dir.absolutePath().startsWith(base + QLatin1Char('/')) && dir.isEmpty()) {
            const QString name = dir.dirName();
            dir.cdUp();
            dir.rmdir(name);
        }
    }
    return true;
}

} // namespace fb::local
