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

// What the three property screens' states share: the container, the language, the currency
// setting, the signed-in user and the still-open guard.
//
// The settings are read through the container (`languageProvider`, `currencyProvider`); without
// them the language is "fr" and the currency "EUR". The user is the one signed in on the default app.
class PropertiesScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
public:
    explicit PropertiesScreenState(QObject *parent = nullptr);
    ~PropertiesScreenState() override;

    QString language() const;
    QString currency() const;
    QString uid() const;
    bool signedIn() const { return !uid().isEmpty(); }

    // The properties text in the current language.
    Q_INVOKABLE QString t(const QString &key) const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void languageChanged();
    void userChanged();

protected:
    // Runs once the container is known (after the view set the state's properties).
    virtual void start() {}
    // The user changed: the screen follows the new one.
    virtual void restart() { start(); }

    ProviderContainer *container() const { return m_container; }
    FirestoreService &firestore() const;
    Navigator &navigator() const;
    SnackBarMessenger &messenger() const;

    // Cleared when the screen's state is destroyed; coroutines test it after every wait.
    std::shared_ptr<bool> aliveFlag() const { return m_alive; }

private slots:
    void onLanguageProviderChanged();
    void onUserChanged();

private:
    QString providerText(const QPointer<QObject> &provider, const QString &property, const QString &fallback) const;
    void watch(QObject *provider, const QString &property, const char *slot);

    QPointer<ProviderContainer> m_container;
    QPointer<QObject> m_languageProvider;
    QString m_languageProperty;
    QPointer<QObject> m_currencyProvider;
    QString m_currencyProperty;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
