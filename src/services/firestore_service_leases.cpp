// Lease transactions: a lease, its property and its tenant change together or not at all.

#include "firestore_service.h"
#include "ledger_support.h"

#include "platform/async/clock.h"

using namespace ledger;

namespace {

const QString kContracts = QStringLiteral("contracts");
const QString kProperties = QStringLiteral("properties");
const QString kTenants = QStringLiteral("tenants");
// Name of the owner's counter that moves when a lease becomes active or stops being active. Each
// lease transaction here passes it to readCounterStep.
const QString kActiveContracts = QStringLiteral("activeContracts");

// A missing, null or non-text status counts as not active, and the comparison is case-sensitive.
bool isActiveStatus(const Value &status) { return status.is_string() && status == "active"; }

// Gives null for an absent key, so callers can treat a field left out and a field set to null in
// the same way.
Value storedOr(const Value &map, const char *field)
{
    auto it = map.find(field);
    return it == map.end() ? Value() : *it;
}

// Another active lease that takes over a property's or a tenant's pointers.
struct Replacement {
    // The lease's own document id, which becomes currentLeaseId on the property or the tenant it
    // takes over.
    QString id;
    // Used when this lease takes over a tenant: it becomes the tenant's propertyId.
    QString propertyId;
    // Used when this lease takes over a property: it becomes the property's currentTenantId.
    QString tenantId;
};

Replacement replacementOf(const fb::DocumentSnapshot &lease)
{
    return {lease.id(), requiredText(lease.data(), "propertyId", "Contract"),
            requiredText(lease.data(), "tenantId", "Contract")};
}

// The owner's active leases with `field` equal to `value`. A property's leases are narrowed by owner
// too: a property belongs to one owner, and the store lets an owner query only their own leases.
fb::Query activeLeases(fb::Firestore *store, const QString &ownerId, const char *field, const QString &value)
{
    // The filters must all hold at once. No limit is set here: the creation adds limit(1) because
    // any hit refuses the lease, while the replacement searches need to look past the lease being
    // changed.
    return store->collection(kContracts)
        .where(QString::fromLatin1(field), fb::Op::isEqualTo, Value(stdString(value)))
        .where(QStringLiteral("status"), fb::Op::isEqualTo, Value("active"))
        .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)));
}

// The first lease of the query other than `leaseId`, as the query gave it in the transaction.
QCoro::Task<std::optional<Replacement>> firstOtherLease(fb::Transaction &t, fb::Query query, QString leaseId)
{
    const fb::QuerySnapshot snap = co_await t.get(query);
    // The lease that is leaving is still active in the store at this point, since its own write
    // comes later in the transaction. The query can therefore return it, and it must be skipped or
    // it would replace itself.
    for (const fb::DocumentSnapshot &doc : snap.docs())
        if (doc.id() != leaseId)
            co_return replacementOf(doc);
    // An empty result tells the caller that the property or tenant is to be freed.
    co_return std::nullopt;
}

// The first lease of the query other than `leaseId` that, read in the transaction, is still active.
QCoro::Task<std::optional<Replacement>> firstStillActiveLease(fb::Transaction &t, fb::Query query, QString leaseId)
{
    const fb::QuerySnapshot snap = co_await t.get(query);
    for (const fb::DocumentSnapshot &doc : snap.docs()) {
        // Skipped before the extra read, so no read is spent on the lease being changed.
        if (doc.id() == leaseId)
            continue;
        const fb::DocumentReference ref = doc.reference();
        // Each candidate is read again by its reference, and its status is judged on that copy. If
        // the query gives the lease itself, then B, now ended, then C, still active, the result is
        // C.
        const fb::DocumentSnapshot fresh = co_await t.get(ref);
        if (fresh.exists() && isActiveStatus(fresh.get(QStringLiteral("status"))))
            co_return replacementOf(fresh);
    }
    co_return std::nullopt;
}

// Points the property and the tenant of a lease that stops being active at their replacements, or
// frees them. A property or tenant that no longer exists is left alone.
void repoint(fb::Transaction &t, fb::Firestore *store, const QString &propertyId, const QString &tenantId,
             const std::optional<Replacement> &forProperty, const std::optional<Replacement> &forTenant, qint64 now,
             bool propertyExists = true, bool tenantExists = true)
{
    // The property and the tenant are handled separately because their replacements can be
    // different leases. Say L1 joins P1 and T1 and ends, while L2 joins P1 to T2 and L3 joins P2
    // to T1: P1 then points to T2 and L2, and T1 points to L3 and P2.
    Value property = Value::object();
    // With a replacement, the status is not written, so the property keeps the one it has. Only
    // without a replacement does it become vacant and lose both pointers.
    if (forProperty) {
        property["currentTenantId"] = stdString(forProperty->tenantId);
        property["currentLeaseId"] = stdString(forProperty->id);
    } else {
        property["status"] = "vacant";
        property["currentTenantId"] = nullptr;
        property["currentLeaseId"] = nullptr;
    }
    property["updatedAt"] = now;
    // An update of a document that does not exist fails in Firestore and would take the whole
    // transaction with it, so the caller passes in what it read about existence.
    if (propertyExists)
        t.update(store->collection(kProperties).doc(propertyId), property);

    Value tenant = Value::object();
    // Without a replacement both pointers are written as null, which clears the stored values;
    // leaving the keys out would keep the old ones.
    tenant["currentLeaseId"] = forTenant ? Value(stdString(forTenant->id)) : Value();
    tenant["propertyId"] = forTenant ? Value(stdString(forTenant->propertyId)) : Value();
    tenant["updatedAt"] = now;
    if (tenantExists)
        t.update(store->collection(kTenants).doc(tenantId), tenant);
}

// Reads a lease for a deletion or an ending: it must exist and belong to the owner.
QCoro::Task<fb::DocumentSnapshot> ownedLease(fb::Transaction &t, fb::DocumentReference ref, QString ownerId)
{
    // Existence is checked before ownership, because a missing lease has no owner to compare.
    // Either refusal throws before the callers have written anything.
    fb::DocumentSnapshot lease = co_await t.get(ref);
    if (!lease.exists())
        throw Exception(QStringLiteral("Contract not found"));
    if (requiredText(lease.data(), "ownerId", "Contract") != ownerId)
        throw Exception(QStringLiteral("Contract does not belong to this owner"));
    co_return lease;
}

// One run of the creation, which the transaction may repeat. It first reads and checks the
// property, the tenant and their active leases, then the counter, and only then writes the lease,
// both pointers and the counter. Firestore wants the reads of a transaction before its writes, so
// a new check belongs above the first t.set.
QCoro::Task<QString> createContractAttempt(FirestoreService *service, fb::Transaction &t, QString ownerId, Value fields,
                                           QString propertyId, QString tenantId)
{
    fb::Firestore *store = service->firestore();
    // Taken once per run, so the lease, the property and the tenant carry the same time.
    const qint64 now = Clock::nowSeconds();

    const fb::DocumentReference propertyRef = store->collection(kProperties).doc(propertyId);
    const fb::DocumentSnapshot property = co_await t.get(propertyRef);
    if (!property.exists())
        throw Exception(QStringLiteral("Property not found"));
    if (requiredText(property.data(), "ownerId", "Property") != ownerId)
        throw Exception(QStringLiteral("Property does not belong to this owner"));

    // The occupied status alone does not refuse the lease; an active lease must be found as well.
    // One hit is enough, hence the limit of 1.
    if (property.get(QStringLiteral("status")) == "occupied") {
        const fb::Query holdersQuery = activeLeases(store, ownerId, "propertyId", propertyId).limit(1);
        const fb::QuerySnapshot holders = co_await t.get(holdersQuery);
        if (!holders.empty())
            throw Exception(QStringLiteral("Property is already occupied by another active contract"));
        // Nothing is corrected at this line. The property update further down sets the status and
        // both pointers for the new lease, and that happens only if the remaining checks pass.
        logLine(QStringLiteral("⚠️ FirestoreService: Property ") + propertyId
                + QStringLiteral(" marked as occupied but no active contract found. Auto-correcting..."));
    }

    const fb::Query tenantQuery = activeLeases(store, ownerId, "tenantId", tenantId).limit(1);
    // Read in the transaction: a lease of this tenant committed before ours makes this attempt rerun.
    const fb::QuerySnapshot tenantLeases = co_await t.get(tenantQuery);
    if (!tenantLeases.empty()) {
        // The refusal names the other lease and its property, so that the user can find the one to
        // end first.
        const fb::DocumentSnapshot &other = tenantLeases.docs().front();
        throw Exception(QStringLiteral("Tenant already has an active contract (") + other.id()
                        + QStringLiteral(") for property ") + requiredText(other.data(), "propertyId", "Contract"));
    }

    const fb::DocumentReference tenantRef = store->collection(kTenants).doc(tenantId);
    const fb::DocumentSnapshot tenant = co_await t.get(tenantRef);
    if (!tenant.exists())
        throw Exception(QStringLiteral("Tenant not found"));
    if (requiredText(tenant.data(), "ownerId", "Tenant") != ownerId)
        throw Exception(QStringLiteral("Tenant does not belong to this owner"));

    // Both a missing status and an explicit null become "active"; any other value is stored as
    // given.
    Value status = storedOr(fields, "status");
    if (status.is_null())
        status = "active";
    // Only null is replaced, so an explicit false stays false.
    Value autoReminders = storedOr(fields, "autoReminders");
    if (autoReminders.is_null())
        autoReminders = true;

    // Left empty for a lease that does not start as active. It is read here, before the first
    // write, although it is applied last.
    std::optional<CounterStep> counter;
    if (isActiveStatus(status))
        counter = co_await service->readCounterStep(t, ownerId, kActiveContracts, true);

    // Calling doc() without a name makes the new id locally, before anything is stored. That lets
    // the property and the tenant point to the lease within the same transaction.
    const fb::DocumentReference leaseRef = store->collection(kContracts).doc();
    Value lease = Value::object();
    lease["ownerId"] = stdString(ownerId);
    // Copies a fixed list of fields: other keys the caller sends are dropped, and a listed field
    // the caller left out is stored as null. A new lease field must be added here to be saved at
    // creation.
    for (const char *field : {"propertyId", "tenantId", "monthlyRent", "currency", "dueDay", "startDate", "endDate",
                              "deposit"})
        lease[field] = storedOr(fields, field);
    lease["status"] = status;
    lease["autoReminders"] = autoReminders;
    lease["notes"] = storedOr(fields, "notes");
    lease["createdAt"] = now;
    lease["updatedAt"] = now;
    t.set(leaseRef, lease);

    Value propertyUpdate = Value::object();
    propertyUpdate["status"] = "occupied";
    propertyUpdate["currentTenantId"] = stdString(tenantId);
    propertyUpdate["currentLeaseId"] = stdString(leaseRef.id());
    propertyUpdate["updatedAt"] = now;
    // An update changes the four keys above and leaves the rest of the property document as it
    // was; a set would replace the document.
    t.update(propertyRef, propertyUpdate);

    Value tenantUpdate = Value::object();
    tenantUpdate["currentLeaseId"] = stdString(leaseRef.id());
    tenantUpdate["propertyId"] = stdString(propertyId);
    tenantUpdate["updatedAt"] = now;
    t.update(tenantRef, tenantUpdate);

    if (counter)
        FirestoreService::applyCounterStep(t, *counter);
    co_return leaseRef.id();
}

// Reads a record that a lease is moved onto: it must exist and belong to the owner.
QCoro::Task<> requireOwned(fb::Transaction &t, fb::DocumentReference ref, QString ownerId, QString what)
{
    // The word in `what` serves twice: it fills the messages, as in "New property not found", and
    // picks the record name passed to requiredText. Any word other than "property" is treated as a
    // tenant.
    const fb::DocumentSnapshot doc = co_await t.get(ref);
    if (!doc.exists())
        throw Exception(QStringLiteral("New %1 not found").arg(what));
    if (requiredText(doc.data(), "ownerId", what == QLatin1String("property") ? "Property" : "Tenant") != ownerId)
        throw Exception(QStringLiteral("New %1 does not belong to this owner").arg(what));
}

// Applies a partial change to a lease. It compares the given fields with the stored lease, sorts
// the change into an activation, a deactivation or neither, makes the reads that case needs, then
// writes the lease and whatever hangs on it. A change of notes or rent alone touches neither the
// property, the tenant nor the counter.
QCoro::Task<> updateContractAttempt(FirestoreService *service, fb::Transaction &t, QString contractId, Value fields)
{
    fb::Firestore *store = service->firestore();
    const qint64 now = Clock::nowSeconds();

    const fb::DocumentReference leaseRef = store->collection(kContracts).doc(contractId);
    const fb::DocumentSnapshot lease = co_await t.get(leaseRef);
    if (!lease.exists())
        throw Exception(QStringLiteral("Contract not found"));
    const Value &old = lease.data();
    const QString ownerId = requiredText(old, "ownerId", "Contract");

    // A field counts as changed only if it is present and differs from the stored value. A form
    // that sends back the same propertyId is therefore no move, and sending "active" to an active
    // lease is no activation.
    auto changes = [&](const char *field) { return fields.contains(field) && fields[field] != storedOr(old, field); };
    const bool propertyChanges = changes("propertyId");
    const bool tenantChanges = changes("tenantId");
    const bool statusChanges = changes("status");
    const bool wasActive = isActiveStatus(storedOr(old, "status"));

    if (propertyChanges || tenantChanges) {
        // Judged on the stored status, so an update that ends a lease and moves it in one step is
        // refused too.
        if (wasActive)
            throw Exception(QStringLiteral("Cannot change property or tenant for an active contract. Please end the "
                                           "current contract and create a new one."));
        if (propertyChanges) {
            // The new property must exist and belong to the owner stored on the lease. The check
            // reads through the transaction, and so has to come before the writes.
            const fb::DocumentReference ref = store->collection(kProperties).doc(requiredText(fields, "propertyId", "Contract"));
            const QString what = QStringLiteral("property");
            co_await requireOwned(t, ref, ownerId, what);
        }
        if (tenantChanges) {
            const fb::DocumentReference ref = store->collection(kTenants).doc(requiredText(fields, "tenantId", "Contract"));
            const QString what = QStringLiteral("tenant");
            co_await requireOwned(t, ref, ownerId, what);
        }
    }

    // From "ended" to "active" is an activation, from "active" to "ended" a deactivation, and from
    // "ended" to some other inactive status neither. Testing statusChanges first means
    // fields["status"] is looked up only when the key is there.
    const bool activation = statusChanges && isActiveStatus(fields["status"]);
    const bool deactivation = statusChanges && wasActive && !activation;

    QString propertyId, tenantId;
    std::optional<Replacement> forProperty, forTenant;
    bool propertyExists = true, tenantExists = true;
    if (activation) {
        // Takes the id as it will stand after the update: the given one, or the stored one if the
        // field is absent or null. An inactive lease can thus be moved and activated in one call,
        // with the checks made on the new property and tenant.
        auto pick = [&](const char *field) {
            return storedOr(fields, field).is_null() ? requiredText(old, field, "Contract")
                                                     : requiredText(fields, field, "Contract");
        };
        propertyId = pick("propertyId");
        tenantId = pick("tenantId");
        const fb::DocumentReference propertyRef = store->collection(kProperties).doc(propertyId);
        const fb::DocumentSnapshot property = co_await t.get(propertyRef);
        const Value holder = property.get(QStringLiteral("currentLeaseId"));
        // Refuses only if the property is occupied and its pointer names another lease. A null
        // pointer, or one that already names this lease, lets the activation go on.
        if (property.exists() && property.get(QStringLiteral("status")) == "occupied" && !holder.is_null()
            && holder != stdString(contractId))
            throw Exception(QStringLiteral("Property is already occupied by another active contract"));
        const fb::Query tenantLeases = activeLeases(store, ownerId, "tenantId", tenantId);
        // The lease itself is passed as the one to skip, so only a different active lease of the
        // tenant blocks the activation.
        const std::optional<Replacement> other = co_await firstStillActiveLease(t, tenantLeases, contractId);
        if (other)
            throw Exception(QStringLiteral("Tenant already has another active contract"));
    } else if (deactivation) {
        // The stored ids are the right ones here, because a lease that is active cannot change its
        // property or tenant in the same update.
        propertyId = requiredText(old, "propertyId", "Contract");
        tenantId = requiredText(old, "tenantId", "Contract");
        const fb::Query propertyLeases = activeLeases(store, ownerId, "propertyId", propertyId);
        const fb::Query tenantLeases = activeLeases(store, ownerId, "tenantId", tenantId);
        // The lease still counts as active in the store, so it is left out of both searches. An
        // empty result means that repoint frees that side.
        forProperty = co_await firstStillActiveLease(t, propertyLeases, contractId);
        forTenant = co_await firstStillActiveLease(t, tenantLeases, contractId);
        const fb::DocumentReference propertyRef = store->collection(kProperties).doc(propertyId);
        const fb::DocumentReference tenantRef = store->collection(kTenants).doc(tenantId);
        const fb::DocumentSnapshot property = co_await t.get(propertyRef);
        const fb::DocumentSnapshot tenant = co_await t.get(tenantRef);
        // Existence is read now and handed to repoint, which only writes and can read nothing
        // more.
        propertyExists = property.exists();
        tenantExists = tenant.exists();
    }
    // The counter moves only when the active state changes: up for an activation, down for a
    // deactivation. Other updates leave it alone.
    std::optional<CounterStep> counter;
    if (activation || deactivation)
        counter = co_await service->readCounterStep(t, ownerId, kActiveContracts, activation);

    // Changes this run's own copy, since the lambda passes the fields by value; a repeated run
    // starts again from what the caller gave.
    fields["updatedAt"] = now;
    t.update(leaseRef, fields);
    if (activation) {
        Value property = Value::object();
        property["status"] = "occupied";
        property["currentTenantId"] = stdString(tenantId);
        property["currentLeaseId"] = stdString(contractId);
        property["updatedAt"] = now;
        t.update(store->collection(kProperties).doc(propertyId), property);
        Value tenant = Value::object();
        tenant["currentLeaseId"] = stdString(contractId);
        tenant["propertyId"] = stdString(propertyId);
        tenant["updatedAt"] = now;
        t.update(store->collection(kTenants).doc(tenantId), tenant);
    } else if (deactivation) {
        // Runs after the lease's own update, with the replacements and existence flags gathered
        // earlier.
        repoint(t, store, propertyId, tenantId, forProperty, forTenant, now, propertyExists, tenantExists);
    }
    if (counter)
        FirestoreService::applyCounterStep(t, *counter);
}

// A lease that is deleted or ended, with the leases that take over its property and its tenant (the
// first other active lease of each, as the query gives it).
struct LeaseLeaving {
    // Kept so that the caller can remove or update the lease without building the reference again.
    fb::DocumentReference ref;
    QString propertyId;
    QString tenantId;
    // The state before the deletion or ending; it decides whether the counter moves.
    bool wasActive = false;
    // Empty when no other active lease was found, or when none was looked for.
    std::optional<Replacement> forProperty;
    std::optional<Replacement> forTenant;
    std::optional<CounterStep> counter; // only for a lease that was active
    // True until read. The flags keep that default only where the lookups are skipped, and in that
    // case repoint is not called.
    bool propertyExists = true;
    bool tenantExists = true;
};

// Makes all the reads for a deletion or an ending, so that both callers are left with writes only.
// The last argument says whether an already inactive lease may skip the lookups: a deletion passes
// true and an ending false.
QCoro::Task<LeaseLeaving> readLeaseLeaving(FirestoreService *service, fb::Transaction &t, QString contractId,
                                           QString ownerId, bool replacementsOnlyIfActive)
{
    fb::Firestore *store = service->firestore();
    LeaseLeaving out;
    out.ref = store->collection(kContracts).doc(contractId);
    const fb::DocumentSnapshot lease = co_await ownedLease(t, out.ref, ownerId);
    out.propertyId = requiredText(lease.data(), "propertyId", "Contract");
    out.tenantId = requiredText(lease.data(), "tenantId", "Contract");
    out.wasActive = isActiveStatus(lease.get(QStringLiteral("status")));
    // An active lease always gets the lookups. An inactive one gets them only when it is being
    // ended, because that path rewrites the pointers whatever the earlier status was.
    if (out.wasActive || !replacementsOnlyIfActive) {
        const fb::Query propertyLeases = activeLeases(store, ownerId, "propertyId", out.propertyId);
        const fb::Query tenantLeases = activeLeases(store, ownerId, "tenantId", out.tenantId);
        out.forProperty = co_await firstOtherLease(t, propertyLeases, contractId);
        out.forTenant = co_await firstOtherLease(t, tenantLeases, contractId);
    }
    if (out.wasActive || !replacementsOnlyIfActive) {
        const fb::DocumentReference propertyRef = store->collection(kProperties).doc(out.propertyId);
        const fb::DocumentReference tenantRef = store->collection(kTenants).doc(out.tenantId);
        const fb::DocumentSnapshot property = co_await t.get(propertyRef);
        const fb::DocumentSnapshot tenant = co_await t.get(tenantRef);
        out.propertyExists = property.exists();
        out.tenantExists = tenant.exists();
    }
    // Deleting or ending a lease that was no longer active must not lower the counter again.
    if (out.wasActive)
        out.counter = co_await service->readCounterStep(t, ownerId, kActiveContracts, false);
    co_return out;
}

// Removes the lease and, if it was active, hands its property and tenant on. It throws if the
// lease is missing or belongs to another owner, so a second deletion fails and does not pass
// silently.
QCoro::Task<> deleteContractAttempt(FirestoreService *service, fb::Transaction &t, QString contractId, QString ownerId)
{
    const qint64 now = Clock::nowSeconds();
    const LeaseLeaving lease = co_await readLeaseLeaving(service, t, contractId, ownerId, true);
    t.remove(lease.ref);
    // For an inactive lease the pointers must stay as they are: they may name a newer lease, and
    // since no replacement was looked up, repoint would wrongly free the property and the tenant.
    if (lease.wasActive)
        repoint(t, service->firestore(), lease.propertyId, lease.tenantId, lease.forProperty, lease.forTenant, now,
                lease.propertyExists, lease.tenantExists);
    if (lease.counter)
        FirestoreService::applyCounterStep(t, *lease.counter);
}

// Keeps the lease document with the status "ended". Ending a lease that has already ended sets the
// pointers again from the active leases found, but does not lower the counter a second time,
// because the counter step is then empty.
QCoro::Task<> endContractAttempt(FirestoreService *service, fb::Transaction &t, QString contractId, QString ownerId)
{
    const qint64 now = Clock::nowSeconds();
    const LeaseLeaving lease = co_await readLeaseLeaving(service, t, contractId, ownerId, false);
    Value ended = Value::object();
    ended["status"] = "ended";
    ended["updatedAt"] = now;
    t.update(lease.ref, ended);
    repoint(t, service->firestore(), lease.propertyId, lease.tenantId, lease.forProperty, lease.forTenant, now,
            lease.propertyExists, lease.tenantExists);
    // Written from inside the attempt, so a repeated transaction can log the same line more than
    // once.
    if (lease.forProperty)
        logLine(QStringLiteral("⚠️ FirestoreService: Property ") + lease.propertyId
                + QStringLiteral(" has other active contracts. Updated to contract ") + lease.forProperty->id);
    if (lease.forTenant)
        logLine(QStringLiteral("⚠️ FirestoreService: Tenant ") + lease.tenantId
                + QStringLiteral(" has other active contracts. Updated to contract ") + lease.forTenant->id);
    if (lease.counter)
        FirestoreService::applyCounterStep(t, *lease.counter);
}

} // namespace

// The two ids are read before the transaction starts, so a problem with them surfaces without any
// store access. The new id leaves the transaction through a shared string, since the transaction's
// own result is not used.
QCoro::Task<QString> FirestoreService::createContract(QString ownerId, Value fields)
{
    const QString propertyId = requiredText(fields, "propertyId", "Contract");
    const QString tenantId = requiredText(fields, "tenantId", "Contract");
    // Named, not a temporary of the awaited expression: g++ 12 mishandles those in coroutines.
    auto id = std::make_shared<QString>();
    // The values are captured by copy because the lambda may run several times. The service is
    // captured as a bare pointer, so it must stay alive until the task has finished.
    const auto attempt = [this, ownerId, fields, propertyId, tenantId, id](fb::Transaction &t) {
        return keepResult(createContractAttempt(this, t, ownerId, fields, propertyId, tenantId), id);
    };
    co_await m_firestore->runTransaction(attempt);
    // Read only after the transaction has completed, when the string holds the id from a finished
    // attempt.
    const QString newId = *id;
    co_return newId;
}

// The fields are a partial change: keys that are left out keep their stored values.
QCoro::Task<> FirestoreService::updateContract(QString contractId, Value fields)
{
    const auto attempt = [this, contractId, fields](fb::Transaction &t) {
        return updateContractAttempt(this, t, contractId, fields);
    };
    co_await m_firestore->runTransaction(attempt);
}

// The owner given here is compared with the one stored on the lease inside the transaction, so the
// check and the removal see the same document.
QCoro::Task<> FirestoreService::deleteContract(QString contractId, QString ownerId)
{
    const auto attempt = [this, contractId, ownerId](fb::Transaction &t) {
        return deleteContractAttempt(this, t, contractId, ownerId);
    };
    co_await m_firestore->runTransaction(attempt);
}

// The lambda is a named local, so it lives in the coroutine frame for as long as the transaction
// may call it.
QCoro::Task<> FirestoreService::endContract(QString contractId, QString ownerId)
{
    const auto attempt = [this, contractId, ownerId](fb::Transaction &t) {
        return endContractAttempt(this, t, contractId, ownerId);
    };
    co_await m_firestore->runTransaction(attempt);
}
