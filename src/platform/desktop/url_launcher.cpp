#include "url_launcher.h"

#include "platform/async/completer.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

UrlLauncher::UrlLauncher(StorageUrlResolver resolver, Opener opener)
    : m_resolver(resolver ? std::move(resolver) : installedStorageUrlResolver())
{
    if (opener)
        m_starter = [opener = std::move(opener)](QUrl url) -> QCoro::Task<bool> { co_return opener(url); };
    else
        m_starter = systemStarter();
}

UrlLauncher::UrlLauncher(StorageUrlResolver resolver, Starter starter)
    : m_resolver(resolver ? std::move(resolver) : installedStorageUrlResolver()),
      m_starter(starter ? std::move(starter) : systemStarter())
{
}

UrlLauncher::Starter UrlLauncher::systemStarter(int startMs)
{
    return [startMs](QUrl url) -> QCoro::Task<bool> {
#ifdef Q_OS_LINUX
        // The URL is one argument of the opener, never a command line; it starts with its scheme,
        // so the opener cannot read it as an option.
        // The application's own: an opener still running when the program ends (waiting for
        // what it started) ends with it rather than being left behind.
        auto *process = new QProcess(QCoreApplication::instance());
        process->setProgram(QStringLiteral("xdg-open"));
        process->setArguments({url.toString(QUrl::FullyEncoded)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        Completer<bool> started;
        QObject::connect(process, &QProcess::finished, process,
                         [process, started](int code, QProcess::ExitStatus status) mutable {
                             started.complete(status == QProcess::NormalExit && code == 0);
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, started](QProcess::ProcessError error) mutable {
            if (error != QProcess::FailedToStart)
                return;
            started.complete(false);
            process->deleteLater();
        });
        // Still running: it waits for the application it started.
        QTimer::singleShot(startMs, process, [started]() mutable { started.complete(true); });
        process->start();
        co_return co_await started;
#else
        co_return QDesktopServices::openUrl(url);
#endif
    };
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

QCoro::Task<bool> UrlLauncher::launch(QUrl url) const
{
    const QUrl t = target(url);
    if (t.isEmpty())
        co_return false;
    const Starter starter = m_starter;
    co_return co_await starter(t);
}

QCoro::Task<void> UrlLauncher::launchOrThrow(QUrl url) const
{
    const QUrl t = target(url);
    if (t.isEmpty())
        throw Exception(QStringLiteral("Could not launch URL"));
    const Starter starter = m_starter;
    if (!co_await starter(t))
        throw LaunchFailure(t.isLocalFile() ? t.toLocalFile() : t.toString());
}
