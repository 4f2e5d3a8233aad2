#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

// The account deletion of the profile tab: after the warning and the password, the password is
// checked, then every record and file of the user goes, then the user document, then the account;
// the sign-in preferences are reset and the sign-in screen replaces every route.
class AccountDeletionState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // The view tells whether its warning dialog is still shown.
    Q_PROPERTY(bool warningShown READ warningShown WRITE setWarningShown NOTIFY warningShownChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
public:
    explicit AccountDeletionState(QObject *parent = nullptr);

    bool warningShown() const { return m_warningShown; }
    void setWarningShown(bool shown);
    bool deleting() const { return m_deleting; }

    // The password dialog closed with "confirm".
    Q_INVOKABLE void confirm(const QString &password);

    QCoro::Task<> _deleteAccount(QString password);

signals:
    void warningShownChanged();
    void deletingChanged();
    // The deletion ended: the view closes its dialogs.
    void finished();

private:
    void setDeleting(bool deleting);

    bool m_warningShown = false;
    bool m_deleting = false;
};
