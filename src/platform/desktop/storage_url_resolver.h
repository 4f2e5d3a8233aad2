#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Download URLs of the file store use a scheme of our own; the file store knows where each one's
// object lives on disk.
inline constexpr const char *kStorageUrlScheme = "zelvo-storage";

// The local path of a storage URL's object, or the empty text when it has none. May be called
// from any thread (the image provider runs on the image loader's threads).
using StorageUrlResolver = std::function<QString(const QUrl &)>;

// The resolver that the file store installs when it starts; until then every URL resolves to the
// empty text. The launcher and the image provider use it unless they are given another.
void setStorageUrlResolver(StorageUrlResolver resolver);
StorageUrlResolver installedStorageUrlResolver();

bool isStorageUrl(const QUrl &url);
