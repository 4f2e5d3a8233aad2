#pragma once

#include "file_dialog.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// A file chosen by the user, with its data.
struct PickedFile {
    QString path;     // absolute local path
    QString name;     // the file's name with its extension
    QByteArray bytes; // the file's contents; empty when it could not be read
};

// Picks one file of any type through a file-open dialog.
class FilePicker {
public:
    // An empty dialog: the system's file-open dialog.
    explicit FilePicker(FileDialog dialog = {});

    // The chosen file with its data, or none when the dialog is cancelled.
    QCoro::Task<std::optional<PickedFile>> pickFile();

private:
    FileDialog m_dialog;
};
