/*
 * Reads a landlord's properties, tenants, contracts, payments and documents from the document
 * store, once or as live streams. Single records go through readRecord, while most lists start
 * from ownedNewestFirst and are turned into record maps or typed models. One-time reads and
 * streams share these conversions, so both deliver the same shape. In lists each document is
 * converted under the guard of readable, so that one damaged entry does not end the whole list.
 * The only state is the store pointer, which is not owned.
 */
#include "firestore_service.h"
#include "ledger_support.h"
#include "record_reads.h"
#include "platform/firebase/batched_read.h"

#include "models/record_map.h"
#include "platform/exception.h"
#include "platform/log.h"

namespace {

// A missing document is a normal answer here and not a failure. A conversion that throws is not
// caught, unlike in the lists, so it reaches the caller of a single read.
std::optional<RecordMap> recordOf(const fb::DocumentSnapshot &snapshot)
{
    if (!snapshot.exists())
        return std::nullopt;
    return recordMap(snapshot.id(), snapshot.data());
}

// One record of a list, or none (logged) when its document cannot be read: a damaged document fails
// only itself.
template <class F>
auto readable(const fb::DocumentSnapshot &doc, const char *what, F read) -> std::optional<decltype(read(doc))>
{
    // The result is built inside the try block so that an exception from the conversion is caught
    // here. The log line gives the kind and the id, which is what is needed to find the document
    // in the store.
    try {
        return read(doc);
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error parsing ") + QLatin1String(what) + QStringLiteral(" in stream ")
                + doc.id() + QStringLiteral(": ") + errorText(std::current_exception()));
        return std::nullopt;
    }
}

// The word serves the log line of readable only. Contracts and payments do not come through here
// with their names, as their conversions pass the word themselves.
const char *singularOf(const QString &collection)
{
    if (collection == QLatin1String("properties"))
        return "property";
    if (collection == QLatin1String("tenants"))
        return "tenant";
    if (collection == QLatin1String("documents"))
        return "document";
    return "record";
}

RecordList recordsOf(const fb::QuerySnapshot &snapshot)
{
    // The result keeps the order of the snapshot but can be shorter than it, so positions in the
    // two must not be matched. Below, the empty case is tested before front() is taken, which is
    // undefined on an empty list.
    RecordList out;
    out.reserve(snapshot.docs().size());
    // One query, one collection.
    const char *what = snapshot.empty() ? "record" : singularOf(snapshot.docs().front().reference().parent().id());
    for (const fb::DocumentSnapshot &doc : snapshot.docs()) {
        auto record = readable(doc, what, [](const fb::DocumentSnapshot &d) { return recordMap(d.id(), d.data()); });
        if (record)
            out.push_back(std::move(*record));
    }
    return out;
}

} // namespace

std::vector<ContractModel> ledger::contractsOf(const fb::QuerySnapshot &snapshot)
{
    std::vector<ContractModel> out;
    out.reserve(snapshot.docs().size());
    // Skips damaged leases as recordsOf does, but gives typed models. Mind the argument order:
    // fromFirestore takes the fields and then the id, recordMap the id and then the fields.
    for (const fb::DocumentSnapshot &doc : snapshot.docs()) {
        auto contract = readable(doc, "contract", [](const fb::DocumentSnapshot &d) {
            return ContractModel::fromFirestore(d.data(), d.id());
        });
        if (contract)
            out.push_back(std::move(*contract));
    }
    return out;
}

FirestoreService::FirestoreService() : FirestoreService(fb::Firestore::instance()) {}
FirestoreService::FirestoreService(fb::Firestore *firestore) : m_firestore(firestore) {}

// --- single reads --------------------------------------------------------------------------------

QCoro::Task<std::optional<RecordMap>> FirestoreService::readRecord(QString collection, QString id)
{
    // The store pointer is used only before the await; what follows works on the snapshot alone.
    const fb::DocumentReference ref = m_firestore->collection(collection).doc(id);
    const fb::DocumentSnapshot snapshot = co_await ref.get();
    co_return recordOf(snapshot);
}

QCoro::Task<std::optional<RecordMap>> FirestoreService::getProperty(QString propertyId)
{
    // Returns the task of readRecord directly, as the four getters below do. The id is moved into
    // it, so the task does not depend on this call's parameter.
    return readRecord(QStringLiteral("properties"), std::move(propertyId));
}

QCoro::Task<std::optional<RecordMap>> FirestoreService::getTenant(QString tenantId)
{
    return readRecord(QStringLiteral("tenants"), std::move(tenantId));
}

QCoro::Task<std::optional<RecordMap>> FirestoreService::getContract(QString contractId)
{
    return readRecord(QStringLiteral("contracts"), std::move(contractId));
}

QCoro::Task<std::optional<RecordMap>> FirestoreService::getPayment(QString paymentId)
{
    return readRecord(QStringLiteral("payments"), std::move(paymentId));
}

QCoro::Task<std::optional<RecordMap>> FirestoreService::getDocument(QString documentId)
{
    return readRecord(QStringLiteral("documents"), std::move(documentId));
}

QCoro::Task<std::vector<std::optional<RecordMap>>> readRecords(fb::Firestore *store,
                                                               std::vector<std::pair<QString, QString>> keys)
{
    // The keys may mix collections, as each pair names its own.
    std::vector<fb::DocumentReference> refs;
    refs.reserve(keys.size());
    for (const auto &[collection, id] : keys)
        refs.push_back(store->collection(collection).doc(id));
    QCoro::Task<std::vector<fb::DocumentSnapshot>> reading = fb::getAll(store, std::move(refs));
    const std::vector<fb::DocumentSnapshot> snapshots = co_await std::move(reading);
    std::vector<std::optional<RecordMap>> records;
    records.reserve(snapshots.size());
    // A missing document becomes an empty entry and is not dropped. Three snapshots with the
    // second missing give three entries, the second one empty, so positions still match those of
    // the snapshots.
    for (const fb::DocumentSnapshot &snapshot : snapshots)
        records.push_back(recordOf(snapshot));
    co_return records;
}

QCoro::Task<std::optional<Value>> FirestoreService::getUserDocument(QString userId)
{
    const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("users")).doc(userId);
    const fb::DocumentSnapshot snapshot = co_await ref.get();
    if (!snapshot.exists())
        co_return std::nullopt;
    // Bypasses recordOf on purpose of the result's form: these are the bare fields, with no "id"
    // added.
    Value fields = snapshot.data();
    co_return fields;
}

Stream<std::optional<Value>> FirestoreService::getUserDocumentStream(const QString &userId)
{
    // The function given to map captures nothing, so later changes are converted without touching
    // this service object.
    return m_firestore->collection(QStringLiteral("users")).doc(userId).snapshots().map(
        [](const fb::DocumentSnapshot &snapshot) -> std::optional<Value> {
            if (!snapshot.exists())
                return std::nullopt;
            return snapshot.data();
        });
}

Stream<std::optional<RecordMap>> FirestoreService::getPropertyStream(const QString &propertyId)
{
    // recordOf has no guard of its own, so a failed conversion is not logged and skipped here as
    // it is in the list streams.
    return m_firestore->collection(QStringLiteral("properties")).doc(propertyId).snapshots().map(&recordOf);
}

// --- lists -----------------------------------------------------------------------------------------

QCoro::Task<RecordList> FirestoreService::readList(fb::Query query)
{
    // The query is a by-value parameter and so lives in the coroutine's frame until the read has
    // finished.
    const fb::QuerySnapshot snapshot = co_await query.get();
    co_return recordsOf(snapshot);
}

Stream<RecordList> FirestoreService::listStream(const fb::Query &query) { return query.snapshots().map(&recordsOf); }

namespace {
fb::Query ownedNewestFirst(fb::Firestore *store, const QString &collection, const QString &ownerId,
                           const QString &orderField = QStringLiteral("createdAt"))
{
    // `true` asks for descending order. Firestore leaves out documents that lack the field they
    // are ordered by, so a record without `orderField` does not appear in the list at all. A
    // filter on one field with an order on another also needs a composite index, so a new order
    // field calls for a new index.
    return store->collection(collection)
        .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(ownerId))
        .orderBy(orderField, true);
}
} // namespace

QCoro::Task<RecordList> FirestoreService::getProperties(QString ownerId)
{
    return readList(ownedNewestFirst(m_firestore, QStringLiteral("properties"), ownerId));
}

Stream<RecordList> FirestoreService::getPropertiesStream(const QString &ownerId)
{
    return listStream(ownedNewestFirst(m_firestore, QStringLiteral("properties"), ownerId));
}

QCoro::Task<RecordList> FirestoreService::getTenants(QString ownerId)
{
    return readList(ownedNewestFirst(m_firestore, QStringLiteral("tenants"), ownerId));
}

Stream<RecordList> FirestoreService::getTenantsStream(const QString &ownerId)
{
    return listStream(ownedNewestFirst(m_firestore, QStringLiteral("tenants"), ownerId));
}

Stream<std::vector<ContractModel>> FirestoreService::getContractsStream(const QString &ownerId)
{
    return ownedNewestFirst(m_firestore, QStringLiteral("contracts"), ownerId).snapshots().map(&ledger::contractsOf);
}

Stream<std::vector<ContractModel>> FirestoreService::getActiveContractsStream(const QString &ownerId)
{
    // Only the stored status text is compared: a lease whose end date has passed stays in the list
    // as long as its status reads "active". The second filter makes this a different query for
    // Firestore, with an index of its own.
    return m_firestore->collection(QStringLiteral("contracts"))
        .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(ownerId))
        .where(QStringLiteral("status"), fb::Op::isEqualTo, Value("active"))
        .orderBy(QStringLiteral("createdAt"), true)
        .snapshots()
        .map(&ledger::contractsOf);
}

Stream<std::vector<PaymentModel>> FirestoreService::getPaymentsStream(const QString &ownerId,
                                                                      const std::optional<QString> &filter)
{
    // The late and pending views are derived elsewhere; here they stay empty.
    const bool alwaysEmpty = filter && (*filter == QLatin1String("late") || *filter == QLatin1String("pending"));
    // The filter is a reference that may be gone when a change arrives later, so the function
    // captures the finished true or false instead.
    return getPaymentSnapshots(ownerId)
        .map([alwaysEmpty](const fb::QuerySnapshot &snapshot) {
            std::vector<PaymentModel> payments;
            payments.reserve(snapshot.docs().size());
            for (const fb::DocumentSnapshot &doc : snapshot.docs())
                if (auto payment = paymentOf(doc))
                    payments.push_back(std::move(*payment));
            // Cleared only after the conversion, so unreadable payments are still logged for the
            // "late" and "pending" views.
            if (alwaysEmpty)
                payments.clear();
            return payments;
        });
}

Stream<fb::QuerySnapshot> FirestoreService::getPaymentSnapshots(const QString &ownerId)
{
    // Ordered by "paidAt" and not by "createdAt": a payment entered today with an earlier "paidAt"
    // stands further down among the older ones.
    return ownedNewestFirst(m_firestore, QStringLiteral("payments"), ownerId, QStringLiteral("paidAt")).snapshots();
}

std::optional<PaymentModel> FirestoreService::paymentOf(const fb::DocumentSnapshot &doc)
{
    // Needs no store, which lets it be static and convert a single row on demand.
    return readable(doc, "payment", [](const fb::DocumentSnapshot &d) { return PaymentModel::fromFirestore(d.data(), d.id()); });
}

Stream<RecordList> FirestoreService::getDocumentsStream(const QString &ownerId, const std::optional<QString> &type)
{
    fb::Query query = m_firestore->collection(QStringLiteral("documents"))
                          .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(ownerId));
    // A query is not changed in place: where() returns a narrowed one, so the result has to be
    // assigned. An empty type is not the same as "all" and filters like any other text.
    if (type && *type != QLatin1String("all"))
        query = query.where(QStringLiteral("type"), fb::Op::isEqualTo, value::fromString(*type));
    return query.orderBy(QStringLiteral("createdAt"), true).snapshots().map([](const fb::QuerySnapshot &snapshot) {
        RecordList out;
        out.reserve(snapshot.docs().size());
        for (const fb::DocumentSnapshot &doc : snapshot.docs()) {
            // One unreadable document must not take the whole vault down.
            auto record = readable(doc, "document", [](const fb::DocumentSnapshot &d) { return recordMap(d.id(), d.data()); });
            if (record) {
                out.push_back(std::move(*record));
                continue;
            }
            // Here a damaged document keeps its place with just its id, where recordsOf would drop
            // it. Three documents with the second damaged give three entries, so a reader of this
            // list must cope with entries that have no other field.
            Value idOnly = Value::object();
            idOnly["id"] = doc.id().toStdString();
            out.push_back(std::move(idOnly));
        }
        return out;
    });
}

QCoro::Task<std::optional<Value>> FirestoreService::getTenantAssignedToProperty(QString ownerId, QString propertyId,
                                                                                std::optional<QString> excludeTenantId)
{
    try {
        // No order is given, so if several tenants hold the property, the answer is the first one
        // the store returns that is not excluded.
        const fb::Query query = m_firestore->collection(QStringLiteral("tenants"))
                                    .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(ownerId))
                                    .where(QStringLiteral("propertyId"), fb::Op::isEqualTo, value::fromString(propertyId));
        const fb::QuerySnapshot snapshot = co_await query.get();
        for (const fb::DocumentSnapshot &doc : snapshot.docs()) {
            // Leaves out the tenant being looked at, who may hold the property already. If that
            // tenant is the only match, the loop ends and the answer is none.
            if (excludeTenantId && doc.id() == *excludeTenantId)
                continue;
            const Value fullName = doc.get(QStringLiteral("fullName"));
            // A null name is accepted and replaced by the fallback text below, but a number, for
            // instance, raises an error. The handler at the end catches it, so it ends the search
            // even if further tenants follow.
            if (!fullName.is_null() && !fullName.is_string())
                throw Exception(QStringLiteral("\"fullName\" of tenant %1 is not a text").arg(doc.id()));
            Value answer = Value::object();
            answer["tenantId"] = doc.id().toStdString();
            answer["tenantName"] = fullName.is_string() ? fullName : Value("Locataire inconnu");
            answer["isAssigned"] = true;
            co_return answer;
        }
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error checking property assignment: ") +
                errorText(std::current_exception()));
    }
    // Reached both when no other tenant holds the property and when the check failed. The caller
    // gets none in either case, and only the log line tells them apart.
    co_return std::nullopt;
}
