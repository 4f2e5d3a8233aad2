#pragma once

#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "dashboard_sections.h"
#include "models/contract_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

// The landlord's home tab: key figures loaded after the first frame and on refresh, and the
// sections that read their own data at every rebuild (a load's end, a chip tap, a change of
// language or currency). Each section keeps its previous result while a new
// read runs and drops results of a rebuild already replaced.
class DashboardPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // "noUser", "loading", "error" or "content".
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    // The theme in use, bound by the view: a change builds the content again, as a change of
    // language or currency does.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY viewChanged)
    Q_PROPERTY(QString selectedPeriodChip READ selectedPeriodChip NOTIFY selectedPeriodChipChanged)
    Q_PROPERTY(QList<FilterChip> periodChips READ periodChips NOTIFY languageChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY figuresChanged)
    // The sections' rows, each a role a delegate declares; changed in place at each drawing.
    Q_PROPERTY(InPlaceListModel *statCards READ statCardsModel CONSTANT)
    Q_PROPERTY(int lateCount READ lateCount NOTIFY figuresChanged)
    // The chart's bars, and its total, average and maximum.
    Q_PROPERTY(InPlaceListModel *chartBars READ chartBarsModel CONSTANT)
    Q_PROPERTY(QString chartTotal READ chartTotal NOTIFY figuresChanged)
    Q_PROPERTY(QString chartAverage READ chartAverage NOTIFY figuresChanged)
    Q_PROPERTY(QString chartMaximum READ chartMaximum NOTIFY figuresChanged)
    Q_PROPERTY(QString predictedRevenue READ predictedRevenue NOTIFY figuresChanged)
    Q_PROPERTY(InPlaceListModel *tenantsAtRisk READ tenantsAtRiskModel CONSTANT)
    Q_PROPERTY(InPlaceListModel *alerts READ alertsModel CONSTANT)
    Q_PROPERTY(InPlaceListModel *expiring READ expiringModel CONSTANT)
    Q_PROPERTY(InPlaceListModel *expired READ expiredModel CONSTANT)
    Q_PROPERTY(InPlaceListModel *activity READ activityModel CONSTANT)
    Q_PROPERTY(int currentAlertIndex READ currentAlertIndex NOTIFY currentAlertIndexChanged)
    Q_PROPERTY(int currentExpiredIndex READ currentExpiredIndex NOTIFY currentExpiredIndexChanged)
    Q_PROPERTY(bool alertTimerActive READ alertTimerActive NOTIFY timersChanged)
    Q_PROPERTY(bool expiredTimerActive READ expiredTimerActive NOTIFY timersChanged)
    // How many rebuilds have run: each starts the sections' reads once.
    Q_PROPERTY(int buildCount READ buildCount NOTIFY built)
public:
    explicit DashboardPageState(QObject *parent = nullptr);
    ~DashboardPageState() override;

    static constexpr int kCarouselIntervalMs = 4000;
    // How often the recent activity's "… ago" texts are worked out again (a minute; tests shorten it).
    static void setActivityClockInterval(int ms);

    QString view() const;
    bool isLoading() const { return m_isLoading; }
    bool isRefreshing() const { return m_isRefreshing; }
    QString selectedPeriodChip() const { return m_selectedPeriodChip; }
    QList<FilterChip> periodChips() const
    {
        return chipsOf({{"all", "filterAll"}, {"week", "filterWeek"}, {"month", "filterMonth"}, {"year", "filterYear"}},
                       [this](const QString &key) { return t(key); });
    }
    QString displayName() const;
    int lateCount() const;
    QString chartTotal() const { return m_chart.total; }
    QString chartAverage() const { return m_chart.average; }
    QString chartMaximum() const { return m_chart.maximum; }
    QString predictedRevenue() const;
    InPlaceListModel *statCardsModel() { return &m_statCards; }
    InPlaceListModel *chartBarsModel() { return &m_chartBars; }
    InPlaceListModel *tenantsAtRiskModel() { return &m_tenantsAtRisk; }
    InPlaceListModel *alertsModel() { return &m_alertCards; }
    InPlaceListModel *expiringModel() { return &m_expiringCards; }
    InPlaceListModel *expiredModel() { return &m_expiredCards; }
    InPlaceListModel *activityModel() { return &m_activityRows; }
    // The rows as drawn.
    QList<DashboardStatCard> statCards() const { return m_statCards.rowList(); }
    // The chart as drawn: its bars, total, average and maximum.
    const dashboard::IncomeChart &chart() const { return m_chart; }
    QList<DashboardRiskRow> tenantsAtRisk() const { return m_tenantsAtRisk.rowList(); }
    QList<DashboardAlertRow> alerts() const { return m_alertCards.rowList(); }
    QList<DashboardExpiringRow> expiring() const { return m_expiringCards.rowList(); }
    QList<DashboardExpiredRow> expired() const { return m_expiredCards.rowList(); }
    QList<DashboardActivityRow> activity() const { return m_activityRows.rowList(); }
    int currentAlertIndex() const { return m_currentAlertIndex; }
    int currentExpiredIndex() const { return m_currentExpiredIndex; }
    bool alertTimerActive() const { return m_alertTimer.isActive(); }
    bool expiredTimerActive() const { return m_expiredTimer.isActive(); }
    // Until each carousel's next move, for tests of their cadence.
    int alertTimerRemainingMs() const { return m_alertTimer.remainingTime(); }
    int expiredTimerRemainingMs() const { return m_expiredTimer.remainingTime(); }
    int buildCount() const { return int(m_build); }

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    // The refresh button and the pull gesture.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectPeriodChip(const QString &key);
    // The carousels' shown page, by a swipe or the timer's move.
    Q_INVOKABLE void setCurrentAlertIndex(int index);
    Q_INVOKABLE void setCurrentExpiredIndex(int index);

    // The screens the dashboard opens; one that returns true makes it load again.
    Q_INVOKABLE void openNotifications();
    Q_INVOKABLE void openPaymentsByMonth(int initialTab);
    // "aiAssistant", "payments", "roiCalculator" or "zelvoVault".
    Q_INVOKABLE void openQuickAction(const QString &key);
    Q_INVOKABLE void openContract(const QString &contractId);
    Q_INVOKABLE void openPaymentForm(const QString &contractId, const QString &period);
    Q_INVOKABLE void openPayments();
    Q_INVOKABLE void openTenant(const QString &tenantId);
    Q_INVOKABLE void openActivity();

    // One tick of a carousel's timer (public for the views' tests, which do not wait 4 seconds).
    Q_INVOKABLE void alertTick();
    Q_INVOKABLE void expiredTick();

signals:
    void darkChanged();
    void viewChanged();
    void selectedPeriodChipChanged();
    void figuresChanged();
    void currentAlertIndexChanged();
    void currentExpiredIndexChanged();
    void timersChanged();
    void built();
    // The carousel should move to `page`, animated.
    void alertAdvance(int page);
    void expiredAdvance(int page);

protected:
    void start() override;
    void storeOpened() override { restart(); }
    void restart() override;

private:
    struct Lookup;

    QCoro::Task<> _loadDashboardStats();
    // The store answers again, or a wait after a failed first load ran out: loads again when what
    // is shown is not the store's answer.
    void reloadIfNotCurrent();
    void followStore();
    void rebuild();
    // A new build; its sections are read now when `withFigures` (the figures on their way too) or
    // when the content shows.
    void build(bool withFigures);
    void redraw();
    void drawFigures();
    void drawAlerts();
    void drawExpiring();
    void drawExpired();
    void drawActivity();
    void _startCarouselTimer(int cards);
    void _startExpiredCarouselTimer(int cards);

    QCoro::Task<> readAlerts(qint64 build);
    QCoro::Task<> readExpiring(qint64 build);
    QCoro::Task<> readExpired(qint64 build);
    QCoro::Task<> readActivity(qint64 build);
    // Properties and tenants of these ids, from one read of each per rebuild.
    QCoro::Task<dashboard::NameLookup> _getContractsDetails(QStringList propertyIds, QStringList tenantIds);
    QCoro::Task<> readNameLists(std::shared_ptr<Lookup> lookup);

    QCoro::Task<> push(QString screen, QVariantMap args = {});
    void setViewFlags(bool loading, bool refreshing);

    QString m_selectedPeriodChip = QStringLiteral("all");
    QTimer m_alertTimer;
    QTimer m_expiredTimer;
    QTimer m_activityClock;
    int m_alertTimerCards = 0;
    int m_expiredTimerCards = 0;
    int m_currentAlertIndex = 0;
    int m_currentExpiredIndex = 0;
    std::optional<Value> m_dashboardStats;
    bool m_isLoading = true;
    bool m_isRefreshing = false;
    // The figures shown were read while the store could not be reached (from its offline copy).
    bool m_figuresFromCache = false;
    // After a first load that failed, the next try comes by itself after this wait (it grows).
    QTimer m_retryTimer;
    int m_retryMs = 0;
    QMetaObject::Connection m_storeConnection;

    qint64 m_build = 0;
    // The build whose sections are being read or were read.
    qint64 m_sectionsBuild = -1;
    bool m_dark = false;
    std::shared_ptr<Lookup> m_lookup;

    std::optional<std::vector<Value>> m_alerts;
    QString m_alertsPeriod;
    std::vector<ContractModel> m_expiringContracts;
    dashboard::NameLookup m_expiringNames;
    std::vector<ContractModel> m_expiredContracts;
    dashboard::NameLookup m_expiredNames;
    std::optional<dashboard::NameLookup> m_activityNames;

    dashboard::IncomeChart m_chart;
    RowModel<DashboardStatCard> m_statCards{this};
    RowModel<DashboardChartBar> m_chartBars{this};
    RowModel<DashboardRiskRow> m_tenantsAtRisk{this};
    RowModel<DashboardAlertRow> m_alertCards{this};
    RowModel<DashboardExpiringRow> m_expiringCards{this};
    RowModel<DashboardExpiredRow> m_expiredCards{this};
    RowModel<DashboardActivityRow> m_activityRows{this};
};
