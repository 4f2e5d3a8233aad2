// The landlord's dashboard figures, computed from the owner's records, once or as a stream.

#include "firestore_service.h"
#include "ledger_support.h"
#include "rent_calendar.h"

#include "platform/async/clock.h"
#include "platform/async/event_loop.h"
#include "platform/async/first_value.h"
#include "platform/async/settled.h"

#include <QPointer>
#include <QSet>
#include <map>
#include <unordered_map>

using namespace ledger;

namespace {

constexpr int kSourceWaitMs = 3000;
constexpr qint64 kMinRunSpacingMs = 1000;

// A source's first list; a source that has not answered in time fails the figures rather than
// counting as empty, so that no zero is shown as a real figure.
template <class T>
QCoro::Task<T> firstWithin(Stream<T> source)
{
    T first = co_await firstValue(std::move(source), kSourceWaitMs);
    co_return first;
}

bool sameFigures(const Value &a, const Value &b)
{
    for (const char *field : {"totalProperties", "totalTenants", "totalCollected", "lateCount"})
        if (a[field] != b[field])
            return false;
    return true;
}

// One listener's live figures: runs at once, then on source changes at least a second apart.
struct DashboardFeed : std::enable_shared_from_this<DashboardFeed> {
    explicit DashboardFeed(FirestoreService s) : service(s), store(s.firestore()) {}
    // A copy: the service holds only the store, and the stream may outlive the instance that made it.
    FirestoreService service;
    // The sources are listened to later, when the store may be gone with its app.
    QPointer<fb::Firestore> store;
    QString ownerId;
    std::shared_ptr<Sink<Value>> sink;
    std::vector<Subscription> sources;
    qint64 lastRunMs = 0;
    bool firstRun = true;
    bool stopped = false;
    bool listening = false;
    qint64 started = 0;
    qint64 delivered = 0;
    std::optional<Value> lastPassed;

    void listenTo(auto stream)
    {
        std::weak_ptr<DashboardFeed> weak = weak_from_this();
        sources.push_back(stream.listen(
            [weak](const auto &) {
                if (auto feed = weak.lock())
                    feed->updateStats();
            },
            [](std::exception_ptr) {}));
    }

    void start()
    {
        lastRunMs = Clock::nowMs();
        updateStats();
    }

    // Once the first figures are out, so that a load that ends with them reads no source list.
    void listenToSources()
    {
        if (stopped || listening || !store)
            return;
        listening = true;
        // Only that something changed matters here: the bare snapshots, nothing read into records.
        for (const char *collection : {"properties", "tenants", "contracts", "payments"})
            listenTo(store->collection(QString::fromLatin1(collection))
                         .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)))
                         .snapshots());
    }

    void stop()
    {
        stopped = true;
        sources.clear();
    }

    void updateStats()
    {
        const qint64 now = Clock::nowMs();
        if (!firstRun && now - lastRunMs < kMinRunSpacingMs)
            return;
        lastRunMs = now;
        firstRun = false;
        run(shared_from_this(), ++started);
    }

    void deliver(qint64 run, const Value &stats)
    {
        // A computation that finishes after a newer one has been shown is out of date.
        if (stopped || run < delivered)
            return;
        delivered = run;
        if (lastPassed && sameFigures(*lastPassed, stats))
            return;
        lastPassed = stats;
        sink->value(stats);
    }

    void fail(qint64 run, std::exception_ptr error)
    {
        if (stopped || run < delivered)
            return;
        delivered = run;
        // The next figures are passed on even when they equal the last ones shown.
        lastPassed.reset();
        sink->error(error);
    }

    static QCoro::Task<> run(std::shared_ptr<DashboardFeed> feed, qint64 number)
    {
        std::exception_ptr error;
        try {
            const Value stats = co_await feed->service._calculateDashboardStats(feed->ownerId);
            feed->deliver(number, stats);
            feed->listenToSources();
            co_return;
        } catch (...) {
            error = std::current_exception();
        }
        feed->fail(number, error);
        feed->listenToSources();
    }
};

double amountSum(const std::vector<PaymentModel> &payments)
{
    double sum = 0.0;
    for (const PaymentModel &p : payments)
        sum += p.amount();
    return sum;
}

// The payments of a query's documents as records; one that cannot be read is logged and left out, as
// the lists and the exports leave it out, so that one bad record does not hide the whole dashboard.
// A payment already in `logged` (met by another read of this computation) is not logged again.
std::vector<PaymentModel> paymentsOf(const std::vector<fb::DocumentSnapshot> &docs, QSet<QString> &logged)
{
    std::vector<PaymentModel> out;
    out.reserve(docs.size());
    for (const fb::DocumentSnapshot &doc : docs) {
        try {
            out.push_back(PaymentModel::fromFirestore(doc.data(), doc.id()));
        } catch (...) {
            if (logged.contains(doc.id()))
                continue;
            logged.insert(doc.id());
            logLine(QStringLiteral("❌ FirestoreService: Error parsing payment in stream ") + doc.id() + QStringLiteral(": ")
                    + errorText(std::current_exception()));
        }
    }
    return out;
}

// A query's documents, read after `turns` turns of the loop: the embedded store answers at once, and
// reads spread over turns do not hold the screen still; a network store has them all on the way.
QCoro::Task<std::vector<fb::DocumentSnapshot>> documentsOf(fb::Query query, int turns)
{
    for (int i = 0; i < turns; ++i)
        co_await nextTurn();
    const fb::QuerySnapshot snapshot = co_await query.get();
    std::vector<fb::DocumentSnapshot> docs = snapshot.docs();
    co_return docs;
}

} // namespace

Value FirestoreService::_getDefaultDashboardStats()
{
    Value stats = Value::object();
    stats["totalProperties"] = 0;
    stats["freeProperties"] = 0;
    stats["totalTenants"] = 0;
    stats["activeTenants"] = 0;
    stats["totalCollected"] = 0.0;
    stats["lateCount"] = 0;
    stats["latePayments"] = Value::array();
    stats["expiringContracts"] = Value::array();
    stats["revenueByMonth"] = Value::object();
    stats["predictedRevenue"] = 0.0;
    stats["tenantsAtRisk"] = Value::array();
    stats["recentPayments"] = Value::array();
    stats["recentContracts"] = Value::array();
    stats["activeContracts"] = 0;
    stats["pendingCount"] = 0;
    return stats;
}

QCoro::Task<Value> FirestoreService::_calculateDashboardStats(QString ownerId)
{
    try {
        // The app may close the store while a read is awaited.
        const QPointer<fb::Firestore> store = m_firestore;
        // Every read is asked at once, the lists each bounded on their own; a failure is the first
        // one's in this order. The late list is worked out from the same reads.
        auto propertiesTask = settled(firstWithin(getPropertiesStream(ownerId)));
        auto tenantsTask = settled(firstWithin(getTenantsStream(ownerId)));
        auto activeTask = settled(firstWithin(getActiveContractsStream(ownerId)));

        const qint64 nowMs = Clock::nowMs();
        const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
        const QString period = rent::periodOf(today);
        // Only the last six months and the five newest payments are read, not the whole history.
        const fb::Query owned = stillOpen(store)->collection(QStringLiteral("payments"))
                                    .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)));
        const QDate firstOfMonth(today.year(), today.month(), 1);
        std::vector<QString> months;
        std::vector<QCoro::Task<Settled<std::vector<fb::DocumentSnapshot>>>> monthTasks;
        for (int back = 5; back >= 0; --back) {
            months.push_back(rent::periodOf(firstOfMonth.addMonths(-back)));
            const fb::Query ofMonth = owned.where(QStringLiteral("period"), fb::Op::isEqualTo, Value(stdString(months.back())));
            monthTasks.push_back(settled(documentsOf(ofMonth, int(monthTasks.size()))));
        }
        const fb::Query newest = owned.orderBy(QStringLiteral("paidAt"), true).limit(5);
        auto newestTask = settled(documentsOf(newest, int(monthTasks.size())));

        Settled<RecordList> propertiesRead = co_await std::move(propertiesTask);
        Settled<RecordList> tenantsRead = co_await std::move(tenantsTask);
        Settled<std::vector<ContractModel>> activeRead = co_await std::move(activeTask);
        std::vector<Settled<std::vector<fb::DocumentSnapshot>>> monthReads;
        for (auto &task : monthTasks)
            monthReads.push_back(co_await std::move(task));
        Settled<std::vector<fb::DocumentSnapshot>> newestRead = co_await std::move(newestTask);
        const RecordList properties = propertiesRead.take();
        const RecordList tenants = tenantsRead.take();
        const std::vector<ContractModel> active = activeRead.take();
        // A store that could not be reached answers from what this device kept of it; when that
        // is nothing at all, these are not the landlord's figures but a start that has not heard
        // from the store yet, and no zero is shown for them.
        if (!stillOpen(store)->serviceReachable() && properties.empty() && tenants.empty() && active.empty()
            && newestRead.value && newestRead.value->empty())
            throw fb::FirebaseException(QStringLiteral("unavailable"),
                                        QStringLiteral("The store cannot be reached and nothing of it is kept here."));
        std::map<QString, double> collected;
        std::vector<fb::DocumentSnapshot> thisMonth;
        // An unreadable payment is logged once per computation, however many reads meet it.
        QSet<QString> unreadable;
        for (size_t i = 0; i < months.size(); ++i) {
            std::vector<fb::DocumentSnapshot> docs = monthReads[i].take();
            collected[months[i]] = amountSum(paymentsOf(docs, unreadable));
            if (months[i] == period)
                thisMonth = std::move(docs);
        }
        // The five newest readable payments: an unreadable one among them makes the read go further.
        std::vector<fb::DocumentSnapshot> newestDocs = newestRead.take();
        std::vector<PaymentModel> payments = paymentsOf(newestDocs, unreadable);
        for (qint64 limit = 10; payments.size() < 5 && newestDocs.size() == size_t(limit - 5); limit += 5) {
            newestDocs = co_await documentsOf(owned.orderBy(QStringLiteral("paidAt"), true).limit(limit), 0);
            stillOpen(store);
            payments = paymentsOf(newestDocs, unreadable);
        }
        stillOpen(store);

        Value stats = Value::object();
        stats["totalProperties"] = qint64(properties.size());
        stats["freeProperties"] = qint64(std::count_if(properties.begin(), properties.end(), [](const Value &p) {
            return !(p.contains("status") && p["status"] == "occupied");
        }));
        stats["totalTenants"] = qint64(tenants.size());
        QSet<QString> leaseTenants;
        for (const ContractModel &c : active)
            leaseTenants.insert(c.tenantId());
        stats["activeTenants"] = qint64(std::count_if(tenants.begin(), tenants.end(), [&](const Value &t) {
            return t.contains("id") && leaseTenants.contains(text(t["id"]));
        }));
        stats["totalCollected"] = collected[period];

        const std::vector<Value> late = _latePaymentsOf(nowMs, active, thisMonth, tenants, properties);
        stats["lateCount"] = qint64(late.size());
        stats["latePayments"] = Value(late);

        Value expiring = Value::array();
        for (const ContractModel &c : active) {
            if (!c.endDate())
                continue;
            const qint64 days = rent::wholeDays(nowMs, *c.endDate() * 1000);
            if (days >= 0 && days <= 30)
                expiring.push_back(contractValue(c));
        }
        stats["expiringContracts"] = std::move(expiring);

        Value revenue = Value::object();
        for (int back = 5; back >= 0; --back) {
            const QString month = rent::periodOf(firstOfMonth.addMonths(-back));
            revenue[stdString(month)] = collected[month];
        }
        stats["revenueByMonth"] = std::move(revenue);

        double predicted = 0.0;
        for (const ContractModel &c : active)
            predicted += c.monthlyRent();
        stats["predictedRevenue"] = predicted;

        std::unordered_map<std::string, int> lateByTenant;
        for (const Value &entry : late)
            ++lateByTenant[entry["contract"]["tenantId"].get<std::string>()];
        Value atRisk = Value::array();
        for (const Value &t : tenants) {
            if (!t.contains("id") || !t["id"].is_string())
                continue;
            auto it = lateByTenant.find(t["id"].get<std::string>());
            if (it != lateByTenant.end() && it->second >= 2)
                atRisk.push_back(t);
        }
        stats["tenantsAtRisk"] = std::move(atRisk);

        Value recentPayments = Value::array();
        for (size_t i = 0; i < payments.size() && i < 5; ++i)
            recentPayments.push_back(paymentValue(payments[i]));
        stats["recentPayments"] = std::move(recentPayments);
        Value recentContracts = Value::array();
        for (size_t i = 0; i < active.size() && i < 5; ++i)
            recentContracts.push_back(contractValue(active[i]));
        stats["recentContracts"] = std::move(recentContracts);
        // The assistant's summary is made of these figures, never of counters stored beside them.
        stats["activeContracts"] = qint64(active.size());
        stats["pendingCount"] = pendingCountOf(nowMs, active, thisMonth);
        co_return stats;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error calculating dashboard stats: ")
                + errorText(std::current_exception()));
        throw;
    }
}

Stream<Value> FirestoreService::getDashboardStatsStream(const QString &ownerId)
{
    const FirestoreService service = *this;
    const QString owner = ownerId;
    return Stream<Value>([service, owner](std::shared_ptr<Sink<Value>> sink) {
        auto feed = std::make_shared<DashboardFeed>(service);
        feed->ownerId = owner;
        feed->sink = sink;
        feed->start();
        return Subscription([feed] { feed->stop(); });
    });
}
