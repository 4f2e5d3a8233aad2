#pragma once

#include <QFileDevice>
#include <QString>

// Files and folders that only the user who runs the program may open: folders 0700, files 0600.
namespace private_files {

constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates `folder` and its missing parents, the created ones private, and makes `folder` itself
// private; false when it cannot be made.
bool makeFolder(const QString &folder);
// Creates `file` empty and private when it does not exist (a database its library then opens keeps
// that mode, and so do the journals it makes beside it).
void createFile(const QString &file);
// Takes from `root` and everything under it every right of other users (the owner's stay), following
// no link.
void restrictTree(const QString &root);

} // namespace private_files
