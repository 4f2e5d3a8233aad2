#pragma once

#include <QString>
#include <QStringList>

// Loads every font file of the bundle's font folder; the family names that loaded.
QStringList loadBundledFonts(const QString &fontDir);

// The bundle's font folder (the one last loaded, or set); files for code that embeds a font itself.
void setBundledFontFolder(const QString &fontDir);
// The path of a font file of the bundle; empty when it is not there.
QString bundledFontFile(const QString &fileName);
