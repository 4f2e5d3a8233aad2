#include "url_launcher.h"

#include "platform/exception.h"

#include <QDesktopServices>
#include <QFileInfo>

UrlLauncher::UrlLauncher(StorageUrlResolver resolver, Opener opener)
    : m_resolver(resolver ? std::move(resolver) : installedStorageUrlResolver()),
      m_opener(opener ? std::move(opener) : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

QUrl UrlLauncher::target(const QUrl &url) const
{
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (isStorageUrl(url)) {
        // Only an object that the file store holds opens, as a local file.
        const QString path = m_resolver(url);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return {};
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    }
    if (scheme == QLatin1String("file") && url.host().isEmpty()) {
        // A folder is shown in the file manager; a file would be run by whatever handles its type.
        const QString folder = QFileInfo(url.toLocalFile()).canonicalFilePath();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return {};
        for (const QString &allowed : m_allowedFolders) {
            const QString root = QFileInfo(allowed).canonicalFilePath();
            if (!root.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/'))))
                return QUrl::fromLocalFile(folder);
        }
    }
    return {};
}

bool UrlLauncher::canLaunch(const QUrl &url) const { return !target(url).isEmpty(); }

bool UrlLauncher::launch(const QUrl &url) const
{
    const QUrl t = target(url);
    return !t.isEmpty() && m_opener(t);
}

void UrlLauncher::launchOrThrow(const QUrl &url) const
{
    if (!canLaunch(url))
        throw Exception(QStringLiteral("Could not launch URL"));
    launch(url);
}
