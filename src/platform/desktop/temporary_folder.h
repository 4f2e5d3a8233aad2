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
