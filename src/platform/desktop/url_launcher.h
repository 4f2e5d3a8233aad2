#pragma once

#include "storage_url_resolver.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Opens links in the outside application that the system has for them: web addresses in the
// default browser, stored files in the program registered for their type. Only http, https, our
// own storage URLs and file: URLs of folders inside the allowed folders (shown in the file
// manager) are opened; anything else (javascript:, data:, other files, custom handlers) is refused.
class UrlLauncher {
public:
    // Hands a URL to the system; true when the system took it.
    using Opener = std::function<bool(const QUrl &)>;

    // Empty arguments: the installed storage resolver and the system's URL handler.
    explicit UrlLauncher(StorageUrlResolver resolver = {}, Opener opener = {});

    bool canLaunch(const QUrl &url) const;
    // The folders whose own folders (never files) may be opened through file: URLs.
    void setAllowedFolders(const QStringList &folders) { m_allowedFolders = folders; }
    // Opens in the outside application; false, opening nothing, when the URL cannot be launched.
    bool launch(const QUrl &url) const;

    // Asks whether the URL can be opened, then opens it; fails with "Could not launch URL" when it
    // cannot. The answer to the open request is not used.
    void launchOrThrow(const QUrl &url) const;
    void launchOrThrow(const QString &url) const { launchOrThrow(QUrl(url)); }

private:
    // What would be handed to the system, or an empty URL when the URL is refused.
    QUrl target(const QUrl &url) const;

    StorageUrlResolver m_resolver;
    Opener m_opener;
    QStringList m_allowedFolders;
};
