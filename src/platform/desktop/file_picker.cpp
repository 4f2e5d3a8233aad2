/*
 * Asks the dialog for one path, then reads that file on a pool thread and returns path, name and
 * bytes together.
 */
#include "file_picker.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dialog is taken by value, so the coroutine's copy stays valid even if the FilePicker goes
// during the wait.
QCoro::Task<std::optional<PickedFile>> pickWithData(FileDialog dialog)
{
    QStringList paths = co_await dialog({QString(), false});
    // Empty paths are dropped, so a list of nothing else counts as cancelled.
    paths.removeAll(QString());
    if (paths.isEmpty())
        co_return std::nullopt;
    const QFileInfo info(paths.first());
    PickedFile picked{info.absoluteFilePath(), info.fileName(), {}};
    // Off the event loop: a picked file may be large.
    picked.bytes = co_await QtConcurrent::run(readAll, picked.path);
    co_return picked;
}

} // namespace

FilePicker::FilePicker(FileDialog dialog) : m_dialog(dialog ? std::move(dialog) : systemFileDialog()) {}

QCoro::Task<std::optional<PickedFile>> FilePicker::pickFile() { return pickWithData(m_dialog); }
