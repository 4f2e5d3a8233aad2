#pragma once

#include "url_launcher.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

// A file action of the share step that failed on `path`: the folder could not be made, the file
// there could not be replaced, or the copy could not be written. Screens word it in their language.
class FileActionFailure : public Exception {
public:
    enum class Kind { CreateFolder, Replace, Copy, Write };
    FileActionFailure(Kind kind, QString path, QString detail = {});
    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    // The system's own reason, when it gave one.
    const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
};

// What this desktop offers for sharing a file: a copy saved where the user chooses, or the file's
// folder opened in the file manager.
class ShareSheet {
public:
    // Asks where to save a copy (the suggested path given); empty when the user cancels.
    using SaveDialog = std::function<QCoro::Task<QString>(QString suggestedPath)>;

    // Empty arguments: the system's save dialog and a launcher that opens nothing.
    explicit ShareSheet(SaveDialog saveDialog = {}, std::shared_ptr<UrlLauncher> launcher = {});

    // Copies the file where the user chooses (its folder made when missing), replacing what is
    // there; false when cancelled. The Documents folder it proposes is made first.
    QCoro::Task<bool> saveCopy(QString file) const;
    // Asks where to save a copy named `fileName`, in the Documents folder first (made when missing);
    // the empty text when the user cancels.
    QCoro::Task<QString> chooseCopyPath(QString fileName) const;
    // Opens the file's folder; fails when the launcher refuses it or no file manager started.
    QCoro::Task<void> showInFolder(QString file) const;

private:
    SaveDialog m_saveDialog;
    std::shared_ptr<UrlLauncher> m_launcher;
};

// The system's save dialog, shown without blocking the event loop.
QCoro::Task<QString> systemSaveDialog(QString suggestedPath);
