/*
 * Keeps named objects on disk as two files each: a JSON file under "metadata" and the bytes under
 * "objects", whose file name carries a random part that the JSON records. A put writes the bytes
 * to "pending", then replaces the JSON, then moves the bytes into place and drops the old ones.
 * Reads go the other way, from the object's name to its JSON and from there to the bytes, and an
 * object counts as present only when both are found. A delete parks the bytes in "removed" before
 * the JSON goes. The constructor runs a sweep that finishes or clears whatever an interrupted put
 * or delete left, so it has to come before any other call.
 */
#include "local_file_store.h"

#include "../storage.h"
#include "platform/async/clock.h"
#include "platform/durable_file.h"
#include "platform/log.h"
#include "platform/private_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>

namespace fb::local {

namespace {

// Only builds the exception; the caller has to throw it.
FirebaseStorageException invalidName(const QString &why)
{
    return FirebaseStorageException(QStringLiteral("invalid-argument"), QStringLiteral("Invalid object name: ") + why);
}

// Logs at once and returns the exception for the caller to throw, so call it only where the write
// has really failed.
FirebaseStorageException writeFailed(const QString &path, const QString &why)
{
    logLine(QStringLiteral("❌ File store: the object '%1' could not be written: %2").arg(path, why));
    return FirebaseStorageException(QStringLiteral("unknown"),
                                    QStringLiteral("The object '%1' could not be written: %2").arg(path, why));
}

// The percent sign is in the list because it starts an escape. Without it the segment "a%3A" would
// get the same file name as "a:"; with it the first becomes "a%253A" and the second "a%3A".
bool isUnsafe(char16_t c)
{
    return c < 0x20 || c == 0x7f || c == u'%' || c == u'\\' || c == u'/' || c == u':' || c == u'<' || c == u'>' ||
           c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

// Writes each UTF-8 byte of the character as a percent sign and two upper-case hex digits: ':' is
// byte 0x3a and becomes "%3A".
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
    // Blanks and an extension may follow the device name, but nothing else: "nul.txt" and "con
    // .log" match, "console" does not.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\\x{b9}\\x{b2}\\x{b3}]|"
                                                          "LPT[0-9\\x{b9}\\x{b2}\\x{b3}]|CONIN\\$|CONOUT\\$) *(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(segment).hasMatch();
}

// One segment of an object path as a file name that names only itself.
QString diskSegment(const QString &segment)
{
    // Different segments get different results, because a percent sign in the input is itself
    // escaped. Examples: "nul.txt" becomes "%6Eul.txt", ".." becomes "%2E%2E", and "a.." becomes
    // "a.%2E", since there only the last dot is trailing.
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
    // Measured after escaping, in UTF-8 bytes, as that is what goes to the disk: a segment of 100
    // colons grows to 300 bytes and is refused.
    if (out.toUtf8().size() > 255)
        throw invalidName(QStringLiteral("a part of the name is too long"));
    return out;
}

// Separates an object's escaped name from the random part of its bytes. In an escaped name a
// percent sign is followed by two hex digits, so this mark cannot come from the name itself.
const QString kDataMark = QStringLiteral("%~");

// Answers why the file could not be written; empty when it is on the disk.
QString writeJson(const QString &file, const QJsonObject &json)
{
    return durable_file::write(file, QJsonDocument(json).toJson(), private_files::kFile);
}

// Creates the folders of `file` (private) and checks that, links resolved, it is still under `base`.
void prepareFolder(const QString &base, const QString &file)
{
    // The folder is made before the check because canonicalFilePath() returns an empty string for
    // a path that does not exist.
    const QString dir = QFileInfo(file).absolutePath();
    if (const QString failure = durable_file::makeFolder(dir); !failure.isEmpty())
        throw FirebaseStorageException(QStringLiteral("unknown"),
                                       QStringLiteral("The object's folder could not be made (another object is "
                                                      "in the way, or no room is left): ") + failure);
    // The slash added in the comparison keeps a neighbour such as "objects2" from passing as a
    // folder inside "objects".
    const QString realBase = QFileInfo(base).canonicalFilePath();
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    if (realBase.isEmpty() || (realDir != realBase && !realDir.startsWith(realBase + QLatin1Char('/'))))
        throw invalidName(QStringLiteral("it leads outside the store"));
}

// A random part no one can guess: 64 bits from the system's source, in hexadecimal.
QString randomPart()
{
    // Padded with zeros to 16 lower-case digits, the form isRandomPart() asks for: the value 255
    // gives "00000000000000ff".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Applied to parts read back from JSON before they go into a file name; a value with a slash or a
// dot in it is refused.
bool isRandomPart(const QString &part)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
    return hex.match(part).hasMatch();
}

// Hidden files are included because an object may be called ".profile", and its name is kept as it
// is. The list is complete before it is returned, so callers can delete or move files while they
// loop over it.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

} // namespace

// The root is made absolute because later checks compare paths as strings that begin with it. No
// put may be running on the same root at this point: the sweep takes everything in "pending" for a
// leftover.
LocalFileStore::LocalFileStore(QString rootDir) : m_root(QDir(rootDir).absolutePath())
{
    private_files::makeFolder(m_root + QStringLiteral("/objects"));
    private_files::makeFolder(m_root + QStringLiteral("/metadata"));
    sweep();
}

// Drops leading, trailing and doubled slashes, so "/a//b/" and "a/b" are the same object; "/"
// gives an empty name, which diskPath() refuses.
QString LocalFileStore::normalisePath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// Turns an object's name into a file under `base`, and throws if the name cannot be used. The
// suffix is added after escaping, so its own percent sign stays as it is: "img/a:b" with ".json"
// gives "img/a%3Ab.json".
QString LocalFileStore::diskPath(const QString &base, const QString &path, const QString &suffix) const
{
    const QString normal = normalisePath(path);
    if (normal.isEmpty())
        throw FirebaseStorageException(QStringLiteral("invalid-root-operation"),
                                       QStringLiteral("The operation cannot be performed on the root reference."));
    // This limit counts the whole name before escaping; diskSegment() applies its own limit to
    // each part afterwards.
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

// Named by the random part alone, so the sweep can find the bytes of an interrupted put from the
// "data" field of its metadata.
QString LocalFileStore::pendingFile(const QString &part) const { return m_root + QStringLiteral("/pending/") + part; }

QString LocalFileStore::removedFile(const QString &part) const { return m_root + QStringLiteral("/removed/") + part; }

// Throws for a name that cannot be stored; the put methods call it for that check alone.
QString LocalFileStore::metadataFile(const QString &path) const
{
    return diskPath(m_root + QStringLiteral("/metadata"), path, QStringLiteral(".json"));
}

// Has three outcomes: without a "data" field the bytes lie under the plain escaped name, with a
// valid part they lie under name, mark and part, and with any other value the result is empty,
// which callers must treat as no object.
QString LocalFileStore::dataFile(const QString &path, const QJsonObject &json) const
{
    const QString part = json.value(QStringLiteral("data")).toString();
    const QString base = diskPath(m_root + QStringLiteral("/objects"), path, {});
    if (!json.contains(QStringLiteral("data")))
        return base;
    return isRandomPart(part) ? base + kDataMark + part : QString();
}

// A missing, unreadable or malformed file gives nullopt, but an invalid object name still throws.
std::optional<QJsonObject> LocalFileStore::readMetadata(const QString &path) const
{
    QFile meta(metadataFile(path));
    if (!meta.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(meta.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Empty when the metadata or the bytes are missing; an invalid name throws.
QString LocalFileStore::objectFile(const QString &path) const
{
    const auto json = readMetadata(path);
    if (!json)
        return {};
    const QString file = dataFile(path, *json);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// First half of a put: stores the bytes under "pending" and returns the random part that
// finishPut() needs to find them again. `write` gets the target file and answers with an empty
// string on success. What a failed write leaves behind goes at the next sweep.
QString LocalFileStore::writeData(const QString &path, const std::function<QString(const QString &)> &write, qint64 &size)
{
    const QString part = randomPart();
    const QString file = diskPath(m_root + QStringLiteral("/objects"), path, kDataMark + part);
    // The mark and the random part add 18 bytes to the last segment, so its escaped form may take
    // at most 237 of the 255.
    if (QFileInfo(file).fileName().toUtf8().size() > 255)
        throw invalidName(QStringLiteral("a part of the name is too long"));
    // The final folder is made before the bytes are written, so a name blocked by another object
    // fails before the copying starts.
    prepareFolder(m_root + QStringLiteral("/objects"), file);
    // Written aside first: until its metadata names it, nobody has been told of these bytes.
    const QString pending = pendingFile(part);
    QString failure = durable_file::makeFolder(QFileInfo(pending).absolutePath());
    if (failure.isEmpty())
        failure = write(pending);
    if (!failure.isEmpty())
        throw writeFailed(normalisePath(path), failure);
    // Measured on the stored copy, so it fits the stored bytes even if a source file changes in
    // the meantime.
    size = QFileInfo(pending).size();
    return part;
}

// Second half of a put; writeData() must have returned `part` for the same path. The metadata is
// written before the bytes are moved, so that after a crash in between the sweep knows where the
// pending bytes belong.
StoredObject LocalFileStore::finishPut(const QString &path, const QString &part, qint64 size, const QString &contentType,
                                       const QString &cacheControl, const QMap<QString, QString> &customMetadata)
{
    const QString newData = diskPath(m_root + QStringLiteral("/objects"), path, kDataMark + part);
    const QString pending = pendingFile(part);
    // Has to be read before the new metadata overwrites it: it tells where the old bytes are and
    // is written back if the move fails.
    const auto previous = readMetadata(path);
    const QString oldData = previous ? dataFile(path, *previous) : QString();
    StoredObject o;
    o.fullPath = normalisePath(path);
    o.size = size;
    o.contentType = contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType;
    o.cacheControl = cacheControl;
    o.customMetadata = customMetadata;
    // A replacement counts as a new object, so its creation time starts again too.
    o.timeCreatedMs = o.updatedMs = Clock::nowMs();
    // Every upload gets a new token: the address of the replaced object stops working.
    o.downloadToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject custom;
    for (auto it = customMetadata.begin(); it != customMetadata.end(); ++it)
        custom.insert(it.key(), it.value());
    QJsonObject json{{QStringLiteral("fullPath"), o.fullPath},
                     {QStringLiteral("size"), o.size},
                     {QStringLiteral("contentType"), o.contentType},
                     {QStringLiteral("cacheControl"), o.cacheControl},
                     {QStringLiteral("customMetadata"), custom},
                     {QStringLiteral("timeCreated"), o.timeCreatedMs},
                     {QStringLiteral("updated"), o.updatedMs},
                     {QStringLiteral("downloadToken"), o.downloadToken},
                     {QStringLiteral("data"), part}};
    // The bytes it replaces, so that a crash before they are gone does not leave them unnamed.
    if (!oldData.isEmpty() && oldData != newData)
        json.insert(QStringLiteral("replaced"), QFileInfo(oldData).fileName());
    const QString metaFile = metadataFile(path);
    // If the folder or the metadata cannot be written, the pending bytes are dropped and the same
    // exception goes on to the caller.
    try {
        prepareFolder(m_root + QStringLiteral("/metadata"), metaFile);
        // The bytes are on the disk already; the rename of this file is the moment the new object
        // replaces the old one.
        if (const QString failure = writeJson(metaFile, json); !failure.isEmpty())
            throw writeFailed(o.fullPath, failure);
    } catch (...) {
        (void)durable_file::remove(pending);
        throw;
    }
    // The pending bytes are deleted only once the metadata has been put back, or removed if there
    // was no earlier object. If that fails too, the metadata still names them and they must stay
    // for the sweep to move.
    if (const QString failure = durable_file::rename(pending, newData); !failure.isEmpty()) {
        // The old object comes back; the next start would finish the move otherwise.
        if (previous && writeJson(metaFile, *previous).isEmpty())
            (void)durable_file::remove(pending);
        else if (!previous && durable_file::remove(metaFile).isEmpty())
            (void)durable_file::remove(pending);
        throw writeFailed(o.fullPath, failure);
    }
    // Only now that the new object is whole on the disk do the old bytes go.
    if (!oldData.isEmpty() && oldData != newData)
        if (const QString failure = durable_file::remove(oldData); !failure.isEmpty())
            logLine(QStringLiteral("⚠️ File store: the replaced bytes of '%1' stay until the next start: %2")
                        .arg(o.fullPath, failure));
    return o;
}

StoredObject LocalFileStore::putBytes(const QString &path, const QByteArray &bytes, const QString &contentType,
                                      const QString &cacheControl, const QMap<QString, QString> &customMetadata)
{
    metadataFile(path); // the name is checked before anything is written
    qint64 size = 0;
    const QString part = writeData(
        path, [&bytes](const QString &file) { return durable_file::write(file, bytes, private_files::kFile); }, size);
    return finishPut(path, part, size, contentType, cacheControl, customMetadata);
}

// The name and the source are both checked before the store is touched, so a missing file or a
// folder given as source leaves nothing behind.
StoredObject LocalFileStore::putFile(const QString &path, const QString &localFile, const QString &contentType,
                                     const QString &cacheControl, const QMap<QString, QString> &customMetadata)
{
    metadataFile(path);
    QFile source(localFile);
    if (!QFileInfo(localFile).isFile() || !source.open(QIODevice::ReadOnly))
        throw FirebaseStorageException(QStringLiteral("unknown"),
                                       QStringLiteral("The local file '%1' cannot be read.").arg(localFile));
    qint64 size = 0;
    const QString part = writeData(
        path, [&source](const QString &file) { return durable_file::writeFrom(file, source, private_files::kFile); },
        size);
    return finishPut(path, part, size, contentType, cacheControl, customMetadata);
}

StoredObject LocalFileStore::objectOf(const QString &path, const QJsonObject &json, const QString &data) const
{
    StoredObject o;
    o.fullPath = normalisePath(path);
    // Taken from the bytes on the disk, not from the "size" field of the JSON.
    o.size = QFileInfo(data).size();
    o.contentType = json.value(QStringLiteral("contentType")).toString();
    o.cacheControl = json.value(QStringLiteral("cacheControl")).toString();
    const QJsonObject custom = json.value(QStringLiteral("customMetadata")).toObject();
    for (auto it = custom.begin(); it != custom.end(); ++it)
        o.customMetadata.insert(it.key(), it.value().toString());
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, far beyond
    // any present time in milliseconds. A missing field gives 0.
    o.timeCreatedMs = qint64(json.value(QStringLiteral("timeCreated")).toDouble());
    o.updatedMs = qint64(json.value(QStringLiteral("updated")).toDouble());
    o.downloadToken = json.value(QStringLiteral("downloadToken")).toString();
    return o;
}

std::optional<StoredObject> LocalFileStore::stat(const QString &path) const
{
    const auto json = readMetadata(path);
    if (!json)
        return std::nullopt;
    const QString data = dataFile(path, *json);
    if (data.isEmpty() || !QFileInfo(data).isFile())
        return std::nullopt;
    return objectOf(path, *json, data);
}

// Climbs from the folder of `start` and removes empty folders until one still has content or
// `base` is reached; `base` itself stays. After "a/b/x" is deleted, "b" goes, while "a" stays if
// it also holds "c". `base` must be written in the same absolute form as `start`.
void LocalFileStore::pruneFolders(const QString &base, const QString &start) const
{
    QDir dir = QFileInfo(start).absoluteDir();
    while (dir.absolutePath().startsWith(base + QLatin1Char('/')) && dir.isEmpty()) {
        const QString name = dir.dirName();
        dir.cdUp();
        dir.rmdir(name);
    }
}

// Returns false when there is no complete object to delete, and throws when the object exists but
// a step fails.
bool LocalFileStore::remove(const QString &path)
{
    const QString meta = metadataFile(path);
    const auto json = readMetadata(path);
    if (!json)
        return false;
    const QString data = dataFile(path, *json);
    if (data.isEmpty() || !QFileInfo(data).isFile())
        return false;
    const QString fullPath = normalisePath(path);
    // Logs the failure and builds the exception; the throw is left to the call.
    const auto refused = [&](const QString &failure) {
        logLine(QStringLiteral("❌ File store: the object '%1' could not be deleted: %2").arg(fullPath, failure));
        return FirebaseStorageException(QStringLiteral("unknown"),
                                        QStringLiteral("The object '%1' could not be deleted: %2").arg(fullPath, failure));
    };
    // The bytes move out of the objects first, where whatever a crash leaves is removed at the next
    // start; then the metadata goes, and the object with it.
    const QString removed = removedFile(randomPart());
    QString failure = durable_file::makeFolder(QFileInfo(removed).absolutePath());
    if (failure.isEmpty())
        failure = durable_file::rename(data, removed);
    if (!failure.isEmpty())
        throw refused(failure);
    // If the metadata cannot be deleted, the bytes are moved back so that the object is complete
    // again before the error is reported.
    if (failure = durable_file::remove(meta); !failure.isEmpty()) {
        (void)durable_file::rename(removed, data);
        throw refused(failure);
    }
    // With its metadata gone the object no longer exists for any reader, so a failure here is only
    // logged and the call still returns true.
    if (failure = durable_file::remove(removed); !failure.isEmpty())
        logLine(QStringLiteral("⚠️ File store: the bytes of the deleted object '%1' stay until the next start: %2")
                    .arg(fullPath, failure));
    pruneFolders(m_root + QStringLiteral("/objects"), data);
    pruneFolders(m_root + QStringLiteral("/metadata"), meta);
    return true;
}

QList<StoredObject> LocalFileStore::list(const QString &prefix) const
{
    const QString wanted = normalisePath(prefix);
    QList<StoredObject> out;
    QString folder = m_root + QStringLiteral("/metadata");
    // A prefix that cannot be an object name has nothing stored under it, so the answer is an
    // empty list rather than an error.
    try {
        if (!wanted.isEmpty())
            folder = diskPath(folder, wanted, {});
    } catch (const FirebaseStorageException &) {
        return out;
    }
    for (const QString &file : filesUnder(folder)) {
        QFile meta(file);
        if (!file.endsWith(QLatin1String(".json")) || !meta.open(QIODevice::ReadOnly))
            continue;
        const QString path = QJsonDocument::fromJson(meta.readAll()).object().value(QStringLiteral("fullPath")).toString();
        // The prefix counts in whole segments: "a/b" takes in "a/b/c" but not "a/bc".
        if (path.isEmpty() || !(wanted.isEmpty() || path == wanted || path.startsWith(wanted + QLatin1Char('/'))))
            continue;
        try {
            // The name in the JSON must lead back to this very file; otherwise a copy of a
            // metadata file in another place would list its object twice.
            if (metadataFile(path) != file)
                continue;
            // An entry without its bytes is left out, and one with an invalid name is skipped by
            // the catch, so a single bad file does not spoil the whole list.
            if (const auto o = stat(path))
                out.append(*o);
        } catch (const FirebaseStorageException &) {
        }
    }
    // The directory walk promises no order, so the result is sorted by full path.
    std::sort(out.begin(), out.end(), [](const StoredObject &a, const StoredObject &b) { return a.fullPath < b.fullPath; });
    return out;
}

// The order of the passes matters. Going through the metadata first rescues pending bytes that
// still belong to an object and collects the data files in use; only then can "pending" be emptied
// and the remaining files in "objects" be judged.
void LocalFileStore::sweep()
{
    const QString metaRoot = m_root + QStringLiteral("/metadata");
    const QString objectRoot = m_root + QStringLiteral("/objects");
    QSet<QString> kept;
    for (const QString &file : filesUnder(metaRoot)) {
        QString data;
        QJsonObject json;
        if (file.endsWith(QLatin1String(".json")) && !durable_file::isTemporaryName(QFileInfo(file).fileName())) {
            QFile meta(file);
            if (meta.open(QIODevice::ReadOnly)) {
                json = QJsonDocument::fromJson(meta.readAll()).object();
                const QString path = json.value(QStringLiteral("fullPath")).toString();
                try {
                    // `data` stays empty when the name in the JSON does not lead back to this
                    // file, and the file is then removed further down.
                    if (!path.isEmpty() && metadataFile(path) == file)
                        data = dataFile(path, json);
                } catch (const FirebaseStorageException &) {
                }
            }
        }
        // Named by its metadata but still aside: the put was cut off after its metadata, so it is finished.
        const QString part = json.value(QStringLiteral("data")).toString();
        if (!data.isEmpty() && !QFileInfo(data).isFile() && isRandomPart(part) && QFileInfo(pendingFile(part)).isFile())
            if (const QString failure = durable_file::rename(pendingFile(part), data); !failure.isEmpty())
                logLine(QStringLiteral("⚠️ File store: an object could not be finished (%1): %2").arg(failure, data));
        if (!data.isEmpty() && QFileInfo(data).isFile()) {
            kept.insert(data);
            // The bytes this object replaced, if a crash came before they went.
            const QString replaced = json.value(QStringLiteral("replaced")).toString();
            const QString replacedFile = QFileInfo(data).absolutePath() + QLatin1Char('/') + replaced;
            // The text before the first mark is the object's own escaped name: "a.png%~" and 16
            // digits give "a.png". A replaced file must have that name, alone or followed by the
            // mark, and contain no slash, so the field cannot make the sweep delete another
            // object's bytes.
            const QString base = QFileInfo(data).fileName().section(kDataMark, 0, 0);
            if (!replaced.isEmpty() && !replaced.contains(QLatin1Char('/')) && replacedFile != data &&
                (replaced == base || replaced.startsWith(base + kDataMark)))
                (void)durable_file::remove(replacedFile);
            continue;
        }
        // Metadata whose bytes are gone, or a metadata file never finished.
        (void)durable_file::remove(file);
        pruneFolders(metaRoot, file);
    }
    // What no metadata names among the bytes written aside never reached anyone, and the bytes of
    // removed objects are meant to go.
    for (const QString &folder : {m_root + QStringLiteral("/pending"), m_root + QStringLiteral("/removed")})
        for (const QString &file : filesUnder(folder))
            (void)durable_file::remove(file);
    // Files keep their relative path when they are set aside: "objects/a/b.png" goes to
    // "unclaimed/a/b.png".
    const QString asideRoot = m_root + QStringLiteral("/unclaimed");
    for (const QString &file : filesUnder(objectRoot)) {
        // Comparing strings is enough, because both the kept paths and the walked ones start from
        // the same root and folder name.
        if (kept.contains(file))
            continue;
        if (durable_file::isTemporaryName(QFileInfo(file).fileName())) {
            // A write that never finished: nothing was ever told of these bytes.
            (void)durable_file::remove(file);
            pruneFolders(objectRoot, file);
            continue;
        }
        // Bytes that no metadata names, which this store's own steps never leave: an object whose
        // metadata a crash took from an earlier version. A record may still name them, so they are
        // kept aside, never deleted.
        const QString aside = asideRoot + file.mid(objectRoot.size());
        QString failure = durable_file::makeFolder(QFileInfo(aside).absolutePath());
        if (failure.isEmpty())
            failure = durable_file::rename(file, aside);
        if (failure.isEmpty()) {
            logLine(QStringLiteral("⚠️ File store: bytes that no object names kept aside as %1").arg(aside));
            pruneFolders(objectRoot, file);
        } else {
            logLine(QStringLiteral("⚠️ File store: bytes that no object names left in place (%1): %2").arg(failure, file));
        }
    }
    // Comes last so that it also covers the files and folders the steps above have moved or made.
    private_files::restrictTree(m_root);
}

} // namespace fb::local
