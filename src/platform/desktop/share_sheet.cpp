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
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) mutable {
        const QStringList files = dialog->selectedFiles();
        chosen.complete(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    dialog->open();
    co_return co_await chosen;
}

ShareSheet::ShareSheet(SaveDialog saveDialog, std::shared_ptr<UrlLauncher> launcher)
    : m_saveDialog(saveDialog ? std::move(saveDialog) : SaveDialog(&systemSaveDialog)),
      m_launcher(launcher ? std::move(launcher)
                          : std::make_shared<UrlLauncher>(StorageUrlResolver{}, [](const QUrl &) { return false; }))
{
}

QCoro::Task<bool> ShareSheet::saveCopy(QString file) const
{
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QFileInfo(file).fileName());
    const QString target = co_await m_saveDialog(suggested);
    if (target.isEmpty())
        co_return false;
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        co_return true;
    // The dialog asked before replacing an existing file.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw Exception(QStringLiteral("Impossible de remplacer ") + target);
    if (!QFile::copy(file, target))
        throw Exception(QStringLiteral("Impossible de copier le fichier vers ") + target);
    co_return true;
}

void ShareSheet::showInFolder(const QString &file) const
{
    m_launcher->launchOrThrow(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}
