#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// One running application per data folder: a lock file in the folder. A later instance finds it
// held, asks the running one to show its window (handing it `message`, the link it was started
// for) and is told to go. A folder where no lock file can be made (read-only, full) is not taken
// for another instance: the program runs on it as it can.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr, const QString &message = {});
    ~SingleInstance() override;

    // False when another process (or another holder in this one) runs on the folder.
    bool isFirst() const { return m_first; }
    // Not the first, and the running instance took its message (or its call for the window).
    bool handedOver() const { return m_handedOver; }
    // Why the folder cannot be written, naming it; empty when the lock was taken or another holds it.
    QString folderProblem() const { return m_folderProblem; }
    // The same, for a screen to word in its language: the folder and the kind of cause ("readOnly",
    // "full", "permission", "notCreated", "lockFile", or "other" with the system's own text).
    struct FolderProblem {
        QString folder;
        QString cause;
        QString detail;
    };
    const std::optional<FolderProblem> &problem() const { return m_problem; }

    static QString lockFileName() { return QStringLiteral("zelvo512.lock"); }
    static constexpr qsizetype kMaxMessageBytes = 4096;

signals:
    // A later instance asked for the window.
    void activationRequested();
    // What it handed over, when it had something (at most kMaxMessageBytes of UTF-8).
    void messageReceived(const QString &message);

private:
    void serve(const QString &name);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_first = false;
    bool m_handedOver = false;
    QString m_folderProblem;
    std::optional<FolderProblem> m_problem;
};
