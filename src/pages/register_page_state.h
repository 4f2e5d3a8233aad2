#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The registration screen's form: four steps (full name, e-mail, phone, password), the checks of
// each step, the last number reported by the phone field, and the submission.
class RegisterPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool confirmationHidden READ confirmationHidden NOTIFY hiddenChanged)
    // The last report of the phone field ("" until the first edit).
    Q_PROPERTY(QString phoneCountry READ phoneCountry NOTIFY phoneChanged)
    Q_PROPERTY(QString phoneDialCode READ phoneDialCode NOTIFY phoneChanged)
    // The phone step was refused for a number that does not fit its country: the field says so
    // until the number is edited again.
    Q_PROPERTY(bool phoneInvalid READ phoneInvalid NOTIFY phoneChanged)
public:
    static constexpr int kStepCount = 4;
    // The delay of the focus move after a step change.
    static constexpr int kFocusDelayMs = 350;

    explicit RegisterPageState(QObject *parent = nullptr);

    int currentStep() const { return m_currentStep; }
    int stepCount() const { return kStepCount; }
    QString fullName() const { return m_fullName; }
    void setFullName(const QString &text);
    QString email() const { return m_email; }
    void setEmail(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text);
    bool busy() const { return m_busy; }
    bool passwordHidden() const { return m_passwordHidden; }
    bool confirmationHidden() const { return m_confirmationHidden; }
    QString phoneCountry() const { return m_phoneCountry; }
    QString phoneDialCode() const { return m_phoneDialCode; }
    bool phoneInvalid() const { return m_phoneInvalid; }

    // The failing rule's key of each step, empty when the step passes; "-" for a phone number
    // that only the phone component refuses (no message of its own).
    static QString fullNameError(const QString &text);
    static QString emailError(const QString &text);
    static QString phoneError(bool reported, const QString &dialCode, const QString &nationalNumber);
    static QString passwordError(const QString &password, const QString &confirmation);
    static bool _isValidEmail(const QString &text);

    // The main button.
    Q_INVOKABLE void nextStep() { _nextStep(); }
    // The back button.
    Q_INVOKABLE void previousStep() { _previousStep(); }
    // The phone field's report of an edit; the separators typed in the national number are dropped.
    Q_INVOKABLE void reportPhone(const QString &countryCode, const QString &dialCode, const QString &nationalNumber);
    Q_INVOKABLE void togglePasswordHidden();
    Q_INVOKABLE void toggleConfirmationHidden();
    // A step's slide has ended, or the first frame is drawn.
    Q_INVOKABLE void _focusCurrentStepField();
    // The "login" link.
    Q_INVOKABLE void openLogin();

    void _nextStep();
    void _previousStep();
    bool _validateCurrentStep();
    QCoro::Task<> _submitForm();

signals:
    void currentStepChanged();
    void fullNameChanged();
    void emailChanged();
    void passwordChanged();
    void confirmationChanged();
    void busyChanged();
    void hiddenChanged();
    void phoneChanged();
    // The field of `step` should take the keyboard focus now.
    void focusRequested(int step);

protected:
    // The form does not start again for the account it signs in.
    void restart() override {}

private:
    void setBusy(bool busy);
    void setStep(int step);
    // Shows the step's failing rule; false when the step does not pass.
    bool refuse(const QString &key);

    int m_currentStep = 0;
    QString m_fullName;
    QString m_email;
    QString m_password;
    QString m_confirmation;
    bool m_phoneReported = false;
    QString m_phoneCountry;
    QString m_phoneDialCode;
    QString m_phoneNational;
    bool m_phoneInvalid = false;
    bool m_busy = false;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
    QTimer m_focusTimer;
};
