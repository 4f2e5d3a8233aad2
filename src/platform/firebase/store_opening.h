#pragma once

#include "firestore.h"

#include <optional>

namespace fb {

// A store that `Firestore::instance` could not open is still given: each of its operations fails
// with the opening's error, and the file is left as it was. That error; none when the store is open.
std::optional<FirebaseException> openErrorOf(const Firestore *store);

// The backend that answers the store's operations: the store itself once one that failed at start
// has opened since.
std::shared_ptr<detail::FirestoreBackend> answeringBackend(const Firestore *store);

} // namespace fb
