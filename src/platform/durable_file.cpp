/*
 * Replaces, removes and renames files so that the result is on the disk when the call returns, on
 * Unix by syncing both the file and the folder holding its name. The two writing functions differ
 * only in the callback they give writeDurably, which pulls chunks until one comes back empty.
 * Failures travel as text, so a later step runs only while that text is still empty. Elsewhere
 * QSaveFile does the replacing and a folder sync does nothing.
 */
#include "durable_file.h"

#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace durable_file {

namespace {

QString systemText(int error) { return qt_error_string(error); }

// The name stays in the target's folder because a rename cannot cross file systems.
// isTemporaryName looks for the same leading dot and ".tmp-", so the two must change together.
QString temporaryBeside(const QString &path)
{
    const QFileInfo info(path);
    const QString random = QStringLiteral(".tmp-") + QString::number(QRandomGenerator::system()->generate64(), 16);
    // A name as long as a file system takes leaves no room beside it: the temporary name goes without it.
    if (info.fileName().toUtf8().size() > 200)
        return info.absolutePath() + QLatin1Char('/') + random;
    // Adds at most 22 bytes: the dot, five for the mark and 16 hex digits. A 200-byte name thus
    // grows to 222, under the usual limit of 255.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + random;
}

#ifdef Q_OS_UNIX

// Reads the Owner, Group and Other flags and ignores Qt's User flags. kPrivate becomes 0600 and
// kReadable 0644.
mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

QString syncFolderOf(const QString &path) { return syncFolder(QFileInfo(path).absolutePath()); }

// Writes what `next` hands out, chunk by chunk, into a new file beside `path`, syncs it and renames it
// over `path`. `next` fills the next chunk, leaves it empty at its end, and answers why when its source
// failed.
template <typename Next>
QString writeDurably(const QString &path, QFileDevice::Permissions permissions, Next next)
{
    const QString tmp = temporaryBeside(path);
    const QByteArray tmpName = QFile::encodeName(tmp);
    // O_EXCL refuses a name that is already taken, so the bytes go only into a file this call
    // created.
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modeOf(permissions));
    if (fd < 0)
        return systemText(errno);
    QString failure;
    // The mode asked for, whatever the umask took away.
    if (::fchmod(fd, modeOf(permissions)) != 0)
        failure = systemText(errno);
    QByteArray chunk;
    while (failure.isEmpty()) {
        chunk.clear();
        failure = next(chunk);
        if (!failure.isEmpty() || chunk.isEmpty())
            break;
        // A write may take only part of the chunk, and the rest is offered again: after 4096 of
        // 10000 bytes, 5904 remain.
        qsizetype done = 0;
        while (done < chunk.size()) {
            const ssize_t n = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            // A write that takes nothing sets no errno and could repeat forever, so it counts as a
            // full disk.
            if (n <= 0) {
                failure = n < 0 ? systemText(errno) : systemText(ENOSPC);
                break;
            }
            done += n;
        }
    }
    // The sync must come before the rename, or a power cut could leave the target's name on
    // content that never reached the disk.
    if (failure.isEmpty() && ::fsync(fd) != 0)
        failure = systemText(errno);
    // The descriptor is closed even after a failure, but the first cause is the one reported.
    if (::close(fd) != 0 && failure.isEmpty())
        failure = systemText(errno);
    if (failure.isEmpty() && ::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0)
        failure = systemText(errno);
    // Reached with a text only when the rename did not happen, so the target still has its old
    // content.
    if (!failure.isEmpty()) {
        ::unlink(tmpName.constData());
        return failure;
    }
    // The rename is a change to the folder, so it lasts only once the folder is synced too.
    return syncFolderOf(path);
}

#else

template <typename Next>
QString writeDurably(const QString &path, QFileDevice::Permissions permissions, Next next)
{
    // QSaveFile collects the bytes in a temporary file and touches the target only in commit(), so
    // a cancelled write leaves the old content.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.setPermissions(permissions);
    QByteArray chunk;
    for (;;) {
        chunk.clear();
        const QString failure = next(chunk);
        if (!failure.isEmpty()) {
            f.cancelWriting();
            return failure;
        }
        if (chunk.isEmpty())
            break;
        if (f.write(chunk) != chunk.size()) {
            f.cancelWriting();
            return f.errorString();
        }
    }
    // commit() can say yes after a failed final flush: the flush and the error are checked first.
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        const QString failure = f.errorString();
        f.cancelWriting();
        return failure;
    }
    if (!f.commit() || f.error() != QFileDevice::NoError)
        return f.errorString();
    return {};
}

#endif

} // namespace

QString syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemText(errno);
    // The error text is taken before close(), which may overwrite errno.
    QString failure;
    // A file system that cannot sync a folder (EINVAL) keeps its names in order by itself.
    if (::fsync(fd) != 0 && errno != EINVAL)
        failure = systemText(errno);
    ::close(fd);
    return failure;
#else
    Q_UNUSED(folder);
    return {};
#endif
}

QString write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    // The first call hands over all the bytes and the second leaves the chunk empty, which ends
    // the loop. Empty bytes end it at once and give an empty file.
    bool handed = false;
    return writeDurably(path, permissions, [&](QByteArray &chunk) {
        if (!std::exchange(handed, true))
            chunk = bytes;
        return QString();
    });
}

QString writeFrom(const QString &path, QIODevice &source, QFileDevice::Permissions permissions)
{
    return writeDurably(path, permissions, [&](QByteArray &chunk) {
        if (source.atEnd())
            return QString();
        // Asks for at most 1 MiB (1 << 20 bytes) at a time, so a large source need not fit in one
        // chunk.
        chunk = source.read(1 << 20);
        // The source was not at its end yet gave nothing. Taking that for the end would replace
        // the target with a cut-off copy.
        if (chunk.isEmpty())
            return source.errorString().isEmpty() ? QStringLiteral("the source could not be read") : source.errorString();
        return QString();
    });
}

QString remove(const QString &path)
{
#ifdef Q_OS_UNIX
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return systemText(errno);
    // Runs for a missing file as well, so repeating a removal that was interrupted before its sync
    // makes it last.
    return syncFolderOf(path);
#else
    QFile f(path);
    if (f.exists() && !f.remove())
        return f.errorString();
    return {};
#endif
}

QString rename(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemText(errno);
    const QString fromFolder = QFileInfo(from).absolutePath();
    const QString toFolder = QFileInfo(to).absolutePath();
    // The new name is synced first, before the loss of the old one is forced to the disk. Within
    // one folder a single sync covers both.
    QString failure = syncFolder(toFolder);
    if (failure.isEmpty() && fromFolder != toFolder)
        failure = syncFolder(fromFolder);
    return failure;
#else
    QFile::remove(to);
    QFile f(from);
    return f.rename(to) ? QString() : f.errorString();
#endif
}

QString makeFolder(const QString &folder, bool makePrivate)
{
    if (folder.isEmpty())
        return QStringLiteral("no folder named");
    const QString absolute = QDir(folder).absolutePath();
    QStringList missing;
    // Collects the missing folders, parents first, and has to run before they are made. With only
    // /a present, /a/b/c gives /a/b and /a/b/c, so /a and then /a/b are synced below.
    for (QString at = absolute; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        // A root is its own parent, so without this stop a missing one would loop forever.
        if (QFileInfo(at).absolutePath() == at)
            break;
    }
    if (makePrivate ? !private_files::makeFolder(absolute) : !QDir().mkpath(absolute))
        return QStringLiteral("the folder %1 could not be made").arg(absolute);
    for (const QString &made : missing)
        if (const QString failure = syncFolder(QFileInfo(made).absolutePath()); !failure.isEmpty())
            return failure;
    return {};
}

// Matches ".b.json.tmp-1f" and the short form ".tmp-1f", but not "b.json.tmp-1f", which lacks the
// leading dot.
bool isTemporaryName(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.contains(QStringLiteral(".tmp-"));
}

} // namespace durable_file
