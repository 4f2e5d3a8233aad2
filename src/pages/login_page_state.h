#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sign-in screen's form: the two texts, the hidden-password flag, the busy flag, and the
// validation messages (as keys of LoginTranslations, empty when the field passes), which are
// set only when the sign-in button is pressed.
class LoginPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY validated)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY validated)
    // A reset or verification link pasted from a mail, and the key of why it cannot be opened.
    Q_PROPERTY(QString mailLink READ mailLink WRITE setMailLink NOTIFY mailLinkChanged)
    Q_PROPERTY(QString mailLinkError READ mailLinkError NOTIFY mailLinkChanged)
public:
    explicit LoginPageState(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool passwordHidden() const { return m_passwordHidden; }
    bool busy() const { return m_busy; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString mailLink() const { return m_mailLink; }
    void setMailLink(const QString &link);
    QString mailLinkError() const { return m_mailLinkError; }

    // The first failing rule's key, empty when the text passes.
    static QString validateEmail(const QString &text);
    static QString validatePassword(const QString &text);

    Q_INVOKABLE void togglePasswordHidden();
    // The sign-in button.
    Q_INVOKABLE void login();
    Q_INVOKABLE void openForgotPassword();
    Q_INVOKABLE void openRegister();
    // Opens the pasted link's page, as a click on the link would.
    Q_INVOKABLE void openMailLink();

    QCoro::Task<> _login();

signals:
    void emailChanged();
    void passwordChanged();
    void passwordHiddenChanged();
    void busyChanged();
    void validated();
    void mailLinkChanged();

protected:
    void start() override;
    // Signing in is this screen's own doing: it does not start again for the new account.
    void restart() override {}

private:
    void setBusy(bool busy);
    // The red snack bar of a failed or refused sign-in, with "dismiss".
    void showFailure(QString text);

    QString m_email;
    QString m_password;
    bool m_passwordHidden = true;
    bool m_busy = false;
    QString m_emailError;
    QString m_passwordError;
    QString m_mailLink;
    QString m_mailLinkError;
};
