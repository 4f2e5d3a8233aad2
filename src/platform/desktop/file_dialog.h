#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

// What a picker asks of the file-open dialog.
struct FileDialogRequest {
    QString nameFilter;    // "Images (*.jpg …)"; empty offers every file
    bool multiple = false; // several files may be chosen
};

// Shows a file-open dialog and completes with the chosen files' paths, or an empty list when the
// dialog is cancelled. Pickers take one so that tests can answer in the user's place.
using FileDialog = std::function<QCoro::Task<QStringList>(FileDialogRequest)>;

// The system's file-open dialog, shown without blocking the event loop.
FileDialog systemFileDialog();
