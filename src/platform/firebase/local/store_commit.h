#pragma once

#include "access_rules.h"
#include "store_reads.h"

// The embedded store's commit path: the access rules, the reads and queries a transaction made,
// and the writes with their versions, all in one write transaction of the file.
namespace fb::local {

class FieldSealer;

// A document a commit changed, as the listeners need to know it.
struct Change {
    QString collection;
    QString id;
    std::optional<std::string> oldOwner;
    std::optional<std::string> newOwner;
    bool grantsChanged = false; // a user document whose administrator grant changed
    std::optional<bool> barring; // a user document that bans or suspends its user, or no longer does
};

// The owner column of a document: its owner field when that holds a text.
std::optional<std::string> ownerValue(const QString &collection, const Value &doc);

// Applies `writes` as `who` made them once each of `reads` and `queries` still reads as it did;
// ConflictError when one changed, permission-denied when the rules refuse a write (nothing is
// written then). The documents changed, in the order of the writes.
std::vector<Change> commitWrites(StoreFile &file, StoreReads &reads, FieldSealer &sealer, const Caller &who,
                                 const std::vector<detail::PendingWrite> &writes,
                                 const std::vector<detail::ReadCheck> &readChecks,
                                 const std::vector<detail::QueryCheck> &queries);

} // namespace fb::local
