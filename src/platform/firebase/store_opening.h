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

// Why a store's file cannot be opened, for a person to read: the file, the kind of cause
// ("damaged", "notAFile", "busy", "readOnly", "full", "permission", or "other" with the system's
// own text in `detail`) and, for a damaged file, where a copy of it is kept.
struct StoreFileProblem {
    QString file;
    QString cause;
    QString detail;
    QString keptAs;
};

// The kind of cause of a failure to open `file`, from the SQLite result code and the file itself.
QString storeFileCause(const QString &file, int sqliteCode);

// The records store's problem while it cannot be opened; none once it is open (or on the cloud).
std::optional<StoreFileProblem> openProblemOf(const Firestore *store);

// Copies a damaged file beside itself (`name.damaged`, `name.damaged-2`, …), once: a copy with the
// same bytes already there is taken as the copy. The copy's path; empty when none could be made.
QString keepDamagedCopy(const QString &file);

} // namespace fb
