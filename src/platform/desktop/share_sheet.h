#pragma once

#include "url_launcher.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

// What this desktop offers for sharing a file: a copy saved where the user chooses, or the file's
// folder opened in the file manager.
class ShareSheet {
public:
    // Asks where to save a copy (the suggested path given); empty when the user cancels.
    using SaveDialog = std::function<QCoro::Task<QString>(QString suggestedPath)>;

    // Empty arguments: the system's save dialog and a launcher that opens nothing.
    explicit ShareSheet(SaveDialog saveDialog = {}, std::shared_ptr<UrlLauncher> launcher = {});

    // Copies the file where the user chooses, replacing what is there; false when cancelled.
    QCoro::Task<bool> saveCopy(QString file) const;
    // Opens the file's folder; fails when the launcher refuses it.
    void showInFolder(const QString &file) const;

private:
    SaveDialog m_saveDialog;
    std::shared_ptr<UrlLauncher> m_launcher;
};

// The system's save dialog, shown without blocking the event loop.
QCoro::Task<QString> systemSaveDialog(QString suggestedPath);
