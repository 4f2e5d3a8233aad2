#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ProviderContainer;

// The profile tab's sign-out: after the confirmed sign-out every route goes and the sign-in
// screen is left alone on the stack.
class ProfilePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ProfilePageState(QObject *parent = nullptr);
    ~ProfilePageState() override;

    bool busy() const { return m_busy; }
    Q_INVOKABLE void logout();
    QCoro::Task<> _logout();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void busyChanged();
    // The confirmation dialog closes.
    void closeDialog();

private:
    ProviderContainer *m_container = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_busy = false;
};
