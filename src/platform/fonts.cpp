#include "fonts.h"

#include "log.h"

#include <QDir>
#include <QFontDatabase>
#include <QSet>

QStringList loadBundledFonts(const QString &fontDir)
{
    QSet<QString> families;
    const QStringList files = QDir(fontDir).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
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
