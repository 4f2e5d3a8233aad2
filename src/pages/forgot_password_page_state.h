#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The password-reset screen: the e-mail field's check (a key of LoginTranslations, set only when a
// request is started), the busy and sent flags, and the screen's own texts in three languages.
class ForgotPasswordPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY emailErrorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    // The address the link went to, trimmed.
    Q_PROPERTY(QString sentTo READ sentTo NOTIFY sentChanged)
public:
    explicit ForgotPasswordPageState(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &text);
    QString emailError() const { return m_emailError; }
    bool busy() const { return m_busy; }
    bool sent() const { return m_sent; }
    QString sentTo() const { return m_sentTo; }

    // The failing rule's key for the text as typed (not trimmed); empty when it passes.
    static QString validateEmail(const QString &text);

    // The send button and the field's send action.
    Q_INVOKABLE void sendResetEmail() { _sendResetEmail(); }
    QCoro::Task<> _sendResetEmail();
    // The confirmation's "login" button: a fresh sign-in screen in this screen's place.
    Q_INVOKABLE void openLogin();

signals:
    void emailChanged();
    void emailErrorChanged();
    void busyChanged();
    void sentChanged();

protected:
    // The form does not start again for the account it signs in.
    void restart() override {}

private:
    void setBusy(bool busy);

    QString m_email;
    QString m_emailError;
    bool m_busy = false;
    bool m_sent = false;
    QString m_sentTo;
};
