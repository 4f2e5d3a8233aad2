#pragma once

#include "app/pages/admin/admin_rows.h"
#include "app/shell/screen_state.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A card of the overview: its title, figure, line under it, icon and colour (a theme colour). A
// card with an empty title keeps its place in the grid free.
struct AdminStatCardRow {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString color MEMBER color)
public:
    QString title;
    QString value;
    QString subtitle;
    QString icon;
    QString color;
    bool operator==(const AdminStatCardRow &) const = default;
    static QString keyOf(const AdminStatCardRow &card) { return card.title; }
};

// The console's overview: the service's figures over all landlords, zeros until the first answer;
// an empty answer keeps what is shown.
class AdminDashboardPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // "Bienvenue, " and the full name, or "Admin".
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY welcomeChanged)
    // The cards of the three sections, two per row: the main figures, revenue and alerts, the others.
    Q_PROPERTY(InPlaceListModel *mainCards READ mainCards CONSTANT)
    Q_PROPERTY(InPlaceListModel *alertCards READ alertCards CONSTANT)
    Q_PROPERTY(InPlaceListModel *otherCards READ otherCards CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit AdminDashboardPageState(QObject *parent = nullptr);

    QString welcomeText() const;
    InPlaceListModel *mainCards() { return &m_mainCards; }
    InPlaceListModel *alertCards() { return &m_alertCards; }
    InPlaceListModel *otherCards() { return &m_otherCards; }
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
    // The cards of the figures held.
    void showStats();

    Value m_stats;
    int m_pending = 0;
    RowModel<AdminStatCardRow> m_mainCards{this};
    RowModel<AdminStatCardRow> m_alertCards{this};
    RowModel<AdminStatCardRow> m_otherCards{this};
};

// A headline card of the analytics: its title, figure and tint (a theme colour).
struct AdminHeadline {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString tint MEMBER tint)
public:
    QString title;
    QString value;
    QString tint;
    bool operator==(const AdminHeadline &) const = default;
    static QString keyOf(const AdminHeadline &headline) { return headline.title; }
};

// The console's analytics: the same figures, a spinner while a load runs; an empty answer shows 0.
class AdminAnalyticsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY statsChanged)
    Q_PROPERTY(InPlaceListModel *headlines READ headlines CONSTANT)
    Q_PROPERTY(QString revenueText READ revenueText NOTIFY revenueChanged)
    Q_PROPERTY(QString paymentsLine READ paymentsLine NOTIFY statsChanged)
    // The small cards.
    Q_PROPERTY(InPlaceListModel *detailCards READ detailCards CONSTANT)
public:
    explicit AdminAnalyticsPageState(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    InPlaceListModel *headlines() { return &m_headlines; }
    QString revenueText() const;
    QString paymentsLine() const;
    InPlaceListModel *detailCards() { return &m_detailCards; }

    Q_INVOKABLE void refresh();

signals:
    void statsChanged();
    void revenueChanged();

protected:
    void start() override;
    void restart() override;

private:
    QCoro::Task<> loadStats();
    // The cards of the figures held.
    void showStats();

    bool m_isLoading = true;
    Value m_stats = Value::object();
    RowModel<AdminHeadline> m_headlines{this};
    RowModel<AdminFigureBox> m_detailCards{this};
};
