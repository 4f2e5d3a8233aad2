#pragma once

#include "platform/value.h"

#include <QString>
#include <optional>

// The stored file's name in a document's download URL: the URL's last segment (cut before its
// "?") is the percent-encoded object path, whose last part is the file name.
QString fileNameFromDownloadUrl(const QString &url);

// A picked file's name reduced to one plain file name, so that it names only itself in the file
// store and in the temporary folder: the text after the last separator or drive letter, control characters
// dropped; "." and ".." give the empty text.
QString safeDocumentFileName(const QString &name);

