#pragma once

#include "providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <memory>

class AuthNotifier;
class CurrencyNotifier;
class FirestoreService;
class LanguageNotifier;
class Navigator;
class SnackBarMessenger;
class StorageService;
struct AuthState;

// The base of every screen's state: the container, the interface language, the currency setting,
// the signed-in user (from `authProvider`) and the still-open guard.
//
// The view declares the state as a child object; once QML completed it, the base finds its
// container, follows the language, the currency and the user, and calls start(). Every text a view
// shows goes through a binding that reads `language` (or calls t(key), whose NOTIFY is
// languageChanged through the `language` argument the view passes), so it follows a change at once.
//
// After every co_await a state's coroutine checks `*alive` from aliveFlag() (copied before the
// first wait) and drops a late result when the screen has closed.
class ScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY currencyChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY userChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
public:
    explicit ScreenState(QObject *parent = nullptr);
    ~ScreenState() override;

    // "fr", "en" or "tr"; "fr" without a container.
    QString language() const;
    // "EUR", "USD", "TRY" or "CFA"; "EUR" without a container.
    QString currency() const;
    // The signed-in user's id; "" when signed out.
    QString uid() const;
    bool signedIn() const { return !uid().isEmpty(); }
    // The signed-in state as `authProvider` holds it (signed out without a container).
    const AuthState &authState() const;

    void classBegin() override {}
    void componentComplete() override;

    ProviderContainer *container() const { return m_container; }

    // The view shows the screen again (a tab chosen, a route above it closed): a screen that read
    // its records once reads them again if anything was written since it last read.
    Q_INVOKABLE void screenShown();

signals:
    void languageChanged();
    void currencyChanged();
    void userChanged();

protected:
    // Runs once, after the view set the state's properties and the container is known.
    virtual void start() {}
    // The signed-in user changed to another one: by default the screen starts again for them.
    virtual void restart() { start(); }
    // Reads the screen's records again, for screenShown(); screens with live lists need nothing.
    virtual void readAgain() {}

    FirestoreService &firestore() const;
    StorageService &storage() const;
    Navigator &navigator() const;
    SnackBarMessenger &messenger() const;
    AuthNotifier &auth() const;

    // Cleared when the state is destroyed; coroutines test it after every wait.
    std::shared_ptr<bool> aliveFlag() const { return m_alive; }
    bool started() const { return m_started; }

    // The screen's text table by class name ("TenantsTranslations"), for t().
    void setTextTable(const QString &className) { m_textTable = className; }
    // The text of `key` in the screen's table and the current language (for texts the state
    // builds; views bind on `language` themselves).
    QString t(const QString &key) const;

private:
    void onAuthStateChanged();

    QPointer<ProviderContainer> m_container;
    QPointer<LanguageNotifier> m_language;
    QPointer<CurrencyNotifier> m_currency;
    QPointer<AuthNotifier> m_auth;
    QString m_uid;
    QString m_textTable;
    bool m_started = false;
    quint64 m_writesSeen = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
