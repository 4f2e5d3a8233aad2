#include "temporary_folder.h"

#include "platform/log.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <map>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString temporaryFolder() { return QDir::tempPath(); }

QString applicationTemporaryFolder() { return QDir(temporaryFolder()).absoluteFilePath(QStringLiteral("zelvo512")); }

namespace {

// A folder another user made in the shared temporary root could be read, or swapped, by them.
bool ownedByUser(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == uint(::geteuid());
#else
    Q_UNUSED(info);
    return true;
#endif
}

// A real folder (not a link) whose parent is the temporary root, or a place not yet taken.
bool isOwnFolderPlace(const QString &folder, bool mustExist)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.isAbsolute())
        return false;
    const QString root = QFileInfo(temporaryFolder()).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The parent, resolved: the folder itself must sit directly in the root, by name.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString name = info.fileName();
    if (parent != root || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (info.isSymLink())
        return false;
    if (!info.exists())
        return !mustExist;
    return info.isDir() && info.isWritable() && ownedByUser(info);
}

} // namespace

bool ensureApplicationTemporaryFolder()
{
    const QString folder = applicationTemporaryFolder();
    if (!isOwnFolderPlace(folder, false))
        return false;
    constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (QFileInfo(folder).isDir())
        return QFile::setPermissions(folder, kPrivate);
    return QDir().mkdir(folder, kPrivate) && isOwnFolderPlace(folder, true);
}

bool deleteTemporaryFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return isOwnFolderPlace(folder, false);
    if (!isOwnFolderPlace(folder, true))
        return false;
    // removeRecursively deletes links inside as links, never what they point to.
    return QDir(folder).removeRecursively();
}

// --- Export work folders ---------------------------------------------------------------------

namespace {

const QLatin1String kExportPrefix("zelvo512_export");
const QLatin1String kLockSuffix(".lock");

struct HeldFolder {
    QString owner;
    int lock = -1;
};

// The export work folders this run made, by path, with the lock that keeps each one this run's.
std::map<QString, HeldFolder> &heldFolders()
{
    static std::map<QString, HeldFolder> folders;
    return folders;
}

// An export work folder of the application's own temporary folder, by its place and name alone.
bool isExportFolderPath(const QString &folder)
{
    const QString own = applicationTemporaryFolder();
    const QFileInfo info(folder);
    return info.isAbsolute() && info.absolutePath() == QFileInfo(own).absoluteFilePath() &&
           info.fileName().startsWith(kExportPrefix) && !info.fileName().endsWith(kLockSuffix) &&
           isOwnFolderPlace(own, true);
}

// Deletes a real export work folder of the user's; one already gone counts as deleted.
bool deleteExportFolder(const QString &folder)
{
    if (!isExportFolderPath(folder))
        return false;
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isDir() || !ownedByUser(info))
        return false;
    // removeRecursively deletes links inside as links, never what they point to.
    return QDir(folder).removeRecursively();
}

// The lock of `folder`, taken without waiting: -1 when another open lock holds it or it cannot be
// opened. A lock is let go when its program ends, however it ends.
int takeLock(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder + kLockSuffix);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    // No lock to tell a running program's folders from leftovers: none is cleared at start.
    Q_UNUSED(folder);
    return 0;
#endif
}

void dropLock(const QString &folder, int fd)
{
#ifdef Q_OS_UNIX
    ::unlink(QFile::encodeName(folder + kLockSuffix).constData());
    ::close(fd);
#else
    Q_UNUSED(folder);
    Q_UNUSED(fd);
#endif
}

} // namespace

QString createExportWorkFolder(const QString &owner, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    const QString own = applicationTemporaryFolder();
    if (!isOwnFolderPlace(own, true))
        return fail(QStringLiteral("%1 is not the application's own folder").arg(own));
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = kExportPrefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
        const QString folder = QDir(own).filePath(name);
        if (QFileInfo(folder).exists() || QFileInfo(folder).isSymLink() || QFileInfo(folder + kLockSuffix).exists())
            continue;
        // Held before it exists: a start-up that clears leftovers never sees it unheld.
        const int lock = takeLock(folder);
        if (lock < 0)
            continue;
#ifdef Q_OS_UNIX
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            const int cause = errno;
            dropLock(folder, lock);
            if (cause == EEXIST)
                continue;
            return fail(QString::fromLocal8Bit(std::strerror(cause)));
        }
#else
        if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            dropLock(folder, lock);
            if (QFileInfo(folder).exists())
                continue;
            return fail(QStringLiteral("%1 cannot be created").arg(folder));
        }
#endif
        heldFolders()[folder] = HeldFolder{owner, lock};
        return folder;
    }
    return fail(QStringLiteral("no free name"));
}

bool deleteExportWorkFoldersOf(const QString &owner)
{
    bool all = true;
    auto &held = heldFolders();
    for (auto it = held.begin(); it != held.end();) {
        if (it->second.owner != owner) {
            ++it;
            continue;
        }
        const QString folder = it->first;
        if (!deleteExportFolder(folder)) {
            logLine(QStringLiteral("⚠️ Temporary folder: cannot delete ") + folder);
            all = false;
            ++it;
            continue;
        }
        dropLock(folder, it->second.lock);
        it = held.erase(it);
    }
    return all;
}

int clearLeftoverExportWorkFolders()
{
    int deleted = 0;
#ifdef Q_OS_UNIX
    const QString own = applicationTemporaryFolder();
    if (!isOwnFolderPlace(own, true))
        return 0;
    // The folders, and the locks of folders already gone.
    QStringList folders;
    const QFileInfoList entries = QDir(own).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(kExportPrefix))
            continue;
        if (name.endsWith(kLockSuffix) && !entry.isSymLink() && entry.isFile())
            folders << entry.absolutePath() + QLatin1Char('/') + name.chopped(kLockSuffix.size());
        else if (!entry.isSymLink() && entry.isDir())
            folders << entry.absoluteFilePath();
    }
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders)) {
        if (!isExportFolderPath(folder))
            continue;
        const int lock = takeLock(folder);
        if (lock < 0)
            continue; // a running program's, or one that cannot be told
        const bool existed = QFileInfo(folder).isDir();
        if (deleteExportFolder(folder)) {
            dropLock(folder, lock);
            deleted += existed ? 1 : 0;
        } else {
            logLine(QStringLiteral("⚠️ Temporary folder: cannot delete ") + folder);
            ::close(lock);
        }
    }
#endif
    return deleted;
}
