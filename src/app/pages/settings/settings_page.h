#pragma once

#include "app/shell/screen_state.h"
#include "platform/async/completer.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The settings screen: theme, the three notification preferences, the exports with their share
// step, the cloud backup, the way to the password change, clearing the cache and resetting the
// preferences.
class SettingsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pushNotifications READ pushNotifications NOTIFY preferencesChanged)
    Q_PROPERTY(bool emailNotifications READ emailNotifications NOTIFY preferencesChanged)
    Q_PROPERTY(bool smsNotifications READ smsNotifications NOTIFY preferencesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY preferencesChanged)
    Q_PROPERTY(bool backingUp READ backingUp NOTIFY backingUpChanged)
    // The modal progress of an export.
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    // The file offered by the share step; empty while none is offered.
    Q_PROPERTY(QString sharedFile READ sharedFile NOTIFY sharedFileChanged)
    Q_PROPERTY(QString sharedFileName READ sharedFileName NOTIFY sharedFileChanged)
    // While a choice of the share step runs (the file manager starting, the copy being written).
    Q_PROPERTY(bool shareBusy READ shareBusy NOTIFY shareBusyChanged)
    // The shared file's path was put on the clipboard.
    Q_PROPERTY(bool sharedPathCopied READ sharedPathCopied NOTIFY sharedFileChanged)
public:
    static constexpr int kExportSuccessMs = 3000;

    explicit SettingsPageState(QObject *parent = nullptr);
    ~SettingsPageState() override;

    bool pushNotifications() const { return m_push; }
    bool emailNotifications() const { return m_email; }
    bool smsNotifications() const { return m_sms; }
    bool loading() const { return m_loading; }
    bool backingUp() const { return m_backingUp; }
    bool exporting() const { return m_exporting; }
    QString sharedFile() const { return m_sharedFile; }
    QString sharedFileName() const;
    bool shareBusy() const { return m_shareBusy; }
    bool sharedPathCopied() const { return m_pathCopied; }

    // "push", "email" or "sms": shown at once, then stored.
    Q_INVOKABLE void setNotification(const QString &kind, bool on);
    // "json", "pdf" or "excel".
    Q_INVOKABLE void exportData(const QString &format);
    Q_INVOKABLE void backup();
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void resetSettings();
    // The share step's choices; each ends it.
    Q_INVOKABLE void shareSaveCopy();
    Q_INVOKABLE void shareShowInFolder();
    Q_INVOKABLE void shareDismiss();
    Q_INVOKABLE void copySharedPath();

    // The failure's text in the interface language where it is one of ours about a file.
    QString failureText(std::exception_ptr failure) const;

    QCoro::Task<> _loadNotificationPreferences();
    QCoro::Task<> _exportData(QString format);
    QCoro::Task<> _backupData();
    QCoro::Task<> _resetSettings();
    // Writes the JSON export into the Documents folder; its path.
    static QString _writeJsonExport(const QString &json);

signals:
    void preferencesChanged();
    void backingUpChanged();
    void exportingChanged();
    void sharedFileChanged();
    void shareBusyChanged();

protected:
    void start() override;

private:
    void setExporting(bool exporting);
    void endShare(std::exception_ptr failure = {});
    QCoro::Task<> saveSharedCopy();
    QCoro::Task<> showSharedFolder();
    void setShareBusy(bool busy);

    bool m_push = true;
    bool m_email = true;
    bool m_sms = false;
    bool m_loading = true;
    bool m_backingUp = false;
    bool m_exporting = false;
    QString m_sharedFile;
    bool m_shareBusy = false;
    bool m_pathCopied = false;
    Completer<> m_shareDone;
};
