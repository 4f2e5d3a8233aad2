#pragma once

#include "welcome_providers.h"

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The first-launch wizard: follows the app-wide step and loading state, moves between the five
// pages and finishes by marking the first launch as completed and opening the registration.
class WelcomePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // 0 to 4; the finished wizard stays on the last page.
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepChanged)
    // The language step (and the finished wizard) have no back button.
    Q_PROPERTY(bool hasBack READ hasBack NOTIFY stepChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool notificationsGranted READ notificationsGranted NOTIFY notificationsGrantedChanged)
public:
    explicit WelcomePageState(QObject *parent = nullptr);

    int stepIndex() const { return _getCurrentStepIndex(); }
    bool hasBack() const;
    bool loading() const;
    bool notificationsGranted() const;

    int _getCurrentStepIndex() const;

    // The "continue" button and the notification step's skip link.
    Q_INVOKABLE void nextStep() { _nextStep(); }
    // The back button.
    Q_INVOKABLE void previousStep() { _previousStep(); }
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void openTermsOfService();

    void _nextStep();
    void _previousStep();
    QCoro::Task<> _completeOnboarding();

signals:
    void stepChanged();
    void loadingChanged();
    void notificationsGrantedChanged();

protected:
    void start() override;
    // The wizard runs before any account.
    void restart() override {}

private:
    WelcomeStep step() const;
    void openLegalText(const QString &screen);

};

// The notification step's own state: asks the permission service when the page is built and
// holds the busy flag of a request that the page started.
class NotificationStepState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Whether the session was asked for its notification service yet, and whether it runs: without
    // one, an allowed notification is kept but never shown, and the step says so.
    Q_PROPERTY(bool serviceKnown READ serviceKnown NOTIFY serviceChanged)
    Q_PROPERTY(bool serviceRuns READ serviceRuns NOTIFY serviceChanged)
public:
    explicit NotificationStepState(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool serviceKnown() const { return m_serviceKnown; }
    bool serviceRuns() const { return m_serviceRuns; }
    // The allow button; ignored while a request runs.
    Q_INVOKABLE void requestPermission() { _requestPermission(); }
    QCoro::Task<> _requestPermission();

signals:
    void busyChanged();
    void serviceChanged();

protected:
    void start() override;
    // Asked once, when the page is built.
    void restart() override {}

private:
    QCoro::Task<> askOnOpening();
    QCoro::Task<> askForService();
    void setBusy(bool busy);

    bool m_busy = false;
    bool m_serviceKnown = false;
    bool m_serviceRuns = false;
};
