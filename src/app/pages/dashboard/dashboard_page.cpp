#include "dashboard_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/first_value.h"
#include "platform/async/settled.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "providers/auth_notifier.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "services/record_reads.h"
#include "services/rent_calendar.h"
#include "translate/dashboard_translations.h"

#include <QSet>
#include <algorithm>

using dashboard::NameLookup;

namespace {

QString idOf(const Value &record)
{
    return record.is_object() && record.contains("id") && record["id"].is_string()
               ? QString::fromStdString(record["id"].get<std::string>())
               : QString();
}

} // namespace

constexpr qint64 kLookupBudgetMs = 5000;
// The waits before a failed first load is tried again by itself: from the first to the longest.
constexpr int kFirstRetryMs = 2000;
constexpr int kLongestRetryMs = 30000;

// The properties and tenants one rebuild's sections name, each read once by its id and shared by
// them: a section reads the names no other section is reading, all at once, and waits for the others.
struct DashboardPageState::Lookup {
    QHash<QString, std::optional<Value>> properties;
    QHash<QString, std::optional<Value>> tenants;
    QSet<QString> readingProperties;
    QSet<QString> readingTenants;
    // Woken each time a section's reads end.
    std::vector<Completer<>> waiters;
    // The landlord's property and tenant lists, read once as the rebuild starts: most names come
    // from them, and only the ids they lack are read, together.
    bool listsAsked = false;
    bool listsDone = false;
    std::vector<Completer<>> listWaiters;

    // The landlord's own record, or none when it is gone, not theirs or cannot be read.
    static QCoro::Task<std::optional<Value>> read(QCoro::Task<std::optional<RecordMap>> reading, QString uid)
    {
        try {
            std::optional<RecordMap> record = co_await std::move(reading);
            co_return own(std::move(record), uid);
        } catch (...) {
        }
        co_return std::nullopt;
    }
    // A record read and when its read ended.
    using Timed = std::pair<std::optional<Value>, qint64>;
    static QCoro::Task<Timed> timed(QCoro::Task<std::optional<Value>> reading)
    {
        std::optional<Value> record = co_await std::move(reading);
        co_return Timed(std::move(record), Clock::nowMs());
    }
    static std::optional<Value> own(std::optional<RecordMap> record, const QString &uid)
    {
        if (record && value::textOf(*record, "ownerId") == uid)
            return record;
        return std::nullopt;
    }
    // The records at these keys in one read; refused as a whole (one of them is not the landlord's),
    // each on its own, so that the others still have their names.
    static QCoro::Task<std::vector<Timed>> readAll(FirestoreService service, std::vector<std::pair<QString, QString>> keys,
                                                   QString uid, ScreenGuard whileOpen)
    {
        std::vector<Timed> out;
        if (keys.empty())
            co_return out;
        std::optional<std::vector<std::optional<RecordMap>>> records;
        try {
            QCoro::Task<std::vector<std::optional<RecordMap>>> reading = readRecords(service.firestore(), keys);
            records = co_await std::move(reading);
        } catch (...) {
        }
        if (records || !whileOpen.isOpen()) {
            const qint64 now = Clock::nowMs();
            for (size_t i = 0; i < keys.size(); ++i)
                out.emplace_back(records ? own(std::move((*records)[i]), uid) : std::nullopt, now);
            co_return out;
        }
        std::vector<QCoro::Task<Timed>> reads;
        for (const auto &[collection, id] : keys)
            reads.push_back(timed(read(collection == QLatin1String("properties") ? service.getProperty(id) : service.getTenant(id), uid)));
        for (auto &task : reads)
            out.push_back(co_await std::move(task));
        co_return out;
    }
};

namespace {
int &activityClockInterval()
{
    static int ms = 60000;
    return ms;
}
} // namespace

void DashboardPageState::setActivityClockInterval(int ms) { activityClockInterval() = ms; }

DashboardPageState::DashboardPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("DashboardTranslations"));
    m_alertTimer.setInterval(kCarouselIntervalMs);
    m_expiredTimer.setInterval(kCarouselIntervalMs);
    connect(&m_alertTimer, &QTimer::timeout, this, &DashboardPageState::alertTick);
    connect(&m_expiredTimer, &QTimer::timeout, this, &DashboardPageState::expiredTick);
    // The activity's times are ages: they grow while the dashboard stays open.
    m_activityClock.setInterval(activityClockInterval());
    connect(&m_activityClock, &QTimer::timeout, this, [this] {
        if (!m_activityRows.rows().empty())
            drawActivity();
    });
    m_activityClock.start();
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &DashboardPageState::reloadIfNotCurrent);
    connect(this, &ScreenState::languageChanged, this, &DashboardPageState::rebuild);
    connect(this, &ScreenState::currencyChanged, this, &DashboardPageState::rebuild);
    m_lookup = std::make_shared<Lookup>();
}

DashboardPageState::~DashboardPageState()
{
    m_alertTimer.stop();
    m_expiredTimer.stop();
    m_retryTimer.stop();
}

void DashboardPageState::start()
{
    static_cast<void>(connect(&auth(), &AuthNotifier::stateChanged, this, &DashboardPageState::figuresChanged,
                              Qt::UniqueConnection));
    // The user became known only now: the views bound before must read the view again.
    emit viewChanged();
    emit figuresChanged();
    followStore();
    // The first load starts once the first frame is on its way.
    QTimer::singleShot(0, this, [this] { _loadDashboardStats(); });
}

void DashboardPageState::followStore()
{
    disconnect(m_storeConnection);
    fb::Firestore *store = firestore().firestore();
    if (!store)
        return;
    // Queued: the store tells of its answer from inside the call or listener that had it.
    m_storeConnection = connect(store, &fb::Firestore::serviceReachableChanged, this, [this, store] {
        if (store->serviceReachable())
            reloadIfNotCurrent();
    }, Qt::QueuedConnection);
}

void DashboardPageState::reloadIfNotCurrent()
{
    if (m_isRefreshing || uid().isEmpty())
        return;
    if (view() == QLatin1String("error") || (m_dashboardStats && m_figuresFromCache))
        _loadDashboardStats();
}

void DashboardPageState::restart()
{
    // Another user's figures and sections are never shown to this one.
    m_dashboardStats.reset();
    m_alerts.reset();
    m_expiringContracts.clear();
    m_expiredContracts.clear();
    m_expiringNames.clear();
    m_expiredNames.clear();
    m_activityNames.reset();
    m_isLoading = true;
    m_isRefreshing = false;
    m_figuresFromCache = false;
    m_retryTimer.stop();
    m_retryMs = 0;
    emit viewChanged();
    rebuild();
    start();
}

QString DashboardPageState::view() const
{
    if (uid().isEmpty())
        return QStringLiteral("noUser");
    // Figures read while the records store could not be opened would be zeros, not the landlord's.
    if (recordsUnreadable())
        return QStringLiteral("unreadable");
    if (!m_dashboardStats)
        return m_isLoading ? QStringLiteral("loading") : QStringLiteral("error");
    return QStringLiteral("content");
}

QString DashboardPageState::displayName() const
{
    const std::optional<QString> &name = authState().fullName;
    return name ? *name : t(QStringLiteral("userName"));
}

int DashboardPageState::lateCount() const
{
    if (!m_dashboardStats || !(*m_dashboardStats).contains("lateCount") || !(*m_dashboardStats)["lateCount"].is_number())
        return 0;
    return int((*m_dashboardStats)["lateCount"].get<qint64>());
}

QString DashboardPageState::predictedRevenue() const
{
    const double predicted = m_dashboardStats && m_dashboardStats->contains("predictedRevenue")
                                     && (*m_dashboardStats)["predictedRevenue"].is_number()
                                 ? (*m_dashboardStats)["predictedRevenue"].get<double>()
                                 : 0.0;
    return CurrencyService::formatAmount(currency(), predicted);
}

void DashboardPageState::setViewFlags(bool loading, bool refreshing)
{
    if (loading == m_isLoading && refreshing == m_isRefreshing)
        return;
    m_isLoading = loading;
    m_isRefreshing = refreshing;
    emit viewChanged();
}

void DashboardPageState::refresh()
{
    _loadDashboardStats();
}

QCoro::Task<> DashboardPageState::_loadDashboardStats()
{
    const ScreenGuard whileOpen = guard();
    const QString uid = this->uid();
    if (uid.isEmpty())
        co_return;
    setViewFlags(m_isLoading, true);
    // The sections' reads go with the figures' rather than after them.
    build(true);
    FirestoreService service = firestore();
    bool loaded = false;
    Value stats;
    try {
        stats = co_await whileOpen(firstValue(service.getDashboardStatsStream(uid)));
        loaded = true;
    } catch (...) {
    }
    // A load for a user who has since signed out or changed is dropped.
    if (uid != this->uid())
        co_return;
    if (loaded) {
        m_dashboardStats = std::move(stats);
        const fb::Firestore *store = service.firestore();
        m_figuresFromCache = store && !store->serviceReachable();
        m_retryTimer.stop();
        m_retryMs = 0;
        // Drawn before the content shows, so that it never shows the cards of before.
        drawFigures();
    } else if (m_dashboardStats) {
        // The figures on screen stay, but they are no longer known to be current.
        messenger().showError(QStringLiteral("Erreur de chargement"));
    } else {
        // The error view does not wait for a pull: the store that did not answer may answer soon.
        m_retryMs = m_retryMs == 0 ? kFirstRetryMs : std::min(kLongestRetryMs, m_retryMs * 2);
        m_retryTimer.start(m_retryMs);
    }
    setViewFlags(false, false);
    emit viewChanged();
    if (m_sectionsBuild != m_build) {
        rebuild();
        co_return;
    }
    // The sections read with the figures stay; the activity names the figures' records.
    redraw();
    emit built();
    if (view() == QLatin1String("content"))
        readActivity(m_build);
}

void DashboardPageState::selectPeriodChip(const QString &key)
{
    m_selectedPeriodChip = key;
    emit selectedPeriodChipChanged();
    rebuild();
}

void DashboardPageState::setCurrentAlertIndex(int index)
{
    if (index == m_currentAlertIndex)
        return;
    // The page only moves: the sections are not read again and neither timer restarts.
    m_currentAlertIndex = index;
    emit currentAlertIndexChanged();
}

void DashboardPageState::setCurrentExpiredIndex(int index)
{
    if (index == m_currentExpiredIndex)
        return;
    m_currentExpiredIndex = index;
    emit currentExpiredIndexChanged();
}

void DashboardPageState::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    // The theme the view starts with is no change.
    if (container())
        rebuild();
}

void DashboardPageState::rebuild()
{
    build(false);
}

void DashboardPageState::build(bool withFigures)
{
    ++m_build;
    m_lookup = std::make_shared<Lookup>();
    redraw();
    emit built();
    if (view() != QLatin1String("content") && !(withFigures && view() != QLatin1String("noUser")))
        return;
    const qint64 build = m_build;
    m_sectionsBuild = build;
    readNameLists(m_lookup);
    readAlerts(build);
    readExpiring(build);
    readExpired(build);
    readActivity(build);
}

void DashboardPageState::redraw()
{
    drawFigures();
    emit figuresChanged();
    drawAlerts();
    drawExpiring();
    drawExpired();
    drawActivity();
}

void DashboardPageState::drawFigures()
{
    const Value stats = m_dashboardStats.value_or(Value::object());
    // No figures yet is no cards, not cards of zeros.
    m_statCards.setRows(m_dashboardStats ? dashboard::statCards(stats, language(), currency())
                                         : std::vector<DashboardStatCard>());
    m_chart = dashboard::incomeChart(stats.value("revenueByMonth", Value::object()), language(), currency(), Clock::now());
    m_chartBars.setRows(m_chart.bars);
    m_tenantsAtRisk.setRows(dashboard::tenantsAtRisk(stats.value("tenantsAtRisk", Value::array()), language()));
}

void DashboardPageState::drawAlerts()
{
    std::vector<DashboardAlertRow> cards;
    if (m_alerts)
        for (const Value &alert : *m_alerts)
            cards.push_back(dashboard::alertCard(alert, language(), currency(), m_alertsPeriod));
    const int count = int(cards.size());
    m_alertCards.setRows(std::move(cards));
    // The carousel's timer runs while it draws two cards or more; an empty list draws no carousel.
    if (count > 0 && view() == QLatin1String("content"))
        _startCarouselTimer(count);
}

void DashboardPageState::drawExpiring()
{
    std::vector<DashboardExpiringRow> cards;
    const qint64 now = Clock::nowMs();
    for (size_t i = 0; i < m_expiringContracts.size() && i < 3; ++i)
        cards.push_back(dashboard::expiringCard(m_expiringContracts[i], m_expiringNames, language(), now));
    m_expiringCards.setRows(std::move(cards));
}

void DashboardPageState::drawExpired()
{
    std::vector<DashboardExpiredRow> cards;
    for (const ContractModel &c : m_expiredContracts)
        cards.push_back(dashboard::expiredCard(c, m_expiredNames, language()));
    const int count = int(cards.size());
    m_expiredCards.setRows(std::move(cards));
    if (count > 0 && view() == QLatin1String("content"))
        _startExpiredCarouselTimer(count);
}

void DashboardPageState::drawActivity()
{
    std::vector<DashboardActivityRow> rows;
    if (m_activityNames && m_dashboardStats)
        rows = dashboard::activityRows(dashboard::recentRecords(*m_dashboardStats), *m_activityNames, language());
    m_activityRows.setRows(std::move(rows));
}

void DashboardPageState::_startCarouselTimer(int cards)
{
    // A drawing of the same number of cards keeps the carousel's cadence.
    if (m_alertTimer.isActive() && cards == m_alertTimerCards)
        return;
    m_alertTimer.stop();
    m_alertTimerCards = cards;
    if (cards >= 2)
        m_alertTimer.start();
    emit timersChanged();
}

void DashboardPageState::_startExpiredCarouselTimer(int cards)
{
    if (m_expiredTimer.isActive() && cards == m_expiredTimerCards)
        return;
    m_expiredTimer.stop();
    m_expiredTimerCards = cards;
    if (cards >= 2)
        m_expiredTimer.start();
    emit timersChanged();
}

void DashboardPageState::alertTick()
{
    // A carousel that is not shown any more does not move.
    if (m_alertCards.count() == 0 || view() != QLatin1String("content") || m_alertTimerCards < 1)
        return;
    emit alertAdvance((m_currentAlertIndex + 1) % m_alertTimerCards);
}

void DashboardPageState::expiredTick()
{
    if (m_expiredCards.count() == 0 || view() != QLatin1String("content") || m_expiredTimerCards < 1)
        return;
    emit expiredAdvance((m_currentExpiredIndex + 1) % m_expiredTimerCards);
}

QCoro::Task<> DashboardPageState::readAlerts(qint64 build)
{
    const ScreenGuard whileOpen = guard();
    const QString uid = this->uid();
    // The alerts are about the month they are read in, whatever month the due date falls in.
    const QString period = rent::currentPeriod();
    FirestoreService service = firestore();
    std::vector<Value> alerts;
    try {
        alerts = co_await whileOpen(service.getPaymentAlerts(uid));
    } catch (...) {
    }
    if (build != m_build)
        co_return;
    m_alerts = std::move(alerts);
    m_alertsPeriod = period;
    drawAlerts();
}

QCoro::Task<> DashboardPageState::readExpiring(qint64 build)
{
    const ScreenGuard whileOpen = guard();
    const QString uid = this->uid();
    FirestoreService service = firestore();
    std::vector<ContractModel> active;
    bool read = false;
    try {
        active = co_await whileOpen(firstValue(service.getActiveContractsStream(uid)));
        read = true;
    } catch (...) {
    }
    if (build != m_build)
        co_return;
    std::vector<ContractModel> selected = read ? dashboard::expiringContracts(active, Clock::nowMs())
                                               : std::vector<ContractModel>{};
    if (selected.empty()) {
        m_expiringContracts.clear();
        m_expiringNames.clear();
        drawExpiring();
        co_return;
    }
    QStringList propertyIds, tenantIds;
    for (const ContractModel &c : selected) {
        propertyIds << c.propertyId();
        tenantIds << c.tenantId();
    }
    NameLookup names = co_await whileOpen(_getContractsDetails(propertyIds, tenantIds));
    if (build != m_build)
        co_return;
    m_expiringContracts = std::move(selected);
    m_expiringNames = std::move(names);
    drawExpiring();
}

QCoro::Task<> DashboardPageState::readExpired(qint64 build)
{
    const ScreenGuard whileOpen = guard();
    const QString uid = this->uid();
    FirestoreService service = firestore();
    std::vector<ContractModel> expired;
    try {
        expired = co_await whileOpen(service.getExpiredContracts(uid));
    } catch (...) {
        expired.clear();
    }
    if (build != m_build)
        co_return;
    m_expiredContracts = expired;
    if (expired.empty())
        m_expiredNames.clear();
    drawExpired();
    if (expired.empty())
        co_return;
    QStringList propertyIds, tenantIds;
    for (const ContractModel &c : expired) {
        propertyIds << c.propertyId();
        tenantIds << c.tenantId();
    }
    NameLookup names = co_await whileOpen(_getContractsDetails(propertyIds, tenantIds));
    if (build != m_build)
        co_return;
    m_expiredNames = std::move(names);
    drawExpired();
}

QCoro::Task<> DashboardPageState::readActivity(qint64 build)
{
    const ScreenGuard whileOpen = guard();
    if (!m_dashboardStats)
        co_return;
    const dashboard::RecentRecords recent = dashboard::recentRecords(*m_dashboardStats);
    QStringList propertyIds, tenantIds;
    for (const PaymentModel &p : recent.payments) {
        propertyIds << p.propertyId();
        tenantIds << p.tenantId();
    }
    for (const ContractModel &c : recent.contracts) {
        propertyIds << c.propertyId();
        tenantIds << c.tenantId();
    }
    NameLookup names = co_await whileOpen(_getContractsDetails(propertyIds, tenantIds));
    if (build != m_build)
        co_return;
    m_activityNames = std::move(names);
    drawActivity();
}

QCoro::Task<> DashboardPageState::readNameLists(std::shared_ptr<Lookup> lookup)
{
    lookup->listsAsked = true;
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    const QString uid = this->uid();
    const qint64 start = Clock::nowMs();
    auto propertiesTask = settled(service.getProperties(uid));
    auto tenantsTask = settled(service.getTenants(uid));
    Settled<RecordList> properties = co_await std::move(propertiesTask);
    Settled<RecordList> tenants = co_await std::move(tenantsTask);
    // Lists read past the budget, or not read, name nothing: the sections read their ids instead.
    if (whileOpen.isOpen() && !properties.error && !tenants.error && Clock::nowMs() - start < kLookupBudgetMs) {
        for (const Value &record : *properties.value)
            if (const QString id = idOf(record); !id.isEmpty())
                lookup->properties.insert(id, Lookup::own(record, uid));
        for (const Value &record : *tenants.value)
            if (const QString id = idOf(record); !id.isEmpty())
                lookup->tenants.insert(id, Lookup::own(record, uid));
    }
    lookup->listsDone = true;
    for (Completer<> &waiter : std::exchange(lookup->listWaiters, {}))
        waiter.complete();
}

QCoro::Task<NameLookup> DashboardPageState::_getContractsDetails(QStringList propertyIds, QStringList tenantIds)
{
    const std::shared_ptr<Lookup> lookup = m_lookup;
    const ScreenGuard whileOpen = guard();
    if (lookup->listsAsked && !lookup->listsDone) {
        Completer<> listed;
        lookup->listWaiters.push_back(listed);
        co_await listed;
    }
    // A read that ends after the screen closed reads nothing more: the store may be gone with it.
    if (whileOpen.isOpen()) {
        FirestoreService service = firestore();
        const QString uid = this->uid();
        QStringList properties, tenants;
        for (const QString &id : propertyIds)
            if (!id.isEmpty() && !lookup->properties.contains(id) && !lookup->readingProperties.contains(id)) {
                lookup->readingProperties.insert(id);
                properties << id;
            }
        for (const QString &id : tenantIds)
            if (!id.isEmpty() && !lookup->tenants.contains(id) && !lookup->readingTenants.contains(id)) {
                lookup->readingTenants.insert(id);
                tenants << id;
            }
        // Each source reads for at most kLookupBudgetMs: the names it has not read by then fall back.
        const qint64 start = Clock::nowMs();
        std::vector<std::pair<QString, QString>> keys;
        for (const QString &id : properties)
            keys.emplace_back(QStringLiteral("properties"), id);
        for (const QString &id : tenants)
            keys.emplace_back(QStringLiteral("tenants"), id);
        QCoro::Task<std::vector<Lookup::Timed>> reading = Lookup::readAll(service, std::move(keys), uid, whileOpen);
        const std::vector<Lookup::Timed> read = co_await std::move(reading);
        for (qsizetype i = 0; i < properties.size(); ++i) {
            lookup->readingProperties.remove(properties[i]);
            if (whileOpen.isOpen() && read[size_t(i)].second - start < kLookupBudgetMs)
                lookup->properties.insert(properties[i], read[size_t(i)].first);
        }
        for (qsizetype i = 0; i < tenants.size(); ++i) {
            lookup->readingTenants.remove(tenants[i]);
            const Lookup::Timed &got = read[size_t(properties.size() + i)];
            if (whileOpen.isOpen() && got.second - start < kLookupBudgetMs)
                lookup->tenants.insert(tenants[i], got.first);
        }
        for (Completer<> &waiter : std::exchange(lookup->waiters, {}))
            waiter.complete();
        // The names another section is reading.
        auto othersReading = [&] {
            return std::any_of(propertyIds.begin(), propertyIds.end(),
                               [&](const QString &id) { return lookup->readingProperties.contains(id); })
                   || std::any_of(tenantIds.begin(), tenantIds.end(),
                                  [&](const QString &id) { return lookup->readingTenants.contains(id); });
        };
        while (othersReading()) {
            Completer<> turn;
            lookup->waiters.push_back(turn);
            co_await turn;
        }
    }
    // Only the records asked for, as each section's own lookup would give them.
    NameLookup names;
    for (const QString &id : propertyIds)
        if (const std::optional<Value> record = lookup->properties.value(id))
            names.insert(id, *record);
    for (const QString &id : tenantIds)
        if (const std::optional<Value> record = lookup->tenants.value(id))
            names.insert(id, *record);
    co_return names;
}

QCoro::Task<> DashboardPageState::push(QString screen, QVariantMap args)
{
    const ScreenGuard whileOpen = guard();
    try {
        const QVariant result = co_await whileOpen(navigator().push(screen, args));
        // A screen that changed something (a payment saved from an alert) returns true: the
        // dashboard reads its figures and sections again.
        if (result.toBool())
            refresh();
    } catch (...) {
        logLine(errorText(std::current_exception()));
    }
}

void DashboardPageState::openNotifications()
{
    push(QStringLiteral("NotificationsPage"));
}

void DashboardPageState::openPaymentsByMonth(int initialTab)
{
    push(QStringLiteral("PaymentByMonthPage"), {{"initialTab", initialTab}});
}

void DashboardPageState::openQuickAction(const QString &key)
{
    static const QHash<QString, QString> screens{{"aiAssistant", "AIAssistantPage"},
                                                 {"payments", "PaymentsPage"},
                                                 {"roiCalculator", "ROICalculatorPage"},
                                                 {"zelvoVault", "ZelvoVaultPage"}};
    if (screens.contains(key))
        push(screens.value(key));
}

void DashboardPageState::openContract(const QString &contractId)
{
    push(QStringLiteral("ContractDetailPage"), {{"contractId", contractId}});
}

void DashboardPageState::openPaymentForm(const QString &contractId, const QString &period)
{
    push(QStringLiteral("AddEditPaymentPage"), {{"contractId", contractId}, {"period", period}});
}

void DashboardPageState::openPayments()
{
    push(QStringLiteral("PaymentsPage"));
}

void DashboardPageState::openTenant(const QString &tenantId)
{
    push(QStringLiteral("TenantSummaryPage"), {{"tenantId", tenantId}});
}

void DashboardPageState::openActivity()
{
    push(QStringLiteral("ActivityPage"));
}
