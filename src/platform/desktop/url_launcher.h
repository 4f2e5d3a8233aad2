#pragma once

#include "storage_url_resolver.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "platform/exception.h"

// No outside application started for a target that could be opened: `target` is the local path
// (a file or a folder) or the address that was handed to the system.
class LaunchFailure : public Exception {
public:
    explicit LaunchFailure(QString target)
        : Exception(QStringLiteral("No application could open ") + target), m_target(std::move(target))
    {
    }
    const QString &target() const { return m_target; }

private:
    QString m_target;
};

// Opens links in the outside application that the system has for them: web addresses in the
// default browser, stored files in the program registered for their type. Only http, https, our
// own storage URLs and file: URLs of folders inside the allowed folders (shown in the file
// manager) are opened; anything else (javascript:, data:, other files, custom handlers) is refused.
class UrlLauncher {
public:
    // Hands a URL to the system; completes with true once an application was started for it.
    using Starter = std::function<QCoro::Task<bool>(QUrl)>;
    // The same answer given at once (fakes of the system).
    using Opener = std::function<bool(const QUrl &)>;

    // Empty arguments: the installed storage resolver and the system's handlers (systemStarter()).
    explicit UrlLauncher(StorageUrlResolver resolver = {}, Opener opener = {});
    UrlLauncher(StorageUrlResolver resolver, Starter starter);

    // How long the desktop's opener may run before its handler counts as started: without a
    // desktop of its own, xdg-open runs the handler it found and returns only when it ends.
    static constexpr int kHandlerStartMs = 3000;
    // Starts the desktop's opener (xdg-open) for the URL: true when it ends well or still runs after
    // `startMs`, false when it fails or cannot start (no application for the URL).
    static Starter systemStarter(int startMs = kHandlerStartMs);

    bool canLaunch(const QUrl &url) const;
    // The folders whose own folders (never files) may be opened through file: URLs.
    void setAllowedFolders(const QStringList &folders) { m_allowedFolders = folders; }
    // Opens in the outside application; false, opening nothing, when the URL cannot be launched or
    // no application was started for it.
    QCoro::Task<bool> launch(QUrl url) const;

    // Asks whether the URL can be opened, then opens it; fails with "Could not launch URL" when it
    // cannot, and with LaunchFailure when no application was started for it.
    QCoro::Task<void> launchOrThrow(QUrl url) const;
    QCoro::Task<void> launchOrThrow(const QString &url) const { return launchOrThrow(QUrl(url)); }

private:
    // What would be handed to the system, or an empty URL when the URL is refused.
    QUrl target(const QUrl &url) const;

    StorageUrlResolver m_resolver;
    Starter m_starter;
    QStringList m_allowedFolders;
};
