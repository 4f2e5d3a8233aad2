#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

class ProviderContainer;
namespace fb {
class App;
}

// What the vault's screens take from the app-wide state: the interface language (from
// `languageProvider`, "fr" until one is known) and the signed-in user's id ("" when signed out),
// both followed while the screen is open.
class VaultPageContext : public QObject {
    Q_OBJECT
public:
    explicit VaultPageContext(QObject *parent = nullptr);

    // Starts following the container's language and the default app's signed-in user.
    void attach(ProviderContainer *container);

    QString language() const;
    QString userId() const;

signals:
    void languageChanged();
    void userIdChanged();

private slots:
    void onLanguageNotified();

private:
    QPointer<QObject> m_languageSource;
    QMetaProperty m_languageProperty;
    QPointer<fb::App> m_app;
};
