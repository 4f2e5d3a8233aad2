#include "temporary_folder.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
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
