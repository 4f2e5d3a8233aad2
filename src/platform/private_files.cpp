/*
 * Creates folders and files for one user and strips other users' rights from trees that already
 * exist. New folders, and on Unix new files, receive their mode in the creating call, so others
 * never get a moment to open them. Links are refused or skipped, because a change of mode would
 * land on their target.
 */
#include "private_files.h"

#include "durable_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace private_files {

bool makeFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString absolute = QDir(folder).absolutePath();
    // Climbs to the nearest existing ancestor, prepending so that parents precede children: with
    // /a present, /a/b/c gives /a/b, then /a/b/c. The root is its own parent, so the break ends a
    // climb that would otherwise not stop.
    QStringList missing;
    for (QString at = absolute; !at.isEmpty() && !QFileInfo(at).exists(); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).absolutePath() == at)
            break;
    }
    // A failed mkdir is accepted when the folder is there after all, as when another process made
    // it meanwhile.
    for (const QString &dir : missing)
        if (!QDir().mkdir(dir, kFolder) && !QFileInfo(dir).isDir())
            return false;
    const QFileInfo info(absolute);
    if (!info.isDir() || info.isSymLink())
        return false;
    return QFile::setPermissions(absolute, kFolder);
}

void createFile(const QString &file)
{
#ifdef Q_OS_UNIX
    // O_EXCL leaves an existing file, its contents and its mode untouched.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        // Its name is on the disk before anything is written into it.
        (void)durable_file::syncFolder(QFileInfo(file).absolutePath());
    }
#else
    if (!QFileInfo::exists(file))
        (void)durable_file::write(file, {}, kFile);
#endif
}

void restrictTree(const QString &root)
{
    if (root.isEmpty())
        return;
    const QFileInfo top(root);
    if (!top.isDir() || top.isSymLink())
        return;
    // The owner keeps what they had (an executable stays one); the others lose everything.
    const auto restrict = [](const QFileInfo &info) {
        constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions now = info.permissions();
        // 0755 becomes 0700 and 0644 becomes 0600, while 0600 needs no call.
        if (now & others)
            QFile::setPermissions(info.filePath(), now & (kFolder | QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                          QFileDevice::ExeUser));
    };
    restrict(top);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isSymLink())
            restrict(info);
    }
}

} // namespace private_files
