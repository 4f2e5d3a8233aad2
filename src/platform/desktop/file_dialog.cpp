/*
 * Turns the finished signal of a QFileDialog into an awaitable list of paths by way of a
 * Completer.
 */
#include "file_dialog.h"

#include "platform/async/completer.h"

#include <QFileDialog>

namespace {

QCoro::Task<QStringList> showDialog(FileDialogRequest request)
{
    auto *dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    Completer<QStringList> chosen;
    // The paths are read here because the dialog deletes itself on closing and may be gone when
    // the coroutine resumes.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) mutable {
        chosen.complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
    co_return co_await chosen;
}

} // namespace

FileDialog systemFileDialog() { return showDialog; }
