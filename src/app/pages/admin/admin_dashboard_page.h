#pragma once

#include "app/shell/screen_state.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The console's overview: the service's figures over all landlords, zeros until the first answer;
// an empty answer keeps what is shown.
class AdminDashboardPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // "Bienvenue, " and the full name, or "Admin".
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY welcomeChanged)
    // Sections: "title" and "cards" ("title", "value", "subtitle", "icon", "color"), two per row; a
    // card with an empty title keeps its place free.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY statsChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit AdminDashboardPageState(QObject *parent = nullptr);

    QString welcomeText() const;
    QVariantList sections() const;
    bool refreshing() const { return m_pending > 0; }

    // The pull-to-refresh: asks for the figures again.
    Q_INVOKABLE void refresh();

    static Value zeroStats();

signals:
    void welcomeChanged();
    void statsChanged();
    void refreshingChanged();

protected:
    void start() override;
    void restart() override;

private:
    QCoro::Task<> loadStats();

    Value m_stats;
    int m_pending = 0;
};

// The console's analytics: the same figures, a spinner while a load runs; an empty answer shows 0.
class AdminAnalyticsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY statsChanged)
    // Headline cards: "title", "value", "tint".
    Q_PROPERTY(QVariantList headlines READ headlines NOTIFY statsChanged)
    Q_PROPERTY(QString revenueText READ revenueText NOTIFY revenueChanged)
    Q_PROPERTY(QString paymentsLine READ paymentsLine NOTIFY statsChanged)
    // Small cards: "label", "value", "icon", "tint".
    Q_PROPERTY(QVariantList detailCards READ detailCards NOTIFY statsChanged)
public:
    explicit AdminAnalyticsPageState(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    QVariantList headlines() const;
    QString revenueText() const;
    QString paymentsLine() const;
    QVariantList detailCards() const;

    Q_INVOKABLE void refresh();

signals:
    void statsChanged();
    void revenueChanged();

protected:
    void start() override;
    void restart() override;

private:
    QCoro::Task<> loadStats();

    bool m_isLoading = true;
    Value m_stats = Value::object();
};
