// Payment writes: one payment per lease and rent month, its lateness, and the owner's payment counters.

#include "firestore_service.h"
#include "ledger_support.h"
#include "rent_calendar.h"

#include "platform/async/clock.h"
#include "platform/async/settled.h"

using namespace ledger;

namespace {

const QString kPayments = QStringLiteral("payments");
const QString kContracts = QStringLiteral("contracts");
const QString kUsers = QStringLiteral("users");

// A map value as a refusal message shows it.
QString shown(const Value &v)
{
    // Text is returned bare, because dump() would put JSON quotes around it. An absent field
    // arrives here as null and is shown as "null".
    if (v.is_string())
        return text(v);
    return v.is_null() ? QStringLiteral("null") : QString::fromStdString(v.dump());
}

// Turns an absent key into null, so that callers need a single test for both.
Value fieldOf(const Value &map, const char *field)
{
    auto it = map.find(field);
    return it == map.end() ? Value() : *it;
}

// Only builds the exception; the creation and the update each throw it, and so report a duplicate
// in the same words.
Exception duplicateOf(const QString &contractId, const QString &period, const QString &existingId)
{
    return Exception(QStringLiteral("Payment already exists for contract ") + contractId + QStringLiteral(" and period ")
                     + period + QStringLiteral(" (Payment ID: ") + existingId + QStringLiteral(")"));
}

// The owner's payment of a lease and period, other than `exceptId`, read in the transaction: a
// payment for the same lease and period committed meanwhile makes the attempt rerun.
QCoro::Task<std::optional<QString>> existingPayment(fb::Transaction &t, fb::Firestore *store, QString ownerId,
                                                    QString contractId, QString period, QString exceptId)
{
    // The limit depends on the exception: without one, a single hit settles the matter. With one,
    // the first hit may be the payment being edited, so a second is needed. If P1 is edited and
    // the query gives P1 and P2, the result is P2.
    const fb::Query query = store->collection(kPayments)
                                .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value(stdString(ownerId)))
                                .where(QStringLiteral("contractId"), fb::Op::isEqualTo, Value(stdString(contractId)))
                                .where(QStringLiteral("period"), fb::Op::isEqualTo, Value(stdString(period)))
                                .limit(exceptId.isEmpty() ? 1 : 2);
    const fb::QuerySnapshot snap = co_await t.get(query);
    for (const fb::DocumentSnapshot &doc : snap.docs())
        if (doc.id() != exceptId)
            co_return doc.id();
    co_return std::nullopt;
}

// The counter change of a payment's creation (isNew) or deletion, from the user document read in the
// transaction; none when the user has no document.
struct PaymentStatsStep {
    // Kept next to the change so that it can be written later without another read.
    fb::DocumentReference userRef;
    // Empty means that nothing is to be written.
    std::optional<Value> update;
};

// Works out the change without writing it, so it can run before the first write. From 5 pending
// and 2 late, a new late payment gives 3 late, and a new punctual one gives 4 pending. Deleting a
// late payment gives 1 late; deleting a punctual one changes only updatedAt. Neither counter falls
// below 0.
PaymentStatsStep paymentStatsOf(const fb::DocumentSnapshot &user, bool isNew, bool late, qint64 now)
{
    PaymentStatsStep step{user.reference(), std::nullopt};
    if (!user.exists())
        return step;
    Value stats = fieldOf(user.data(), "stats");
    // A user without stats is treated as having both counters at 0, so a first late payment gives
    // 1 and a first punctual one leaves pending at 0.
    if (stats.is_null())
        stats = Value::object();
    const FieldReader counters(stats, QStringLiteral("stats"));
    const qint64 pending = counters.optionalInteger("pendingPayments").value_or(0);
    const qint64 lateCount = counters.optionalInteger("latePayments").value_or(0);
    // The dotted keys used below name single fields inside stats, so the update leaves the other
    // figures there in place. Writing a whole stats object would replace them.
    Value update = Value::object();
    update["updatedAt"] = now;
    if (isNew && late)
        update["stats.latePayments"] = lateCount + 1;
    else if (isNew)
        update["stats.pendingPayments"] = pending < 1 ? 0 : pending - 1;
    else if (late)
        update["stats.latePayments"] = lateCount < 1 ? 0 : lateCount - 1;
    step.update = std::move(update);
    return step;
}

void applyPaymentStats(fb::Transaction &t, const PaymentStatsStep &step)
{
    if (step.update)
        t.update(step.userRef, *step.update);
}

// One run of the creation: it checks the lease, compares the payment with it, looks for a
// duplicate, works out the lateness, and then writes the payment and the counters together. The
// period must already be in canonical form, because the duplicate search compares it as text.
QCoro::Task<QString> createPaymentAttempt(fb::Firestore *store, fb::Transaction &t, QString ownerId, Value fields,
                                          QString contractId, QString period)
{
    const qint64 now = Clock::nowSeconds();
    const fb::DocumentReference leaseRef = store->collection(kContracts).doc(contractId);
    const fb::DocumentReference userRef = store->collection(kUsers).doc(ownerId);
    // The three reads go together; all are awaited before the first failure is raised, in this order.
    auto leaseTask = settled(t.get(leaseRef));
    auto userTask = settled(t.get(userRef));
    auto existingTask = settled(existingPayment(t, store, ownerId, contractId, period, QString()));
    // A settled read holds its result or its failure until take() is called, so a failure in one
    // read does not leave the others running unawaited.
    Settled<fb::DocumentSnapshot> leaseRead = co_await std::move(leaseTask);
    Settled<fb::DocumentSnapshot> userRead = co_await std::move(userTask);
    Settled<std::optional<QString>> existingRead = co_await std::move(existingTask);
    // The lease comes first, so a missing, foreign or inactive lease is reported ahead of a failed
    // user read or a duplicate.
    const fb::DocumentSnapshot lease = leaseRead.take();
    if (!lease.exists())
        throw Exception(QStringLiteral("Contract not found"));
    if (requiredText(lease.data(), "ownerId", "Contract") != ownerId)
        throw Exception(QStringLiteral("Contract does not belong to this owner"));
    if (lease.get(QStringLiteral("status")) != "active")
        throw Exception(QStringLiteral("Cannot create payment for inactive contract"));
    const ContractModel contract = ContractModel::fromFirestore(lease.data(), lease.id());

    const Value tenantId = fieldOf(fields, "tenantId");
    // The tenant must be given and must match the lease. If it is left out, the value is null,
    // which equals no id, and the message shows it as "null".
    if (tenantId != stdString(contract.tenantId()))
        throw Exception(QStringLiteral("Payment tenantId (") + shown(tenantId)
                        + QStringLiteral(") does not match contract tenantId (") + contract.tenantId()
                        + QStringLiteral(")"));
    const Value propertyId = fieldOf(fields, "propertyId");
    if (propertyId != stdString(contract.propertyId()))
        throw Exception(QStringLiteral("Payment propertyId (") + shown(propertyId)
                        + QStringLiteral(") does not match contract propertyId (") + contract.propertyId()
                        + QStringLiteral(")"));

    // Taken only now, so that the lease and matching errors above win over a failure of this read.
    const fb::DocumentSnapshot user = userRead.take();
    if (const std::optional<QString> existing = existingRead.take())
        throw duplicateOf(contractId, period, *existing);

    const FieldReader given(fields, QStringLiteral("Payment"));
    const qint64 paidAt = given.integer("paidAt");
    // Lateness is worked out from the payment time, the due instant of the rent month and the
    // start of the lease; an isLate sent by the caller is not used.
    const rent::Lateness lateness =
        rent::latenessOf(paidAt, rent::dueInstantMs(period, contract.dueDay()), contract.startDate());

    Value payment = Value::object();
    // The ids come from the arguments and the lease, and the period is the canonical one, so the
    // stored record agrees with what was checked above.
    payment["ownerId"] = stdString(ownerId);
    payment["contractId"] = stdString(contractId);
    payment["propertyId"] = stdString(contract.propertyId());
    payment["tenantId"] = stdString(contract.tenantId());
    payment["period"] = stdString(period);
    payment["amount"] = given.number("amount").value();
    payment["currency"] = stdString(given.text("currency"));
    payment["paidAt"] = paidAt;
    payment["paymentMethod"] = stdString(given.text("paymentMethod"));
    payment["isLate"] = lateness.isLate;
    // Null, not 0, for a payment made on time.
    payment["lateDays"] = lateness.isLate ? Value(lateness.lateDays) : Value();
    const auto receiptUrl = given.optionalText("receiptUrl");
    const auto notes = given.optionalText("notes");
    // Optional texts that were not given are stored as an explicit null, so the keys exist on each
    // payment created here.
    payment["receiptUrl"] = receiptUrl ? Value(stdString(*receiptUrl)) : Value();
    payment["notes"] = notes ? Value(stdString(*notes)) : Value();
    payment["createdAt"] = now;
    payment["updatedAt"] = now;

    // Worked out from the user document read earlier. If the user has no document, the payment is
    // still stored and only the counters are skipped.
    const PaymentStatsStep stats = paymentStatsOf(user, true, lateness.isLate, now);
    const fb::DocumentReference ref = store->collection(kPayments).doc();
    t.set(ref, payment);
    applyPaymentStats(t, stats);
    co_return ref.id();
}

// A payment that is already gone ends the attempt quietly before the counters are touched, so
// repeating a deletion does not lower them twice.
QCoro::Task<> deletePaymentAttempt(fb::Firestore *store, fb::Transaction &t, QString paymentId, QString ownerId)
{
    const fb::DocumentReference ref = store->collection(kPayments).doc(paymentId);
    const fb::DocumentSnapshot payment = co_await t.get(ref);
    if (!payment.exists())
        co_return;
    // Compared with true, so a payment without the flag is treated as punctual.
    const bool late = payment.get(QStringLiteral("isLate")) == true;
    const fb::DocumentReference userRef = store->collection(kUsers).doc(ownerId);
    // Read before the removal below, since the reads of a transaction have to come before its
    // writes.
    const fb::DocumentSnapshot user = co_await t.get(userRef);
    const PaymentStatsStep stats = paymentStatsOf(user, false, late, Clock::nowSeconds());
    t.remove(ref);
    applyPaymentStats(t, stats);
}

// Moves the counters alone, with no payment involved. It reads them inside the transaction, so two
// changes at the same time do not overwrite each other.
QCoro::Task<> paymentStatsAttempt(fb::Firestore *store, fb::Transaction &t, QString userId, bool isNew, bool late)
{
    const fb::DocumentReference userRef = store->collection(kUsers).doc(userId);
    const fb::DocumentSnapshot user = co_await t.get(userRef);
    applyPaymentStats(t, paymentStatsOf(user, isNew, late, Clock::nowSeconds()));
}

// The payment, its duplicate check and its lease are read in one transaction with the update.
QCoro::Task<> updatePaymentAttempt(fb::Firestore *store, fb::Transaction &t, QString paymentId, Value fields)
{
    const fb::DocumentReference ref = store->collection(kPayments).doc(paymentId);
    const fb::DocumentSnapshot snap = co_await t.get(ref);
    // A missing payment is an error here, whereas a deletion accepts it.
    if (!snap.exists())
        throw fb::FirebaseException::notFound();
    const Value before = snap.data();
    // Gives a field as it will stand after the update: the new value if the key is present,
    // otherwise the stored one.
    auto after = [&](const char *field) {
        return fields.contains(field) ? requiredText(fields, field, "Payment") : requiredText(before, field, "Payment");
    };
    const QString contractId = after("contractId");
    // Must come before after("period") is called, so that the comparison and the duplicate search
    // see the same form of the period that will be stored.
    if (fields.contains("period"))
        fields["period"] = stdString(rent::canonicalPeriod(requiredText(fields, "period", "Payment")));
    const QString period = after("period");
    // The search runs only if the lease or the period really changes; an edit of the amount or the
    // notes skips it. The payment itself is excluded by its id.
    if (contractId != requiredText(before, "contractId", "Payment") || period != requiredText(before, "period", "Payment")) {
        const QString ownerId = requiredText(before, "ownerId", "Payment");
        if (auto existing = co_await existingPayment(t, store, ownerId, contractId, period, paymentId))
            throw duplicateOf(contractId, period, *existing);
    }
    // Lateness follows the payment as it will stand: its time, its lease and its period after the update.
    if (fields.contains("paidAt") || fields.contains("period") || fields.contains("contractId")) {
        const fb::DocumentReference leaseRef = store->collection(kContracts).doc(contractId);
        const fb::DocumentSnapshot lease = co_await t.get(leaseRef);
        // If the lease no longer exists there is no due day to measure against, so the lateness is
        // not recalculated and the update still goes through.
        if (lease.exists()) {
            const ContractModel contract = ContractModel::fromFirestore(lease.data(), contractId);
            const qint64 paidAt = fields.contains("paidAt") ? FieldReader(fields, QStringLiteral("Payment")).integer("paidAt")
                                                            : FieldReader(before, QStringLiteral("Payment")).integer("paidAt");
            const rent::Lateness lateness =
                rent::latenessOf(paidAt, rent::dueInstantMs(period, contract.dueDay()), contract.startDate());
            // Overwrites any isLate and lateDays in the given fields. A payment that is no longer
            // late gets null days, which clears the old number.
            fields["isLate"] = lateness.isLate;
            fields["lateDays"] = lateness.isLate ? Value(lateness.lateDays) : Value();
        }
    }
    fields["updatedAt"] = Clock::nowSeconds();
    t.update(ref, fields);
}

} // namespace

// The lease id and the canonical period are settled once, before the transaction, so repeated
// attempts work with the same values.
QCoro::Task<QString> FirestoreService::createPayment(QString ownerId, Value fields)
{
    const QString contractId = requiredText(fields, "contractId", "Payment");
    const QString period = rent::canonicalPeriod(requiredText(fields, "period", "Payment"));
    fb::Firestore *store = m_firestore;
    // Named, not a temporary of the awaited expression: g++ 12 mishandles those in coroutines.
    auto id = std::make_shared<QString>();
    // Captures the store and copies of the values rather than the service, because the attempt
    // needs nothing else from it.
    const auto attempt = [store, ownerId, fields, contractId, period, id](fb::Transaction &t) {
        return keepResult(createPaymentAttempt(store, t, ownerId, fields, contractId, period), id);
    };
    co_await store->runTransaction(attempt);
    // Set by the time the transaction has completed; each attempt makes a new id, so it must not
    // be read earlier.
    const QString newId = *id;
    co_return newId;
}

// The attempt alters its fields, adding lateness and the update time. It receives a fresh copy on
// each run, so a repeat does not see the changes of the run before.
QCoro::Task<> FirestoreService::updatePayment(QString paymentId, Value fields)
{
    fb::Firestore *store = m_firestore;
    const auto attempt = [store, paymentId, fields](fb::Transaction &t) {
        return updatePaymentAttempt(store, t, paymentId, fields);
    };
    co_await store->runTransaction(attempt);
}

// Completes normally even if the payment does not exist.
QCoro::Task<> FirestoreService::deletePayment(QString paymentId, QString ownerId)
{
    fb::Firestore *store = m_firestore;
    const auto attempt = [store, paymentId, ownerId](fb::Transaction &t) {
        return deletePaymentAttempt(store, t, paymentId, ownerId);
    };
    co_await store->runTransaction(attempt);
}

// For adjusting the counters apart from a payment write. The creation and deletion above already
// apply the same step in their own transactions, so calling this as well would count a payment
// twice.
QCoro::Task<> FirestoreService::_updateUserPaymentStats(QString userId, bool isNew, bool late)
{
    fb::Firestore *store = m_firestore;
    const auto attempt = [store, userId, isNew, late](fb::Transaction &t) {
        return paymentStatsAttempt(store, t, userId, isNew, late);
    };
    co_await store->runTransaction(attempt);
}
