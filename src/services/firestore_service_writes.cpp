// Property, tenant and vault-document writes, and the record counters of the users document.

#include "firestore_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"

namespace {

const QString kUsers = QStringLiteral("users");

// Writes into the caller's map, replacing any ownerId or timestamps already there. One clock
// reading serves both stamps, so a new record has createdAt equal to updatedAt.
void stampNew(Value &fields, const QString &ownerId)
{
    const qint64 now = Clock::nowSeconds();
    fields["ownerId"] = ownerId.toStdString();
    fields["createdAt"] = now;
    fields["updatedAt"] = now;
}

// The contains() test comes first so that fields[key] is read only for a key that is there.
bool absentOrNull(const Value &fields, const char *key) { return !fields.contains(key) || fields[key].is_null(); }

// Reads the user inside the transaction and works out the counter's next value without writing it.
// The write is left to applyCounterStep because Firestore wants all reads of a transaction done
// before its first write.
QCoro::Task<CounterStep> counterStepIn(fb::Firestore *store, fb::Transaction &transaction, QString userId,
                                       QString counter, bool raise)
{
    CounterStep step;
    step.userRef = store->collection(kUsers).doc(userId);
    step.counter = counter;
    const fb::DocumentSnapshot user = co_await transaction.get(step.userRef);
    // For a missing user the step goes back without a value, which applyCounterStep takes as
    // nothing to write.
    if (!user.exists())
        co_return step;
    // Stays 0 when "stats" or the counter itself is absent or null, so a first raise gives 1. A
    // value of the wrong type throws instead, before this attempt has written anything.
    qint64 current = 0;
    const Value &data = user.data();
    if (data.contains("stats") && !data["stats"].is_null()) {
        const Value &stats = data["stats"];
        if (!stats.is_object())
            throw Exception(QStringLiteral("\"stats\" of user %1 is not a map").arg(userId));
        const std::string key = counter.toStdString();
        if (stats.contains(key) && !stats[key].is_null()) {
            if (!stats[key].is_number_integer())
                throw Exception(QStringLiteral("\"stats.%1\" of user %2 is not an integer").arg(counter, userId));
            current = stats[key].get<qint64>();
        }
    }
    // Lowering stops at zero: 4 becomes 3, while 0 or -2 becomes 0. Raising has no such floor: 4
    // becomes 5.
    step.value = raise ? current + 1 : (current < 1 ? 0 : current - 1);
    co_return step;
}

// A new record and its owner's counter, committed together.
QCoro::Task<> createWithCounter(fb::Firestore *store, fb::Transaction &transaction, fb::DocumentReference ref,
                                Value fields, QString ownerId, QString counter)
{
    // The counter is read before the record is set, to keep reads ahead of writes. If the owner
    // has no users document, the record is still created and no counter is written.
    const CounterStep step = co_await counterStepIn(store, transaction, ownerId, counter, true);
    transaction.set(ref, std::move(fields));
    FirestoreService::applyCounterStep(transaction, step);
}

// A record's deletion and its owner's counter, committed together. Nothing to delete, nothing to count.
QCoro::Task<> deleteWithCounter(fb::Firestore *store, fb::Transaction &transaction, fb::DocumentReference ref,
                                QString ownerId, QString counter)
{
    const fb::DocumentSnapshot record = co_await transaction.get(ref);
    // This read also has to precede the removal below, so it runs before it is known whether the
    // record exists.
    const CounterStep step = co_await counterStepIn(store, transaction, ownerId, counter, false);
    // Without this check, deleting the same record twice would lower the counter twice.
    if (!record.exists())
        co_return;
    transaction.remove(ref);
    FirestoreService::applyCounterStep(transaction, step);
}

// A transaction body that changes a counter on its own, with no record written beside it.
QCoro::Task<> counterOnly(fb::Firestore *store, fb::Transaction &transaction, QString userId, QString counter,
                          bool raise)
{
    const CounterStep step = co_await counterStepIn(store, transaction, userId, counter, raise);
    FirestoreService::applyCounterStep(transaction, step);
}

} // namespace

// --- the counters ------------------------------------------------------------------------------------

QCoro::Task<CounterStep> FirestoreService::readCounterStep(fb::Transaction &transaction, QString userId,
                                                           QString counter, bool raise)
{
    // The reading half, for a transaction that writes more than the counter. Finish every other
    // read as well before calling applyCounterStep.
    return counterStepIn(m_firestore, transaction, std::move(userId), std::move(counter), raise);
}

void FirestoreService::applyCounterStep(fb::Transaction &transaction, const CounterStep &step)
{
    if (!step.value)
        return;
    Value change = Value::object();
    // The key becomes a path such as "stats.totalTenants", so the other counters in the map keep
    // their values.
    change[(QStringLiteral("stats.") + step.counter).toStdString()] = *step.value;
    transaction.update(step.userRef, std::move(change));
}

QCoro::Task<> FirestoreService::updateCounter(QString userId, QString counter, bool raise)
{
    // A local copy lets the lambda capture the store pointer instead of `this`.
    fb::Firestore *store = m_firestore;
    // Named, not a temporary of the awaited expression: g++ 12 mishandles those in coroutines.
    const auto attempt = [store, userId, counter, raise](fb::Transaction &t) {
        return counterOnly(store, t, userId, counter, raise);
    };
    co_await store->runTransaction(attempt);
}

QCoro::Task<> FirestoreService::_updateUserPropertyStats(QString userId, bool raise)
{
    return updateCounter(std::move(userId), QStringLiteral("totalProperties"), raise);
}

QCoro::Task<> FirestoreService::_updateUserTenantStats(QString userId, bool raise)
{
    return updateCounter(std::move(userId), QStringLiteral("totalTenants"), raise);
}

QCoro::Task<> FirestoreService::_updateUserContractStats(QString userId, bool raise)
{
    return updateCounter(std::move(userId), QStringLiteral("activeContracts"), raise);
}

// --- counted records -----------------------------------------------------------------------------------

QCoro::Task<QString> FirestoreService::createCounted(QString collection, QString counter, QString ownerId, Value fields)
{
    fb::Firestore *store = m_firestore;
    // doc() without an argument picks a new id locally. Doing so outside the transaction body
    // means that a repeated attempt writes the same document, and that the id is at hand after the
    // commit.
    const fb::DocumentReference ref = store->collection(collection).doc();
    // Firestore may run the body again after a conflict, so the captures stay unchanged and each
    // attempt gets its own copy of `fields`.
    const auto attempt = [store, ref, fields, ownerId, counter](fb::Transaction &t) {
        return createWithCounter(store, t, ref, fields, ownerId, counter);
    };
    co_await store->runTransaction(attempt);
    co_return ref.id();
}

// `ownerId` must be the record's owner, since that user's counter is the one lowered. A record
// that is already gone ends the call normally with nothing changed.
QCoro::Task<> FirestoreService::deleteCounted(QString collection, QString counter, QString id, QString ownerId)
{
    fb::Firestore *store = m_firestore;
    const fb::DocumentReference ref = store->collection(collection).doc(id);
    const auto attempt = [store, ref, ownerId, counter](fb::Transaction &t) {
        return deleteWithCounter(store, t, ref, ownerId, counter);
    };
    co_await store->runTransaction(attempt);
}

// Adds no timestamp itself; callers set updatedAt in `fields` first.
QCoro::Task<> FirestoreService::updateStamped(QString collection, QString id, Value fields)
{
    const fb::DocumentReference ref = m_firestore->collection(collection).doc(id);
    co_await ref.update(std::move(fields));
}

// Not a coroutine: the references are used only before it returns, and createCounted takes its own
// copies. The caller's map therefore already holds the stamps and defaults when the task comes
// back, before it is awaited.
QCoro::Task<QString> FirestoreService::createProperty(const QString &ownerId, Value &fields)
{
    stampNew(fields, ownerId);
    // A null status counts as absent and becomes "vacant"; an empty string is kept.
    if (absentOrNull(fields, "status"))
        fields["status"] = "vacant";
    if (absentOrNull(fields, "images"))
        fields["images"] = Value::array();
    return createCounted(QStringLiteral("properties"), QStringLiteral("totalProperties"), ownerId, fields);
}

// Stamps the caller's map at once, then hands a copy to the task, so the map need not outlive the
// call.
QCoro::Task<> FirestoreService::updateProperty(const QString &propertyId, Value &fields)
{
    fields["updatedAt"] = Clock::nowSeconds();
    return updateStamped(QStringLiteral("properties"), propertyId, fields);
}

QCoro::Task<> FirestoreService::deleteProperty(QString propertyId, QString ownerId)
{
    return deleteCounted(QStringLiteral("properties"), QStringLiteral("totalProperties"), std::move(propertyId),
                         std::move(ownerId));
}

// Stamps `fields` in place as createProperty does, but fills in no defaults.
QCoro::Task<QString> FirestoreService::createTenant(const QString &ownerId, Value &fields)
{
    stampNew(fields, ownerId);
    return createCounted(QStringLiteral("tenants"), QStringLiteral("totalTenants"), ownerId, fields);
}

QCoro::Task<> FirestoreService::updateTenant(const QString &tenantId, Value &fields)
{
    fields["updatedAt"] = Clock::nowSeconds();
    return updateStamped(QStringLiteral("tenants"), tenantId, fields);
}

QCoro::Task<> FirestoreService::deleteTenant(QString tenantId, QString ownerId)
{
    return deleteCounted(QStringLiteral("tenants"), QStringLiteral("totalTenants"), std::move(tenantId),
                         std::move(ownerId));
}

// --- vault documents (no counter) --------------------------------------------------------------------

namespace {
// With an empty id the store picks one and that id is returned. With a given id the document is
// written under it, replacing any document already there. The parameters are values because the
// coroutine may outlive its caller's arguments.
QCoro::Task<QString> storeDocument(fb::CollectionReference documents, Value fields, QString documentId)
{
    if (documentId.isEmpty()) {
        const fb::DocumentReference added = co_await documents.add(std::move(fields));
        co_return added.id();
    }
    const fb::DocumentReference ref = documents.doc(documentId);
    co_await ref.set(std::move(fields));
    co_return documentId;
}
} // namespace

QCoro::Task<QString> FirestoreService::createDocument(const QString &ownerId, Value &fields, const QString &documentId)
{
    stampNew(fields, ownerId);
    return storeDocument(m_firestore->collection(QStringLiteral("documents")), fields, documentId);
}

QCoro::Task<> FirestoreService::updateDocument(const QString &documentId, Value &fields)
{
    fields["updatedAt"] = Clock::nowSeconds();
    return updateStamped(QStringLiteral("documents"), documentId, fields);
}

// No counter depends on these documents, so a plain removal without a transaction is enough.
QCoro::Task<> FirestoreService::deleteDocument(QString documentId)
{
    const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("documents")).doc(documentId);
    co_await ref.remove();
}
