#pragma once

#include "platform/async/lifetime.h"
#include "providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>

// The wizard's step, in the order of its pages.
enum class WelcomeStep { language, theme, currency, notifications, privacy, complete };

// The wizard's current step; app-wide, so it keeps its value after the wizard closes.
class WelcomeStepState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    WelcomeStep step() const { return m_step; }
    void setStep(WelcomeStep step);

signals:
    void stepChanged();

private:
    WelcomeStep m_step = WelcomeStep::language;
};

// Whether the wizard is finishing.
class LoadingState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool loading() const { return m_loading; }
    void setLoading(bool loading);

signals:
    void loadingChanged();

private:
    bool m_loading = false;
};

// Whether notifications are allowed: false, then the permission service's answer, asked at
// creation without waiting.
class NotificationPermissionNotifier : public QObject {
    Q_OBJECT
public:
    explicit NotificationPermissionNotifier(QObject *parent = nullptr);
    ~NotificationPermissionNotifier() override;

    bool granted() const { return m_granted; }
    // Asks the permission service again; completes once the answer is the state.
    QCoro::Task<> requestPermission();

signals:
    void grantedChanged();

private:
    void setGranted(bool granted);
    bool m_granted = false;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

extern Provider<WelcomeStepState> welcomeStepProvider;
extern Provider<LoadingState> loadingProvider;
extern Provider<NotificationPermissionNotifier> notificationPermissionProvider;
