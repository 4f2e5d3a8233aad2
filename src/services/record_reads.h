#pragma once

#include "firestore_service.h"

#include <utility>
#include <vector>

// The records at these (collection, id) keys of `store` in one read, in their order; none for a
// missing one.
QCoro::Task<std::vector<std::optional<RecordMap>>> readRecords(fb::Firestore *store,
                                                               std::vector<std::pair<QString, QString>> keys);
