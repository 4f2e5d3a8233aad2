#pragma once

#include "platform/exception.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The stored file's name in a document's download URL: the URL's last segment (cut before its
// "?") is the percent-encoded object path, whose last part is the file name.
QString fileNameFromDownloadUrl(const QString &url);

// A picked file's name reduced to one plain file name, so that it names only itself in the file
// store and in the temporary folder: the text after the last separator or drive letter, control characters
// dropped; "." and ".." give the empty text.
QString safeDocumentFileName(const QString &name);


// A document whose URL names no file that the store holds (any more).
class StoredFileMissing : public Exception {
public:
    StoredFileMissing() : Exception(QStringLiteral("The document's file is not in the store")) {}
};

// The bytes of a document's stored file: read on this machine for the embedded store's URLs (the
// installed resolver's file), fetched for a web address (https, or http to this machine's loopback
// address; the download URL's token is its only credential). Raises StoredFileMissing, or an
// Exception with the transport's or the status's text.
QCoro::Task<QByteArray> readDocumentFile(QString url, int timeoutMs = 60000);

// The words for a copy's failed write: a full disk, a read-only or refused folder in the language;
// any other system text as it is.
QString copyFailureText(const QString &language, const QString &systemText);
