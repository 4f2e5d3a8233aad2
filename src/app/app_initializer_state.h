#pragma once

#include "platform/async/lifetime.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthNotifier;

// The first-screen decision: the home screen while a user with an id is signed in; otherwise the
// sign-in screen, replaced by the welcome wizard when a fresh read of the first-launch flag gives
// false. Until the wizard is part of the module, the sign-in screen stands in for it. A banned or
// suspended account just refused lands on the sign-in screen, never on the wizard.
class AppInitializerState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
public:
    explicit AppInitializerState(QObject *parent = nullptr);

    QString screen() const { return m_screen; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void screenChanged();

private:
    void decide();
    void show(const QString &screen);
    void readFirstLaunch();

    QPointer<AuthNotifier> m_auth;
    QString m_screen = QStringLiteral("LoginPage");
    quint64 m_read = 0;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};
