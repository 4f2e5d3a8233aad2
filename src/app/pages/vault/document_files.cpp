/*
 * Turns download URLs and picked names into plain file names, reads a stored document's bytes and
 * words a failed copy. The name helpers work on text alone. readDocumentFile takes one of two
 * routes, a local file for storage URLs or a network fetch for the rest, and both end in bytes or
 * an exception.
 */
#include "document_files.h"

#include "platform/desktop/storage_url_resolver.h"
#include "platform/http/http_client.h"
#include "translate/zelvo_vault_translations.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <cerrno>

// The cut comes before the decoding, so an encoded slash cannot split the segment too early:
// users%2Fu1%2Flease.pdf?alt=media becomes users/u1/lease.pdf, then lease.pdf. Without a slash
// lastIndexOf gives -1 and the text is used from its start.
QString fileNameFromDownloadUrl(const QString &url)
{
    QString segment = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const int query = segment.indexOf(QLatin1Char('?'));
    if (query >= 0)
        segment.truncate(query);
    const QString path = QUrl::fromPercentEncoding(segment.toUtf8());
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString safeDocumentFileName(const QString &name)
{
    // A drive letter ("C:") counts as a separator.
    qsizetype cut = -1;
    // The rightmost of the three separators wins: in C:\docs\lease.pdf they are last found at -1,
    // 7 and 1, so the name starts at 8. With none, cut stays -1 and the whole name is kept.
    for (const char separator : {'/', '\\', ':'})
        cut = std::max(cut, name.lastIndexOf(QLatin1Char(separator)));
    QString out;
    for (const QChar c : name.mid(cut + 1))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        return {};
    return out;
}


QCoro::Task<QByteArray> readDocumentFile(QString url, int timeoutMs)
{
    const QUrl address(url);
    if (isStorageUrl(address)) {
        const StorageUrlResolver resolve = installedStorageUrlResolver();
        const QString path = resolve(address);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            throw StoredFileMissing();
        co_return file.readAll();
    }
    http::requireSecureEndpoint(address);
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (address.scheme() == QLatin1String("https"))
        request.setSslConfiguration(http::tlsConfiguration());
    // Declared after manager, so the reply is destroyed before the manager that made it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // The wrapper and its task stay in locals: this compiler mishandles temporaries in co_await.
    auto waiter = qCoro(reply.get());
    QCoro::Task<bool> finishing = waiter.waitForFinished(std::chrono::milliseconds(timeoutMs));
    if (!co_await std::move(finishing)) {
        reply->abort();
        throw TimeoutException(QStringLiteral("No reply within %1 seconds").arg(timeoutMs / 1000.0));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404)
        throw StoredFileMissing();
    // A reply without an HTTP status gives 0 here, and then the transport's own error text is
    // raised.
    if (status != 200)
        throw Exception(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
    co_return reply->readAll();
}

QString copyFailureText(const QString &language, const QString &systemText)
{
    // Compares message texts, since no error number is passed in; qt_error_string gives this
    // system's text for each code.
    const auto is = [&systemText](std::initializer_list<int> errors) {
        for (const int error : errors)
            if (systemText == qt_error_string(error))
                return true;
        return false;
    };
    if (is({ENOSPC, EDQUOT}))
        return ZelvoVaultTranslations::t(language, QStringLiteral("diskFull"));
    if (is({EROFS}))
        return ZelvoVaultTranslations::t(language, QStringLiteral("folderReadOnly"));
    if (is({ENOENT, ENOTDIR}))
        return ZelvoVaultTranslations::t(language, QStringLiteral("folderMissing"));
    if (is({EACCES, EPERM}))
        return ZelvoVaultTranslations::t(language, QStringLiteral("folderRefused"));
    return systemText;
}
