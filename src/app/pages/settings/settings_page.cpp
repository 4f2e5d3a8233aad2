/*
 * Drives the settings screen: notification switches, data exports with their share step, the cloud
 * backup, cache clearing and the preference reset. The longer actions are coroutines, started by
 * short methods that first test the container, the sign-in or a busy flag, and they take a guard
 * to notice the screen closing. An export and its share step meet in a completer: the export
 * offers the file and waits, and endShare() completes or fails that wait. An empty m_sharedFile
 * means that no share step is open, and the share methods test it before acting.
 */
#include "settings_page.h"

#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/desktop/image_cache.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/durable_file.h"
#include "platform/exception.h"
#include "providers/app_preferences_provider.h"
#include "providers/export_service_provider.h"
#include "providers/share_sheet_provider.h"
#include "services/export_service.h"
#include "translate/profile/settings_translations.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

SettingsPageState::SettingsPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("SettingsTranslations"));
}

SettingsPageState::~SettingsPageState()
{
    // A share still open when the screen goes ends with it: the export's step waiting for it is
    // then dropped by its guard rather than waiting for ever.
    m_shareDone.complete();
}

QString SettingsPageState::sharedFileName() const { return QFileInfo(m_sharedFile).fileName(); }

void SettingsPageState::start()
{
    if (container())
        _loadNotificationPreferences();
}

QCoro::Task<> SettingsPageState::_loadNotificationPreferences()
{
    const ScreenGuard whileOpen = guard();
    auto preferences = container()->readShared(appPreferencesProvider);
    m_loading = true;
    emit preferencesChanged();
    try {
        // The values go into locals, and the members are set only after the last await: if one
        // read fails, all three switches stay as they were.
        const bool push = co_await preferences->getPushNotifications();
        const bool email = co_await preferences->getEmailNotifications();
        const bool sms = co_await whileOpen(preferences->getSmsNotifications());
        m_push = push;
        m_email = email;
        m_sms = sms;
    } catch (...) {
        // A failed read on an open screen goes on below, so that loading still ends and the
        // switches show what they had.
        if (!whileOpen.isOpen())
            co_return;
    }
    m_loading = false;
    emit preferencesChanged();
}

namespace {
// A failure to store a switch is not reported: the switch keeps what the user chose.
QCoro::Task<> storeNotification(std::shared_ptr<AppPreferences> preferences, QString kind, bool on)
{
    // This coroutine owns its share of the preferences and uses nothing of the page, so the write
    // can finish after the screen has closed. The caller lets only the three known kinds through,
    // so the last branch means "sms".
    try {
        if (kind == QLatin1String("push"))
            co_await preferences->setPushNotifications(on);
        else if (kind == QLatin1String("email"))
            co_await preferences->setEmailNotifications(on);
        else
            co_await preferences->setSmsNotifications(on);
    } catch (...) {
    }
}
} // namespace

void SettingsPageState::setNotification(const QString &kind, bool on)
{
    if (!container())
        return;
    // An unknown kind returns before anything is signalled or stored.
    if (kind == QLatin1String("push"))
        m_push = on;
    else if (kind == QLatin1String("email"))
        m_email = on;
    else if (kind == QLatin1String("sms"))
        m_sms = on;
    else
        return;
    emit preferencesChanged();
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped.
    storeNotification(container()->readShared(appPreferencesProvider), kind, on);
}

// --- Exports ---------------------------------------------------------------------------------------

void SettingsPageState::exportData(const QString &format)
{
    if (container() && signedIn() && !m_exporting)
        _exportData(format);
}

void SettingsPageState::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    emit exportingChanged();
}

QString SettingsPageState::_writeJsonExport(const QString &json)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath() also succeeds when the folder already exists, so this throws only when there is no
    // location or the folder cannot be made.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw FileActionFailure(FileActionFailure::Kind::CreateFolder, folder);
    QString path;
    // A name already in use asks for another stamp, so an earlier export is not overwritten.
    do {
        path = folder + QStringLiteral("/zelvo512_export_") + QString::number(ExportService::uniqueStampMs())
               + QStringLiteral(".json");
    } while (QFileInfo::exists(path));
    // The write returns an error text, empty on success, which goes along in the exception.
    if (const QString failure = durable_file::write(path, json.toUtf8(), durable_file::kReadable); !failure.isEmpty())
        throw FileActionFailure(FileActionFailure::Kind::Write, path, failure);
    return path;
}

QCoro::Task<> SettingsPageState::_exportData(QString format)
{
    const ScreenGuard whileOpen = guard();
    // Taken before the first await, so the export keeps to the user who started it even if the
    // account changes meanwhile.
    const QString userId = uid();
    auto service = container()->readShared(exportServiceProvider);
    const QString errorPrefix = t(QStringLiteral("exportError")) + QStringLiteral(": ");
    setExporting(true);
    QString failure;
    try {
        QString path;
        // The service returns the path of a PDF or Excel file, but JSON comes back as text and is
        // written here. Any other format name is also treated as JSON.
        if (format == QLatin1String("pdf")) {
            path = co_await service->exportAsPdf(userId);
        } else if (format == QLatin1String("excel")) {
            path = co_await service->exportAsExcel(userId);
        } else {
            const QString json = co_await whileOpen(service->exportAsJson(userId));
            path = _writeJsonExport(json);
        }
        // A path without a file behind it is a failure like the others and goes to the handler
        // below, before anything is offered for sharing.
        if (!QFileInfo::exists(path))
            throw Exception(QStringLiteral("Le fichier n'a pas pu être créé"));
        // The PDF and Excel awaits are not wrapped in the guard, so the screen may have closed by
        // now and its members must not be touched.
        if (!whileOpen.isOpen())
            co_return;
        setExporting(false);
        // Each share step gets a fresh completer, set before the file is announced, so that a
        // choice made at once ends this step and not an earlier one.
        m_shareDone = Completer<>();
        m_sharedFile = path;
        emit sharedFileChanged();
        Completer<> done = m_shareDone;
        // Waits for endShare(). A plain end leads to the success message; a failure is thrown here
        // and reported by the handler as an export error.
        co_await whileOpen(done);
        messenger().showSuccess(t(QStringLiteral("exportSuccess")), false, kExportSuccessMs);
        co_return;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!whileOpen.isOpen())
        co_return;
    // After a failed share step the flag is already off, and this call then emits nothing.
    setExporting(false);
    messenger().showError(errorPrefix + failure);
}

QString SettingsPageState::failureText(std::exception_ptr failure) const
{
    // Rethrowing lets the type of the exception choose the text: file and launch failures get a
    // translated sentence with their path or target filled in, and the rest fall through to
    // errorText(). `failure` must not be null, since rethrowing a null pointer is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const FileActionFailure &e) {
        switch (e.kind()) {
        case FileActionFailure::Kind::CreateFolder:
            return t(QStringLiteral("folderCreateFailed")).arg(e.path());
        case FileActionFailure::Kind::Replace:
            return t(QStringLiteral("replaceFailed")).arg(e.path());
        case FileActionFailure::Kind::Copy:
            return t(QStringLiteral("copyFailed")).arg(e.path());
        case FileActionFailure::Kind::Write:
            return t(QStringLiteral("writeFailed")).arg(e.path());
        }
    } catch (const LaunchFailure &e) {
        return t(QStringLiteral("openFailed")).arg(e.target());
    } catch (...) {
    }
    return errorText(failure);
}

void SettingsPageState::setShareBusy(bool busy)
{
    if (busy == m_shareBusy)
        return;
    m_shareBusy = busy;
    emit shareBusyChanged();
}

void SettingsPageState::endShare(std::exception_ptr failure)
{
    // The empty name marks the step as over, so a second call returns here and the completer is
    // ended once.
    if (m_sharedFile.isEmpty())
        return;
    m_sharedFile.clear();
    m_pathCopied = false;
    setShareBusy(false);
    emit sharedFileChanged();
    // Completing comes last, because it may resume the waiting export, which should find the step
    // already closed and no longer busy.
    Completer<> done = m_shareDone;
    if (failure)
        done.fail(failure);
    else
        done.complete();
}

void SettingsPageState::shareDismiss()
{
    // A choice under way ends the step itself.
    if (!m_shareBusy)
        endShare();
}

void SettingsPageState::copySharedPath()
{
    if (m_sharedFile.isEmpty())
        return;
    // On Windows this turns "C:/a/b.json" into the form with backslashes. Copying leaves the share
    // step open.
    QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(m_sharedFile));
    m_pathCopied = true;
    // The copied flag has no signal of its own; its property notifies through this one.
    emit sharedFileChanged();
}

void SettingsPageState::shareShowInFolder()
{
    if (!m_sharedFile.isEmpty() && !m_shareBusy)
        showSharedFolder();
}

QCoro::Task<> SettingsPageState::showSharedFolder()
{
    const ScreenGuard whileOpen = guard();
    auto sheet = container()->readShared(shareSheetProvider);
    // Remembered so that, after the wait, the call can tell whether its own share step is still
    // the open one.
    const QString file = m_sharedFile;
    // While busy, the step refuses a dismissal and a second choice.
    setShareBusy(true);
    std::exception_ptr failure;
    try {
        co_await whileOpen(sheet->showInFolder(file));
    } catch (...) {
        failure = std::current_exception();
    }
    // If the step ended or another file was offered meanwhile, the busy flag and the message no
    // longer belong to this call.
    if (m_sharedFile != file)
        co_return;
    // Green only once the file manager started. When none did the export still stands: red with
    // the folder, and the step stays for its other ways (copy the path, save a copy).
    if (!failure) {
        endShare();
        co_return;
    }
    setShareBusy(false);
    messenger().showError(failureText(failure));
}

void SettingsPageState::shareSaveCopy()
{
    if (!m_sharedFile.isEmpty() && !m_shareBusy)
        saveSharedCopy();
}

QCoro::Task<> SettingsPageState::saveSharedCopy()
{
    const ScreenGuard whileOpen = guard();
    auto sheet = container()->readShared(shareSheetProvider);
    const QString file = m_sharedFile;
    setShareBusy(true);
    std::exception_ptr failure;
    try {
        co_await whileOpen(sheet->saveCopy(file));
    } catch (...) {
        failure = std::current_exception();
    }
    // Unlike the folder choice, a failed copy also ends the step: the failure passes through the
    // completer to the waiting export, which shows it.
    if (m_sharedFile == file)
        endShare(failure);
}

// --- Backup, cache, reset ---------------------------------------------------------------------------

void SettingsPageState::backup()
{
    if (container() && signedIn() && !m_backingUp)
        _backupData();
}

QCoro::Task<> SettingsPageState::_backupData()
{
    const ScreenGuard whileOpen = guard();
    const QString userId = uid();
    auto service = container()->readShared(exportServiceProvider);
    // Set before the first await, so that backup() refuses a second press while this one runs.
    m_backingUp = true;
    emit backingUpChanged();
    bool ok = false;
    try {
        co_await whileOpen(service->backupToCloud(userId));
        ok = true;
    } catch (...) {
    }
    if (ok)
        messenger().showSuccess(t(QStringLiteral("backupSuccess")));
    else
        messenger().showError(t(QStringLiteral("backupError")));
    m_backingUp = false;
    emit backingUpChanged();
}

void SettingsPageState::clearCache()
{
    if (!container())
        return;
    // The thumbnails are kept in the user's cache folder, apart from the temporary files.
    const bool thumbnailsCleared = clearStoredImageCache();
    // Both deletions run whatever the other gives: the thumbnails' result is already stored, and
    // the folder's call stands left of the &&. Success is shown only when both worked.
    if (deleteTemporaryFolder(applicationTemporaryFolder()) && thumbnailsCleared)
        messenger().showSuccess(t(QStringLiteral("cacheCleared")));
    else
        messenger().showError(t(QStringLiteral("clearCacheError")));
}

void SettingsPageState::resetSettings()
{
    if (container())
        _resetSettings();
}

QCoro::Task<> SettingsPageState::_resetSettings()
{
    const ScreenGuard whileOpen = guard();
    auto preferences = container()->readShared(appPreferencesProvider);
    bool ok = false;
    try {
        // Clearing must come first, or it would wipe the values written next. Those are the page's
        // own starting values: push and email on, SMS off. A failure on the way skips the
        // remaining writes and leads to the error message.
        co_await preferences->clearAllPreferences();
        co_await preferences->setPushNotifications(true);
        co_await preferences->setEmailNotifications(true);
        co_await whileOpen(preferences->setSmsNotifications(false));
        ok = true;
    } catch (...) {
    }
    if (!whileOpen.isOpen())
        co_return;
    if (!ok) {
        messenger().showError(t(QStringLiteral("resetError")));
        co_return;
    }
    // Reads the stored values back into the switches. It is not awaited, so the success message
    // does not wait for it.
    _loadNotificationPreferences();
    messenger().showSuccess(t(QStringLiteral("settingsReset")));
}
