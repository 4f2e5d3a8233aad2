#pragma once

#include "auth_state.h"
#include "platform/async/lifetime.h"
#include "platform/async/subscription.h"
#include "platform/firebase/auth.h"
#include "provider_container.h"
#include "services/app_preferences.h"
#include "services/firebase_auth_service.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <utility>

class QQmlEngine;
class QJSEngine;

// Holds the signed-in state for the whole run: follows the account events, completes the state
// from the user's document, and offers the account operations of the screens. Every assignment of
// the state notifies (`stateChanged`), even when nothing differs.
class AuthNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY stateChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY stateChanged)
    // Signed in with a user id: what decides between the home screen and the sign-in screen.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY stateChanged)
public:
    AuthNotifier(std::shared_ptr<AppPreferences> preferences, std::shared_ptr<FirebaseAuthService> authService,
                 std::shared_ptr<FirestoreService> firestoreService, QObject *parent = nullptr);
    ~AuthNotifier() override;

    // The container's notifier for the views of an engine.
    static AuthNotifier *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const AuthState &state() const { return m_state; }
    bool isLoggedIn() const { return m_state.isLoggedIn; }
    QString email() const { return m_state.email.value_or(QString()); }
    QString fullName() const { return m_state.fullName.value_or(QString()); }
    QString uid() const { return m_state.uid.value_or(QString()); }
    bool hasUser() const { return m_state.hasUser(); }

    FirebaseAuthService &authService() const { return *m_authService; }
    // The text of the last refusal of a banned or suspended account (also at start), for the sign-in
    // screen; empty when none. It is known before the signed-out state is notified, and kept until
    // the sign-in screen takes it or another account is signed in.
    const QString &refusal() const { return m_refusal; }
    QString takeRefusal() { return std::exchange(m_refusal, QString()); }
    // Whether the account last signed in was refused as banned or suspended: unlike the text,
    // kept once the sign-in screen has shown it, until another account is signed in.
    bool lastAccountRefused() const { return m_lastAccountRefused; }

    QCoro::Task<> login(QString email, QString password);
    // `legalAccepted`: whether the user accepted the terms and the privacy policy.
    QCoro::Task<> registerUser(QString country, QString currency, QString email, QString fullName, QString language,
                               QString password, QString phone, bool legalAccepted);
    QCoro::Task<> logout();
    QCoro::Task<> sendPasswordResetEmail(QString email);
    QCoro::Task<> reloadUserData();

signals:
    void stateChanged();
    // A signed-in account was found banned or suspended and signed out; `message` says so.
    void refused(const QString &message);

private:
    void setState(AuthState state);
    void onAuthEvent(const std::optional<fb::User> &user);
    void applyUser(const fb::User &user);
    // Never fails. Assigns the state only while no later account event came in.
    QCoro::Task<> loadUserData(QString uid);
    // The user's moderation flags: a banned or suspended account may not sign in. Raises the
    // network-failure text when the user document cannot be read. `deletionPending` tells whether
    // the document says a deletion of the account was begun (on this machine or another).
    QCoro::Task<bool> isBarred(QString uid, std::shared_ptr<bool> deletionPending);
    // Follows the signed-in user's document: the account is signed out once it is banned or suspended.
    void watchModeration(const QString &uid);
    void refuseBarred();

    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<FirebaseAuthService> m_authService;
    std::shared_ptr<FirestoreService> m_firestoreService;
    AuthState m_state;
    // Raised by every account event and by logout; a load started before a later one is dropped.
    quint64 m_generation = 0;
    // While a sign-in is being checked, its account event waits here.
    bool m_holdingEvents = false;
    std::optional<std::optional<fb::User>> m_heldEvent;
    Subscription m_subscription;
    Subscription m_userWatch;
    QString m_refusal;
    bool m_lastAccountRefused = false;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

extern Provider<FirebaseAuthService> firebaseAuthServiceProvider;
extern Provider<AuthNotifier> authProvider;
