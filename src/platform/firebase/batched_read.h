#pragma once

#include "firestore.h"

#include <vector>

namespace fb {

// The documents at `refs` (all of `store`), in their order, in one read: one call to the service,
// one query of the embedded file. A missing document reads as missing; a refused one fails the
// whole read.
QCoro::Task<std::vector<DocumentSnapshot>> getAll(Firestore *store, std::vector<DocumentReference> refs);

} // namespace fb
