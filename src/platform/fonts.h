#pragma once

#include <QString>
#include <QStringList>

// Registers every TTF file of the bundle's font folder; returns the families now available.
QStringList loadBundledFonts(const QString &fontDir);
