/*
 * Removes a property's record and lowers nothing by hand: the owner's counter step is read and
 * written in the same Firestore transaction as the deletion. The photo URLs come from the record
 * the caller passes, and the photos are reached only after the transaction has ended without
 * throwing. A refusal travels to the caller as an exception with a translated text.
 */
#include "property_removal.h"

#include "platform/exception.h"
#include "property_photos.h"
#include "services/firestore_service.h"
#include "translate/properties_translations.h"

namespace property_removal {

namespace {

QString activeLeaseRefusal(const QString &language)
{
    return PropertiesTranslations::t(language, QStringLiteral("activeLeaseRefusal"));
}

// The check and the deletion read and write in one transaction: a lease made meanwhile on the
// property makes the commit read again, and then refuses.
QCoro::Task<> removeAttempt(FirestoreService *service, fb::Transaction &t, QString propertyId, QString ownerId,
                            QString language)
{
    fb::Firestore *store = service->firestore();
    const fb::Query leases = store->collection(QStringLiteral("contracts"))
                                 .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(ownerId))
                                 .where(QStringLiteral("propertyId"), fb::Op::isEqualTo, value::fromString(propertyId))
                                 .where(QStringLiteral("status"), fb::Op::isEqualTo, Value("active"));
    const fb::QuerySnapshot active = co_await t.get(leases);
    if (!active.docs().empty())
        throw Exception(activeLeaseRefusal(language));
    const fb::DocumentReference ref = store->collection(QStringLiteral("properties")).doc(propertyId);
    const fb::DocumentSnapshot record = co_await t.get(ref);
    // A property already gone ends the attempt without an error and leaves the counter untouched.
    if (!record.exists())
        co_return;
    // Firestore wants the reads of a transaction before its writes, so the counter is read here
    // and its step applied after the removal.
    const CounterStep step = co_await service->readCounterStep(t, ownerId, QStringLiteral("totalProperties"), false);
    t.remove(ref);
    FirestoreService::applyCounterStep(t, step);
}

} // namespace

QCoro::Task<> removeProperty(std::shared_ptr<FirestoreService> service, QString propertyId, QString ownerId,
                             Value record, QString language)
{
    QStringList photoUrls;
    if (record.is_object() && record.contains("images") && record.at("images").is_array())
        for (const Value &url : record.at("images"))
            if (url.is_string())
                photoUrls << value::toQString(url);
    FirestoreService *raw = service.get();
    // The transaction may call this again after a conflict, so each call makes a new task from
    // copies of the strings. The raw pointer holds because `service` stays in this coroutine's
    // frame during the await.
    const auto attempt = [raw, propertyId, ownerId, language](fb::Transaction &t) {
        return removeAttempt(raw, t, propertyId, ownerId, language);
    };
    co_await service->firestore()->runTransaction(attempt);
    // The photos go with the property, once its record is gone.
    co_await property_photos::removeObjects(property_photos::objectPathsUnder(photoUrls, propertyId));
}

} // namespace property_removal
