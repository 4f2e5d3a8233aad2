#include "property_removal.h"

#include "platform/async/first_value.h"
#include "platform/exception.h"
#include "property_photos.h"
#include "services/firestore_service.h"
#include "translate/translations.h"

namespace property_removal {

namespace {
constexpr int kActiveLeaseReadMs = 10000;
} // namespace

QCoro::Task<> removeProperty(std::shared_ptr<FirestoreService> service, QString propertyId, QString ownerId,
                             Value record, QString language)
{
    QStringList photoUrls;
    if (record.is_object() && record.contains("images") && record.at("images").is_array())
        for (const Value &url : record.at("images"))
            if (url.is_string())
                photoUrls << value::toQString(url);
    const Stream<std::vector<ContractModel>> leases = service->getActiveContractsStream(ownerId);
    const std::vector<ContractModel> active = co_await firstValue(leases, kActiveLeaseReadMs);
    for (const ContractModel &lease : active)
        if (lease.propertyId() == propertyId && lease.isActive())
            throw Exception(translate::pick(
                language, QStringLiteral("ce bien a un bail actif ; terminez d'abord le bail"),
                QStringLiteral("this property has an active lease; end the lease first"),
                QStringLiteral("bu mülkün aktif bir kira sözleşmesi var; önce sözleşmeyi sonlandırın")));
    co_await service->deleteProperty(propertyId, ownerId);
    // The photos go with the property, once its record is gone.
    co_await property_photos::removeObjects(property_photos::objectPathsUnder(photoUrls, propertyId));
}

} // namespace property_removal
