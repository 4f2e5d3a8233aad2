#pragma once

#include "platform/async/lifetime.h"
#include "provider_container.h"
#include "services/app_preferences.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

// The four settings the screens follow. Each notifier starts with its initial value, loads the
// stored one without waiting, and applies every change in memory first (so the views follow at
// once), then stores it. A load that finishes after a change was made no longer applies.
// The views call `apply(...)`; C++ callers await the setter.

// The interface language: "fr", "en" or "tr".
class LanguageNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    LanguageNotifier(std::shared_ptr<AppPreferences> preferences, std::shared_ptr<FirestoreService> firestoreService,
                     ProviderContainer *container, QObject *parent = nullptr);
    ~LanguageNotifier() override;
    static LanguageNotifier *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString language() const { return m_language; }
    // A code other than the three is ignored.
    QCoro::Task<> setLanguage(QString code);
    Q_INVOKABLE void apply(const QString &code);

signals:
    void languageChanged();

private:
    QCoro::Task<> _loadLanguage();
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<FirestoreService> m_firestoreService;
    ProviderContainer *m_container;
    QString m_language = QStringLiteral("fr");
    bool m_changed = false;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

// The currency code: "EUR", "USD", "TRY" or "CFA".
class CurrencyNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currency READ currency NOTIFY currencyChanged)
public:
    CurrencyNotifier(std::shared_ptr<AppPreferences> preferences, std::shared_ptr<FirestoreService> firestoreService,
                     ProviderContainer *container, QObject *parent = nullptr);
    ~CurrencyNotifier() override;
    static CurrencyNotifier *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString currency() const { return m_currency; }
    // An invalid code is refused with a log line.
    QCoro::Task<> setCurrency(QString code);
    Q_INVOKABLE void apply(const QString &code);

    static bool _isValidCurrency(const QString &code);

signals:
    void currencyChanged();

private:
    QCoro::Task<> _loadCurrency();
    void setCurrent(const QString &code);
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<FirestoreService> m_firestoreService;
    ProviderContainer *m_container;
    QString m_currency = QStringLiteral("EUR");
    bool m_changed = false;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

// The theme mode: "system", "light" or "dark".
class ThemeModeNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeMode READ themeModeName NOTIFY themeModeChanged)
public:
    enum class ThemeMode { System, Light, Dark };

    explicit ThemeModeNotifier(std::shared_ptr<AppPreferences> preferences, QObject *parent = nullptr);
    ~ThemeModeNotifier() override;
    static ThemeModeNotifier *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    ThemeMode themeMode() const { return m_mode; }
    QString themeModeName() const { return nameOf(m_mode); }
    QCoro::Task<> setThemeMode(ThemeMode mode);
    // "light", "dark" or "system"; any other text is ignored.
    Q_INVOKABLE void apply(const QString &mode);

    static QString nameOf(ThemeMode mode);

signals:
    void themeModeChanged();

private:
    QCoro::Task<> _loadThemeMode();
    std::shared_ptr<AppPreferences> m_preferences;
    ThemeMode m_mode = ThemeMode::System;
    bool m_changed = false;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

// Whether the privacy policy was accepted.
class PrivacyPolicyNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool accepted READ accepted NOTIFY acceptedChanged)
public:
    explicit PrivacyPolicyNotifier(std::shared_ptr<AppPreferences> preferences, QObject *parent = nullptr);
    ~PrivacyPolicyNotifier() override;
    static PrivacyPolicyNotifier *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    bool accepted() const { return m_accepted; }
    QCoro::Task<> setAccepted(bool accepted);
    Q_INVOKABLE void apply(bool accepted);

signals:
    void acceptedChanged();

private:
    QCoro::Task<> _loadPrivacyPolicyStatus();
    std::shared_ptr<AppPreferences> m_preferences;
    bool m_accepted = false;
    bool m_changed = false;
    // Last, so that it falls first.
    Lifetime m_lifetime;
};

extern Provider<LanguageNotifier> languageProvider;
extern Provider<CurrencyNotifier> currencyProvider;
extern Provider<ThemeModeNotifier> themeModeProvider;
extern Provider<PrivacyPolicyNotifier> privacyPolicyAcceptedProvider;
