#pragma once

#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class FirestoreService;

namespace property_removal {

// Deletes a property the way every screen does: refused while its owner has an active lease on it
// (the lease and its tenant would point at nothing), then the record with the owner's counter, then
// the photos stored under it (those its record, as read before, lists in "images"). `language` picks
// the refusal's text.
QCoro::Task<> removeProperty(std::shared_ptr<FirestoreService> service, QString propertyId, QString ownerId,
                             Value record, QString language);

} // namespace property_removal
