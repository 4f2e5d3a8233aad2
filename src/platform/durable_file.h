#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

// The one way this program writes a file that must survive a crash or a power cut. A write goes to a
// new file beside the target, every result checked (each write's count, the close), is synced to the
// disk, renamed over the target, and the folder is synced before the call returns: once it says yes,
// the new content is what the next start reads. A write that fails leaves the previous file whole and
// answers why (the system's own text, "No space left on device"). A removal syncs its folder too, so
// that what was removed stays removed.
//
// Every call answers an empty text on success and the failure's text otherwise.
namespace durable_file {

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A file others may read (what the user keeps in their own folders).
constexpr QFileDevice::Permissions kReadable = kPrivate | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Replaces `path` with `bytes` (created with `permissions` when new; a replaced file keeps the new mode).
[[nodiscard]] QString write(const QString &path, const QByteArray &bytes,
                            QFileDevice::Permissions permissions = kPrivate);
// The same with the bytes read from `source` up to its end; a read failure of the source fails the write.
[[nodiscard]] QString writeFrom(const QString &path, QIODevice &source,
                                QFileDevice::Permissions permissions = kPrivate);
// Removes `path` (a missing file is no failure) and syncs its folder.
[[nodiscard]] QString remove(const QString &path);
// Renames `from` to `to` (replacing it) and syncs both folders.
[[nodiscard]] QString rename(const QString &from, const QString &to);
// Syncs a folder, so that the names made or removed in it are on the disk.
[[nodiscard]] QString syncFolder(const QString &folder);
// Creates `folder` and its missing parents (private ones as private_files::makeFolder makes them, or
// with the usual rights), and syncs the folder above each one it made, so that a file written into it
// is not lost with its folder.
[[nodiscard]] QString makeFolder(const QString &folder, bool makePrivate = true);
// The name of a file that an interrupted write left beside its target.
bool isTemporaryName(const QString &fileName);

} // namespace durable_file
