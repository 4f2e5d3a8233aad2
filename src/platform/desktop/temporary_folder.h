#pragma once

#include <QString>

// The user's temporary folder.
QString temporaryFolder();

// The application's own folder inside the user's temporary folder: every temporary file the
// application writes (export work folders, the image cache, copies of picked files) lives there
// and nothing else, so that clearing the cache can delete it whole. Not created here.
QString applicationTemporaryFolder();
// Creates the application's temporary folder when missing, private to the user (0700); fails (false)
// when its place holds a link, something that is not a folder, or a folder another user owns.
bool ensureApplicationTemporaryFolder();
// Deletes `folder` with everything in it, following no link. Only a real folder directly inside
// the user's temporary folder is deleted: an empty path, the temporary root itself, a link or a
// path elsewhere deletes nothing and fails. A folder that does not exist counts as cleared.
bool deleteTemporaryFolder(const QString &folder);

// --- Export work folders ---------------------------------------------------------------------
// Each export is written into a new folder "zelvo512_export…" of the application's temporary
// folder. The program that made one holds it (a lock on "<folder>.lock" beside it) for as long as
// it runs, so that another program's start-up never takes an export from under a person who is
// looking at it; what no running program holds was left by an earlier run.

// A new export work folder, private to the user, held by this run and remembered as `owner`'s.
// The application's temporary folder must exist. Empty, with the system's text in `error`, when
// the folder cannot be made.
QString createExportWorkFolder(const QString &owner, QString *error = nullptr);
// Deletes the export work folders this run made for `owner`; false when one could not go.
bool deleteExportWorkFoldersOf(const QString &owner);
// Deletes every export work folder that no running program holds, and their lock files: only
// real folders (never a link, nor what one points to) named "zelvo512_export…" directly inside
// the application's own temporary folder. The number deleted.
int clearLeftoverExportWorkFolders();
