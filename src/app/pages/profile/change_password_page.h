#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

// The password change: the current password, the new one twice, checked when the button is
// pressed; the accounts service re-authenticates with the current password before the change.
// The passwords live only in this form.
class ChangePasswordPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY textsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY textsChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY textsChanged)
    Q_PROPERTY(bool obscureCurrentPassword READ obscureCurrentPassword NOTIFY obscureChanged)
    Q_PROPERTY(bool obscureNewPassword READ obscureNewPassword NOTIFY obscureChanged)
    Q_PROPERTY(bool obscureConfirmPassword READ obscureConfirmPassword NOTIFY obscureChanged)
    // The fields' messages from the last press ("" when the field passed).
    Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY validationChanged)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY validationChanged)
    Q_PROPERTY(QString confirmPasswordError READ confirmPasswordError NOTIFY validationChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    explicit ChangePasswordPageState(QObject *parent = nullptr);

    QString currentPassword() const { return m_current; }
    void setCurrentPassword(const QString &text);
    QString newPassword() const { return m_new; }
    void setNewPassword(const QString &text);
    QString confirmPassword() const { return m_confirm; }
    void setConfirmPassword(const QString &text);
    bool obscureCurrentPassword() const { return m_obscureCurrent; }
    bool obscureNewPassword() const { return m_obscureNew; }
    bool obscureConfirmPassword() const { return m_obscureConfirm; }
    QString currentPasswordError() const { return textOf(m_currentError); }
    QString newPasswordError() const { return textOf(m_newError); }
    QString confirmPasswordError() const { return textOf(m_confirmError); }
    bool isLoading() const { return m_isLoading; }

    // "current", "new" or "confirm": flips that field's hiding.
    Q_INVOKABLE void toggleObscure(const QString &field);
    Q_INVOKABLE void changePassword();

    QCoro::Task<> _changePassword();

    // The first failing check's message key of each field ("" when it passes); nothing is trimmed.
    static QString currentPasswordErrorKey(const QString &current);
    static QString newPasswordErrorKey(const QString &password);
    static QString confirmPasswordErrorKey(const QString &confirmation, const QString &password);

signals:
    void textsChanged();
    void obscureChanged();
    void validationChanged();
    void isLoadingChanged();

private:
    QString textOf(const QString &key) const { return key.isEmpty() ? QString() : t(key); }
    bool validate();
    void setLoading(bool loading);

    QString m_current;
    QString m_new;
    QString m_confirm;
    QString m_currentError;
    QString m_newError;
    QString m_confirmError;
    bool m_obscureCurrent = true;
    bool m_obscureNew = true;
    bool m_obscureConfirm = true;
    bool m_isLoading = false;
};
