/*
 * Locates and deletes the thumbnail folder on disk; a folder that is already missing counts as
 * cleared.
 */
#include "image_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString storedImageCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .absoluteFilePath(QStringLiteral("zelvo512/images"));
}

bool clearStoredImageCache()
{
    const QString folder = storedImageCacheFolder();
    const QFileInfo info(folder);
    // Tested before exists(), which follows links and would take a dangling one for a missing
    // folder.
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.exists())
        return true;
    // removeRecursively deletes links inside as links, never what they point to.
    return info.isDir() && QDir(folder).removeRecursively();
}
