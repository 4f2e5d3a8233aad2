#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The page a link of the accounts' mails opens: for a password reset it checks the link's code,
// asks for the new password twice and applies it; for an address verification it applies the code
// at once. The code is checked by the accounts service (one use, expiry); the link's text is read
// only as a link of the program's own scheme.
class AccountActionPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    // "resetPassword", "verifyEmail", or "" for a text that is no such link.
    Q_PROPERTY(QString mode READ mode NOTIFY linkChanged)
    // "checking", "form", "saving", "done" or "failed".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    // The account a reset link was issued for, once checked.
    Q_PROPERTY(QString email READ email NOTIFY phaseChanged)
    // Key of the text that says why the link cannot be used (phase "failed") or why saving failed.
    Q_PROPERTY(QString failureKey READ failureKey NOTIFY phaseChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldErrorsChanged)
public:
    explicit AccountActionPageState(QObject *parent = nullptr);

    QString link() const { return m_link; }
    void setLink(const QString &link);
    QString mode() const { return m_mode; }
    QString phase() const { return m_phase; }
    QString email() const { return m_email; }
    QString failureKey() const { return m_failureKey; }
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &text);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text);
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void close();

    // The key of the page's text for an accounts failure code.
    static QString failureKeyFor(const QString &code);

signals:
    void linkChanged();
    void phaseChanged();
    void fieldsChanged();
    void fieldErrorsChanged();

protected:
    void start() override;
    // The link does not change with the signed-in account.
    void restart() override {}

private:
    void setPhase(const QString &phase, const QString &failureKey = {});
    bool validate();
    QCoro::Task<> checkResetCode();
    QCoro::Task<> applyVerification();
    QCoro::Task<> confirmReset();

    QString m_link;
    QString m_mode;
    QString m_code;
    QString m_phase = QStringLiteral("checking");
    QString m_email;
    QString m_failureKey;
    QString m_newPassword;
    QString m_confirmation;
    QString m_passwordError;
    QString m_confirmationError;
};
