#pragma once

#include "providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <memory>

class FirestoreService;
class Navigator;
class SnackBarMessenger;
class StorageService;

// What the tenant screens' states share: the container, the language, the signed-in user and the
// still-open guard. The language is `languageProvider`'s "language", read by
// name so the screens follow it whatever the provider's type; "fr" without it. The user is the one
// signed in on the default app.
class TenantsScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
public:
    explicit TenantsScreenState(QObject *parent = nullptr);
    ~TenantsScreenState() override;

    QString language() const;
    QString uid() const;
    bool signedIn() const { return !uid().isEmpty(); }

    // The tenants text in the current language.
    Q_INVOKABLE QString t(const QString &key) const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void languageChanged();
    void userChanged();

protected:
    // Runs once the container is known (after the view set the state's properties).
    virtual void start() {}

    FirestoreService &firestore() const;
    StorageService &storage() const;
    Navigator &navigator() const;
    SnackBarMessenger &messenger() const;
    // A red floating snack bar, the forms' shared error display.
    void showError(const QString &text);

    // Cleared when the state is destroyed; coroutines test it after every wait.
    std::shared_ptr<bool> aliveFlag() const { return m_alive; }

private:
    QPointer<ProviderContainer> m_container;
    QPointer<QObject> m_languageProvider;
    QByteArray m_languageProperty;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
