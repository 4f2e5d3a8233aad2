/*
 * Saves a copy of a file where the user chooses, or opens the file's folder through a launcher.
 * saveCopy() gets its target from chooseCopyPath(), which awaits the save dialog, and then makes
 * the folder, clears the target and copies. An empty path means cancelled throughout, while
 * failures on disk are thrown as FileActionFailure with the path concerned.
 */
#include "share_sheet.h"

#include "platform/async/completer.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

QCoro::Task<QString> systemSaveDialog(QString suggestedPath)
{
    auto *dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedPath);
    Completer<QString> chosen;
    // finished is emitted for a cancelled dialog too, so the wait ends either way. The selection
    // is read here, while the dialog still exists: it deletes itself once closed.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) mutable {
        const QStringList files = dialog->selectedFiles();
        chosen.complete(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    dialog->open();
    co_return co_await chosen;
}

namespace {

QString kindText(FileActionFailure::Kind kind)
{
    switch (kind) {
    case FileActionFailure::Kind::CreateFolder:
        return QStringLiteral("Cannot create the folder ");
    case FileActionFailure::Kind::Replace:
        return QStringLiteral("Cannot replace ");
    case FileActionFailure::Kind::Copy:
        return QStringLiteral("Cannot copy the file to ");
    case FileActionFailure::Kind::Write:
        return QStringLiteral("Cannot write ");
    }
    return {};
}

} // namespace

// The base class is initialized first, so path and detail are read for the message before they are
// moved into the members.
FileActionFailure::FileActionFailure(Kind kind, QString path, QString detail)
    : Exception(kindText(kind) + path + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')'))),
      m_kind(kind), m_path(std::move(path)), m_detail(std::move(detail))
{
}

ShareSheet::ShareSheet(SaveDialog saveDialog, std::shared_ptr<UrlLauncher> launcher)
    : m_saveDialog(saveDialog ? std::move(saveDialog) : SaveDialog(&systemSaveDialog)),
      m_launcher(launcher ? std::move(launcher)
                          : std::make_shared<UrlLauncher>(StorageUrlResolver{}, [](const QUrl &) { return false; }))
{
}

QCoro::Task<QString> ShareSheet::chooseCopyPath(QString fileName) const
{
    // A new account or machine may not have its Documents folder yet: the dialog opens in it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        QDir().mkpath(documents);
    // A local copy keeps the callable alive during the wait, even if the ShareSheet is destroyed
    // meanwhile.
    const SaveDialog dialog = m_saveDialog;
    const QString target = co_await dialog(QDir(documents).filePath(fileName));
    co_return target;
}

QCoro::Task<bool> ShareSheet::saveCopy(QString file) const
{
    QCoro::Task<QString> choosing = chooseCopyPath(QFileInfo(file).fileName());
    const QString target = co_await std::move(choosing);
    if (target.isEmpty())
        co_return false;
    // Choosing the source itself counts as saved: the steps below would delete it before copying.
    // Canonical paths also catch a target that reaches the source through a link.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        co_return true;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileActionFailure(FileActionFailure::Kind::CreateFolder, folder);
    // The dialog asked before replacing an existing file.
    QFile existing(target);
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (existing.exists() && !existing.remove())
        throw FileActionFailure(FileActionFailure::Kind::Replace, target, existing.errorString());
    QFile source(file);
    if (!source.copy(target))
        throw FileActionFailure(FileActionFailure::Kind::Copy, target, source.errorString());
    co_return true;
}

QCoro::Task<void> ShareSheet::showInFolder(QString file) const
{
    const auto launcher = m_launcher;
    // For "/tmp/a.pdf" this opens "/tmp"; the file itself is not passed on.
    co_await launcher->launchOrThrow(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}
