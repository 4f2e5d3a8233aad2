#pragma once

#include <QString>

// The desktop entry that makes the program the desktop's handler for its own link scheme
// (x-scheme-handler/zelvo, and zelvo512 for earlier mails' links), started as `PROGRAM --open LINK`.
QString linkHandlerEntry(const QString &programPath);
inline QString linkHandlerEntryName() { return QStringLiteral("zelvo512-links.desktop"); }

// Writes the entry into the user's applications folder when it is missing or names another
// program, and makes it the scheme's handler then. Returns whether it wrote the entry.
bool registerLinkHandler(const QString &programPath, const QString &applicationsDir);
