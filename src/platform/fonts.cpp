/*
 * Registers the .ttf and .woff files of one folder with Qt's font database and remembers that
 * folder, so that a single file can be looked up by name afterwards. Loading replaces the
 * remembered folder.
 */
#include "fonts.h"

#include "log.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

namespace {
QString &fontFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void setBundledFontFolder(const QString &fontDir) { fontFolder() = fontDir; }

QString bundledFontFile(const QString &fileName)
{
    // QDir takes an empty path as the current directory, so without the emptiness test a file of
    // that name there would be returned.
    const QString path = QDir(fontFolder()).absoluteFilePath(fileName);
    return !fontFolder().isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QStringList loadBundledFonts(const QString &fontDir)
{
    setBundledFontFolder(fontDir);
    // Several files can give the same family (a regular and a bold one); the set keeps it once,
    // and the sort below gives a stable order.
    QSet<QString> families;
    const QStringList files = QDir(fontDir).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.woff")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(QDir(fontDir).absoluteFilePath(file));
        if (id < 0) {
            logLine(QStringLiteral("⚠️ Fonts: cannot load ") + file);
            continue;
        }
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            families.insert(family);
    }
    QStringList out = families.values();
    out.sort();
    return out;
}
