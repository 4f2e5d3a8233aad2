// What is owed, derived on request from the active leases and the payments of a rent month.

#include "firestore_service.h"
#include "ledger_support.h"
#include "rent_calendar.h"

#include "platform/async/clock.h"
#include "platform/async/event_loop.h"
#include "platform/async/first_value.h"
#include "platform/async/settled.h"
#include "platform/record_text.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <functional>
#include <unordered_map>

using namespace ledger;

namespace {

const QString kPayments = QStringLiteral("payments");

using RecordIndex = std::unordered_map<std::string, Value>;

// Only records with a text "id" enter the index. `emplace` keeps the first record when two share
// an id, so a later duplicate is dropped without replacing it.
RecordIndex indexById(const RecordList &records)
{
    RecordIndex index;
    for (const Value &r : records)
        if (r.contains("id") && r["id"].is_string())
            index.emplace(r["id"].get<std::string>(), r);
    return index;
}

// An id without a record yields a default Value instead of an error. Callers rely on this:
// `owedEntry` stores it as it is under "tenant" or "property", and `textOr` sees that it is not an
// object and uses its fallback.
Value lookup(const RecordIndex &index, const QString &id)
{
    auto it = index.find(stdString(id));
    return it == index.end() ? Value() : it->second;
}

// The payments of one rent month, read once.
QCoro::Task<std::vector<fb::DocumentSnapshot>> paymentsOfPeriod(fb::Firestore *store, QString ownerId, QString period)
{
    // The raw store pointer is touched only while the query is built, before the await. Callers
    // pass it through `stillOpen` at the moment of the call; code added after the await would need
    // a guarded pointer instead.
    const fb::Query query = store->collection(kPayments)
                                .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)))
                                .where(QStringLiteral("period"), fb::Op::isEqualTo, Value(stdString(period)));
    const fb::QuerySnapshot snap = co_await query.get();
    co_return snap.docs();
}

// The leases named by the payments; `onBadId(payment id, error)` reports a "contractId" that is not a
// text, `onEmptyId(payment id)` one that is null or empty.
QSet<QString> paidLeases(const std::vector<fb::DocumentSnapshot> &payments,
                         const std::function<void(const QString &, const QString &)> &onBadId,
                         const std::function<void(const QString &)> &onEmptyId = {})
{
    QSet<QString> paid;
    for (const fb::DocumentSnapshot &payment : payments) {
        std::optional<QString> contractId;
        try {
            // A payment whose "contractId" cannot be read is reported and skipped, so it marks no
            // lease as paid. The lease it was meant for stays owed unless another payment names
            // it.
            contractId = FieldReader(payment.data(), QStringLiteral("Payment")).optionalText("contractId");
        } catch (const std::exception &e) {
            onBadId(payment.id(), errorText(e));
            continue;
        }
        if (!contractId || contractId->isEmpty()) {
            // `onEmptyId` is optional and is tested before the call. `onBadId` is called untested,
            // so a caller must always pass one that can be called, if only an empty lambda as in
            // `pendingCountOf`.
            if (onEmptyId)
                onEmptyId(payment.id());
            continue;
        }
        // The amount is not looked at: one payment of the month naming the lease makes it paid. As
        // this is a set, two payments for the same lease count once.
        paid.insert(*contractId);
    }
    return paid;
}

// The owner's tenants or properties read once; a document that cannot be read is logged and left out.
QCoro::Task<RecordIndex> readableRecords(fb::Firestore *store, QString collection, QString ownerId, QString what)
{
    const fb::Query query =
        store->collection(collection).where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)));
    const fb::QuerySnapshot snap = co_await query.get();
    RecordList records;
    for (const fb::DocumentSnapshot &doc : snap.docs()) {
        // The try stands inside the loop so that one bad document costs only itself. A lease that
        // refers to it still appears in the results, with no tenant or property record behind it.
        try {
            records.push_back(recordMap(doc.id(), doc.data()));
        } catch (const std::exception &e) {
            logLine(QStringLiteral("❌ FirestoreService: Error parsing ") + what + QLatin1Char(' ') + doc.id()
                    + QStringLiteral(": ") + errorText(e));
        }
    }
    co_return indexById(records);
}

// Reads the documents with a single query, where `firstIndex` takes the first list of a stream.
// Both end in the same index by id, so `lookup` works on either.
QCoro::Task<RecordIndex> readableTenants(fb::Firestore *store, QString ownerId)
{
    const QString collection = QStringLiteral("tenants");
    const QString what = QStringLiteral("tenant");
    RecordIndex index = co_await readableRecords(store, collection, ownerId, what);
    co_return index;
}

QCoro::Task<RecordIndex> readableProperties(fb::Firestore *store, QString ownerId)
{
    const QString collection = QStringLiteral("properties");
    const QString what = QStringLiteral("property");
    RecordIndex index = co_await readableRecords(store, collection, ownerId, what);
    co_return index;
}

QCoro::Task<RecordIndex> firstIndex(Stream<RecordList> stream)
{
    const RecordList first = co_await firstValue(stream);
    co_return indexById(first);
}

// A read started after `turns` turns of the loop.
template <class T>
QCoro::Task<T> afterTurns(int turns, std::function<QCoro::Task<T>()> start)
{
    // With 0 turns the read starts at once. Each further turn hands control back to the event loop
    // first, so reads given 1, 2 and 3 turns begin one after another.
    for (int i = 0; i < turns; ++i)
        co_await nextTurn();
    // `start` is a by-value parameter, so it and its captures stay in this coroutine's frame until
    // the read has finished. Taking it by reference could leave the read with a dead lambda after
    // the first turn.
    QCoro::Task<T> task = start();
    T value = co_await std::move(task);
    co_return value;
}

// The current month as the late list and the alerts see it: the clock read once, the active leases,
// the leases paid this month, and the tenants and properties by id.
using BadIdLog = std::function<void(const QString &, const QString &)>;
// The order of the fields matters: `lateOf` and `getPaymentAlerts` unpack this struct by position.
// `tenants` and `properties` have the same type, so swapping them here would still compile and
// would mix up the two indexes there.
struct MonthView {
    qint64 nowMs = 0;
    QDate today;
    QString period;
    std::vector<ContractModel> active;
    QSet<QString> paid;
    RecordIndex tenants;
    RecordIndex properties;
};

// `service` is used only before the first await, to reach the store and open the three streams.
// What follows works on the tasks alone, so new uses of `service` belong above that point.
QCoro::Task<MonthView> monthView(FirestoreService *service, QString ownerId, BadIdLog onBadId)
{
    MonthView view;
    view.nowMs = Clock::nowMs();
    // The date and the period both come from `nowMs`. If the month turns over while the reads are
    // awaited, the payments queried and the due dates worked out later still belong to the same
    // month.
    view.today = QDateTime::fromMSecsSinceEpoch(view.nowMs).date();
    view.period = rent::periodOf(view.today);
    const QPointer<fb::Firestore> store = service->firestore();
    // The four reads start together; a failure is the first one's in this order.
    auto activeTask = firstValue(service->getActiveContractsStream(ownerId));
    auto paymentsTask = paymentsOfPeriod(stillOpen(store), ownerId, view.period);
    auto tenantsTask = firstIndex(service->getTenantsStream(ownerId));
    auto propertiesTask = firstIndex(service->getPropertiesStream(ownerId));
    view.active = co_await std::move(activeTask);
    const auto payments = co_await std::move(paymentsTask);
    view.paid = paidLeases(payments, onBadId);
    view.tenants = co_await std::move(tenantsTask);
    view.properties = co_await std::move(propertiesTask);
    co_return view;
}

// The start of a lease's entry: the keys shared by the late and pending entries, in their order.
Value owedEntry(const ContractModel &c, const RecordIndex &tenants, const RecordIndex &properties, const QString &period)
{
    Value entry = Value::object();
    entry["contractId"] = stdString(c.id());
    entry["contract"] = contractValue(c);
    // The "tenant" and "property" keys are present even when the lookup finds nothing; they then
    // hold a default Value. Readers of an entry have to check the value, not just the key.
    entry["tenant"] = lookup(tenants, c.tenantId());
    entry["property"] = lookup(properties, c.propertyId());
    // The amount is the lease's whole monthly rent. Nothing is subtracted, since a lease with a
    // payment this month never gets this far.
    entry["amount"] = c.monthlyRent();
    entry["currency"] = stdString(c.currency());
    entry["period"] = stdString(period);
    entry["dueDay"] = c.dueDay();
    return entry;
}

// A text field of a looked-up record, or `fallback` when the record or the field is missing.
QString textOr(const Value &record, const char *field, const QString &fallback)
{
    if (!record.is_object())
        return fallback;
    // The fallback stands in only for a missing value. An empty text returned by the reader is
    // passed on as it is.
    const auto value = FieldReader(record, QStringLiteral("Record")).optionalText(field);
    return value ? *value : fallback;
}

} // namespace

namespace {

void logLateBadId(const QString &id, const QString &error)
{
    logLine(QStringLiteral("❌ FirestoreService: Error extracting contractId from payment ") + id + QStringLiteral(": ")
            + error);
}

// Works on the view alone, with no reads and no clock of its own, so `getLatePayments` and the
// dashboard apply the same rule. Entries keep the order of the active leases.
std::vector<Value> lateOf(const MonthView &month)
{
    const auto &[nowMs, today, period, active, paid, tenants, properties] = month;
    std::vector<Value> late;
    for (const ContractModel &c : active) {
        if (paid.contains(c.id()))
            continue;
        const qint64 dueMs = rent::dueInstantMs(today.year(), today.month(), c.dueDay());
        // Late means strictly past: rent due at exactly `nowMs` is not late yet. `rent::isOwed`
        // then compares the due instant with the lease's start date, so passing the due day is not
        // enough by itself.
        if (dueMs >= nowMs || !rent::isOwed(dueMs, c.startDate()))
            continue;
        Value entry = owedEntry(c, tenants, properties, period);
        // Instants are held in milliseconds here, but entries carry seconds: 1700000000000 becomes
        // 1700000000.
        entry["dueDate"] = dueMs / 1000;
        // The span runs from the due instant to now. `getPaymentAlerts` passes the same two
        // instants the other way round for "daysUntilDue", so the two numbers must not be compared
        // directly.
        entry["daysLate"] = rent::wholeDays(dueMs, nowMs);
        late.push_back(std::move(entry));
    }
    return late;
}

} // namespace

QCoro::Task<std::vector<Value>> FirestoreService::getLatePayments(QString ownerId)
{
    const MonthView month = co_await monthView(this, ownerId, logLateBadId);
    std::vector<Value> late = lateOf(month);
    co_return late;
}

// The late list without any reads, for a caller that already holds them. `monthPayments` must be
// the payments of the month in which `nowMs` falls: the period is worked out from `nowMs` and is
// not checked against the documents, so another month's payments would mark the wrong leases as
// paid.
std::vector<Value> FirestoreService::_latePaymentsOf(qint64 nowMs, const std::vector<ContractModel> &active,
                                                     const std::vector<fb::DocumentSnapshot> &monthPayments,
                                                     const RecordList &tenants, const RecordList &properties)
{
    MonthView month;
    month.nowMs = nowMs;
    month.today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    month.period = rent::periodOf(month.today);
    month.active = active;
    month.paid = paidLeases(monthPayments, logLateBadId);
    month.tenants = indexById(tenants);
    month.properties = indexById(properties);
    return lateOf(month);
}

// Applies the same test as `getPendingPayments` but only counts. Due dates still ahead this month
// count as well as those gone by: with 5 active leases, 2 of them paid and 1 not owed, the result
// is 2.
qint64 ledger::pendingCountOf(qint64 nowMs, const std::vector<ContractModel> &active,
                              const std::vector<fb::DocumentSnapshot> &monthPayments)
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    // The late list has logged the payments it could not read.
    const QSet<QString> paid = paidLeases(monthPayments, [](const QString &, const QString &) {});
    return qint64(std::count_if(active.begin(), active.end(), [&](const ContractModel &c) {
        return !paid.contains(c.id()) && rent::isOwed(rent::dueInstantMs(today.year(), today.month(), c.dueDay()), c.startDate());
    }));
}

// Lists every active lease that is owed and has no payment this month, whether or not its due day
// has come. On the 3rd, an owed lease due on the 25th is listed here, while `lateOf` leaves it
// out.
QCoro::Task<std::vector<Value>> FirestoreService::getPendingPayments(QString ownerId)
{
    const QDate today = Clock::now().date();
    const QString period = rent::periodOf(today);
    const QPointer<fb::Firestore> store = m_firestore;
    // The four reads are on their way together. The embedded store answers at once: each starts in a
    // turn of its own, so that the screens asking for it do not hold still.
    auto activeTask = settled(firstValue(getActiveContractsStream(ownerId)));
    // The lambdas capture by value because they run turns later. They hold the guarded pointer and
    // call `stillOpen` when the read really starts, since the store may be gone by then.
    auto paymentsTask = settled(afterTurns<std::vector<fb::DocumentSnapshot>>(1, [store, ownerId, period] {
        return paymentsOfPeriod(stillOpen(store), ownerId, period);
    }));
    auto tenantsTask = settled(afterTurns<RecordIndex>(2, [store, ownerId] { return readableTenants(stillOpen(store), ownerId); }));
    auto propertiesTask =
        settled(afterTurns<RecordIndex>(3, [store, ownerId] { return readableProperties(stillOpen(store), ownerId); }));
    // All four outcomes are collected before the first `take()`. A failed read therefore surfaces
    // only once the others have ended, and the order of the `take()` calls decides which failure
    // is reported.
    Settled<std::vector<ContractModel>> activeRead = co_await std::move(activeTask);
    Settled<std::vector<fb::DocumentSnapshot>> paymentsRead = co_await std::move(paymentsTask);
    Settled<RecordIndex> tenantsRead = co_await std::move(tenantsTask);
    Settled<RecordIndex> propertiesRead = co_await std::move(propertiesTask);
    const std::vector<ContractModel> active = activeRead.take();
    const auto payments = paymentsRead.take();
    const QSet<QString> paid = paidLeases(
        payments,
        [](const QString &id, const QString &error) {
            logLine(QStringLiteral("❌ FirestoreService: Error extracting contractId from payment ") + id
                    + QStringLiteral(": ") + error);
        },
        [](const QString &id) {
            // Among the callers of `paidLeases`, only this one reports an empty contractId; the
            // others skip such a payment silently. In both cases the payment marks no lease as
            // paid.
            logLine(QStringLiteral("⚠️ FirestoreService: Payment ") + id + QStringLiteral(" has null or empty contractId"));
        });
    const RecordIndex tenants = tenantsRead.take();
    const RecordIndex properties = propertiesRead.take();

    std::vector<Value> pending;
    for (const ContractModel &c : active) {
        const qint64 dueMs = rent::dueInstantMs(today.year(), today.month(), c.dueDay());
        if (!paid.contains(c.id()) && rent::isOwed(dueMs, c.startDate()))
            pending.push_back(owedEntry(c, tenants, properties, period));
    }
    co_return pending;
}

// Unpaid rents that are overdue or fall due within ten days, overdue ones first. A failure is
// logged and answered with an empty list, not thrown, so a caller cannot tell "no alerts" from
// "could not be read".
QCoro::Task<std::vector<Value>> FirestoreService::getPaymentAlerts(QString ownerId)
{
    try {
        const BadIdLog badId = [](const QString &, const QString &error) {
            logLine(QStringLiteral("❌ FirestoreService: Error extracting contractId: ") + error);
        };
        const MonthView month = co_await monthView(this, ownerId, badId);
        const auto &[nowMs, today, period, active, paid, tenants, properties] = month;

        // Keeps the two sort keys beside the finished entry, so the sort compares plain values and
        // does not read them back out of the record.
        struct Alert {
            bool overdue;
            qint64 daysUntilDue;
            Value entry;
        };
        std::vector<Alert> alerts;
        for (const ContractModel &c : active) {
            if (paid.contains(c.id()))
                continue;
            const qint64 dueMs = rent::dueInstantMs(today.year(), today.month(), c.dueDay());
            if (!rent::isOwed(dueMs, c.startDate()))
                continue;
            const bool overdue = dueMs < nowMs;
            const qint64 days = rent::wholeDays(nowMs, dueMs);
            // The ten-day window applies only to rent not yet due, with both ends included: 0 and
            // 10 days stay, 11 is left out. Overdue rent is kept however long ago it fell due in
            // the month.
            if (!overdue && (days < 0 || days > 10))
                continue;
            const Value tenant = lookup(tenants, c.tenantId());
            const Value property = lookup(properties, c.propertyId());
            Value entry = Value::object();
            entry["contractId"] = stdString(c.id());
            entry["tenantId"] = stdString(c.tenantId());
            entry["propertyId"] = stdString(c.propertyId());
            entry["tenantName"] = stdString(textOr(tenant, "fullName", QStringLiteral("Locataire inconnu")));
            entry["propertyTitle"] = stdString(textOr(property, "title", QStringLiteral("Bien inconnu")));
            entry["propertyAddress"] = stdString(textOr(property, "address", QString()));
            entry["monthlyRent"] = c.monthlyRent();
            entry["currency"] = stdString(c.currency());
            entry["dueDate"] = dueMs / 1000;
            entry["daysUntilDue"] = days;
            entry["isOverdue"] = overdue;
            entry["type"] = overdue ? "late" : "upcoming";
            alerts.push_back({overdue, days, std::move(entry)});
        }
        // The flag is compared first because a day count alone may not separate rent due hours ago
        // from rent due in a few hours. Within each group the smaller count leads: overdue -6 and
        // -2, then upcoming 3 and 9. The stable sort leaves equal alerts in the order of the
        // leases.
        std::stable_sort(alerts.begin(), alerts.end(), [](const Alert &a, const Alert &b) {
            if (a.overdue != b.overdue)
                return a.overdue;
            return a.daysUntilDue < b.daysUntilDue;
        });
        std::vector<Value> sorted;
        for (Alert &a : alerts)
            sorted.push_back(std::move(a.entry));
        co_return sorted;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error getting payment alerts: ") + errorText(std::current_exception()));
    }
    co_return std::vector<Value>{};
}

// Splits the leases active now into paid and unpaid for the given period, by contractId alone;
// neither the due day nor the lease's start is consulted. A failure is logged, then thrown again
// if `raiseFailure` is set, and otherwise answered with an empty result.
QCoro::Task<PeriodPayments> FirestoreService::getPaymentsByPeriod(QString ownerId, QString period, bool raiseFailure)
{
    logLine(QStringLiteral("📊 FirestoreService: getPaymentsByPeriod - ownerId: ") + ownerId + QStringLiteral(", period: ")
            + period);
    try {
        // The reads here run one after another, and the store may close during each await. That is
        // why `stillOpen` is called again before every read instead of keeping one raw pointer.
        const QPointer<fb::Firestore> store = m_firestore;
        const auto activeSource = getActiveContractsStream(ownerId);
        const std::vector<ContractModel> active = co_await firstValue(activeSource);
        logLine(QStringLiteral("✅ FirestoreService: Found %1 active contracts").arg(active.size()));
        const auto docs = co_await paymentsOfPeriod(stillOpen(store), ownerId, period);
        logLine(QStringLiteral("✅ FirestoreService: Found %1 payments for period ").arg(docs.size()) + period);
        PeriodPayments month;
        QSet<QString> paidSet;
        QStringList paidOrder;
        for (const fb::DocumentSnapshot &doc : docs) {
            try {
                // A payment that cannot be read is missing from the list and from `paidSet` alike,
                // so its lease is shown as unpaid unless another payment names it.
                month.payments.push_back(PaymentModel::fromFirestore(doc.data(), doc.id()));
                const QString &contractId = month.payments.back().contractId();
                // The set answers the lookups below, but a QSet has no fixed order. The list
                // beside it keeps the ids in the order first met, without repeats, for the log
                // line.
                if (!paidSet.contains(contractId)) {
                    paidSet.insert(contractId);
                    paidOrder.append(contractId);
                }
            } catch (const std::exception &e) {
                logLine(QStringLiteral("❌ FirestoreService: Error parsing payment ") + doc.id() + QStringLiteral(": ")
                        + errorText(e));
            }
        }
        logLine(QStringLiteral("✅ FirestoreService: Paid contract IDs: {") + paidOrder.join(QStringLiteral(", "))
                + QStringLiteral("}"));
        const RecordIndex tenants =
            co_await readableTenants(stillOpen(store), ownerId);
        const RecordIndex properties =
            co_await readableProperties(stillOpen(store), ownerId);
        for (const ContractModel &c : active) {
            // Only active leases are sorted into the two lists. A payment for a lease that is no
            // longer active stays in `month.payments` but adds nothing to `month.paid`.
            if (paidSet.contains(c.id())) {
                month.paid.push_back(c);
                continue;
            }
            const Value property = lookup(properties, c.propertyId());
            month.unpaid.push_back({
                .contract = c,
                .tenantName = value::textOf(lookup(tenants, c.tenantId()), "fullName"),
                .propertyTitle = value::textOf(property, "title"),
                .propertyAddress = value::textOf(property, "address"),
            });
        }
        logLine(QStringLiteral("✅ FirestoreService: Paid contracts: %1, Unpaid contracts: %2")
                    .arg(month.paid.size())
                    .arg(month.unpaid.size()));
        co_return month;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error in getPaymentsByPeriod: ") + errorText(std::current_exception()));
        // No stack trace is kept for a failure here; the line stays so that the log reads the same.
        logLine(QStringLiteral("Stack trace: unavailable"));
        if (raiseFailure)
            throw;
    }
    co_return PeriodPayments{};
}

QCoro::Task<std::vector<ContractModel>> FirestoreService::getExpiredContracts(QString ownerId)
{
    // Taken in seconds because "endDate" is stored in seconds. The same value serves the query and
    // the check below, so both use one cutoff.
    const qint64 now = Clock::nowSeconds();
    // The store picks the ended leases; the ones it cannot read as leases are left out as in the
    // stream of all of them. A store orders a range's answer by the range's field first, so the
    // newest-created-first order of the leases list is restored here (ties by id, as there).
    const fb::Query ended = m_firestore->collection(QStringLiteral("contracts"))
                                .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)))
                                .where(QStringLiteral("endDate"), fb::Op::isLessThan, Value(now))
                                .orderBy(QStringLiteral("endDate"));
    const fb::QuerySnapshot snapshot = co_await ended.get();
    std::vector<ContractModel> expired;
    // The end date is tested again on the record as read, so a lease without one is never
    // returned. The comparison is strict: a lease ending exactly at `now` has not expired.
    for (ContractModel &c : contractsOf(snapshot))
        if (c.endDate() && *c.endDate() < now)
            expired.push_back(std::move(c));
    // The id settles equal creation times, which matters because `std::sort` does not keep the
    // order of equal elements. Leases a and b created at 200 and c at 300 come out as c, b, a.
    std::sort(expired.begin(), expired.end(), [](const ContractModel &a, const ContractModel &b) {
        return a.createdAt() != b.createdAt() ? a.createdAt() > b.createdAt() : a.id() > b.id();
    });
    co_return expired;
}
