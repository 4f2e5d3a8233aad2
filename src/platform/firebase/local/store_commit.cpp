/*
 * Carries out a commit as one write transaction of the SQLite file. It first confirms that the
 * documents and queries the caller relied on still have the same versions, then puts each write
 * through the access rules, stores it under a new version and records what changed. A failure at
 * any of these steps rolls the whole transaction back and reaches the caller as an exception, so
 * the list of changes is returned only for a commit that took effect.
 */
#include "store_commit.h"

#include "sealed_fields.h"
#include "../document_values.h"

namespace fb::local {

using namespace fb::detail;

namespace {

// All segments but the last name the collection, and the last is the id: "a/b/c/d" splits into
// "a/b/c" and "d".
QString collectionOf(const QString &path) { return path.section(QLatin1Char('/'), 0, -2); }
QString idOf(const QString &path) { return path.section(QLatin1Char('/'), -1); }

// Order counts: the same documents in another order are a different answer. Versions stand in for
// the contents, as each stored write gets a new one.
bool sameAnswer(const DocList &now, const std::vector<std::pair<QString, qint64>> &then)
{
    if (now.size() != then.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i]->id != then[i].first || now[i]->version != then[i].second)
            return false;
    return true;
}

void applyOne(StoreFile &file, StoreReads &reads, FieldSealer &sealer, const Caller &who, const PendingWrite &w,
              qint64 seq, std::vector<Change> &changes)
{
    const QString collection = collectionOf(w.path);
    const QString id = idOf(w.path);
    auto row = reads.loadRow(w.path);
    // Null means the document does not exist, which decides between Create and Update below. The
    // pointer leads into `row`, so `row` must stay in scope while it is used.
    const Value *stored = row->exists ? &row->value() : nullptr;
    Change change{collection, id, stored ? ownerValue(collection, *stored) : std::nullopt, std::nullopt};
    const bool userDocument = collection == QLatin1String("users");
    if (w.kind == PendingWrite::Delete) {
        if (!mayAccess(who, Access::Delete, collection, id, stored, nullptr))
            throw FirebaseException::permissionDenied();
        // Deleting an absent document succeeds without a change to report, but only after the
        // rules have allowed it.
        if (!stored)
            return;
        change.grantsChanged = userDocument && grantsAdmin(*stored);
        Stmt s = file.prepare("DELETE FROM documents WHERE collection = ?1 AND id = ?2");
        s.bind(1, collection.toStdString());
        s.bind(2, id.toStdString());
        s.step();
        changes.push_back(std::move(change));
        return;
    }
    Value result = applyWrite(stored, w);
    if (!mayAccess(who, stored ? Access::Update : Access::Create, collection, id, stored, &result))
        throw FirebaseException::permissionDenied();
    // The rules above judged the complete result in clear; sealing comes after them and touches
    // only the copy that goes into the file.
    const std::string encoded = encodeDocument(sealer.seal(w.path, result), w.path);
    change.newOwner = ownerValue(collection, result);
    // Compares the grant before and after, with a new document counting as not granted before. An
    // update that leaves an administrator's grant alone gives false.
    change.grantsChanged = userDocument && grantsAdmin(result) != (stored && grantsAdmin(*stored));
    // Set when the document bars its user now or did before: true while barred, false once the bar
    // is lifted, empty when there was none on either side.
    if (userDocument && (barsUser(result) || (stored && barsUser(*stored))))
        change.barring = barsUser(result);
    Stmt s = file.prepare("INSERT INTO documents (collection, id, owner, data, version) VALUES (?1, ?2, ?3, ?4, ?5)"
                          " ON CONFLICT (collection, id) DO UPDATE SET owner = excluded.owner, data = excluded.data,"
                          " version = excluded.version");
    s.bind(1, collection.toStdString());
    s.bind(2, id.toStdString());
    // Without an owner the parameter stays unbound and is stored as NULL. This relies on the
    // statement handle clearing its bindings, or the cached statement would keep the owner of an
    // earlier write.
    if (change.newOwner)
        s.bind(3, *change.newOwner);
    s.bind(4, encoded);
    s.bind(5, seq);
    s.step();
    changes.push_back(std::move(change));
}

} // namespace

std::optional<std::string> ownerValue(const QString &collection, const Value &doc)
{
    const QString field = ownerFieldOf(collection);
    if (field.isEmpty())
        return std::nullopt;
    auto it = doc.find(field.toStdString());
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::vector<Change> commitWrites(StoreFile &file, StoreReads &reads, FieldSealer &sealer, const Caller &who,
                                 const std::vector<PendingWrite> &writes, const std::vector<ReadCheck> &readChecks,
                                 const std::vector<QueryCheck> &queries)
{
    // A commit that only checks reads and queries does not need a signed-in caller here.
    if (!writes.empty() && !who.signedIn())
        throw FirebaseException::permissionDenied();
    if (!writes.empty())
        who.isAdmin(); // the caller's document as the store stood before this commit
    // The key may take the credential store a moment: fetch it before the file is locked.
    for (const PendingWrite &w : writes)
        if (FieldSealer::hasSealedFields(w.path))
            sealer.prepare();
    // IMMEDIATE takes the write lock at once, waiting up to the busy time-out. A plain BEGIN would
    // take it only at the first write, after the checks.
    file.exec("BEGIN IMMEDIATE");
    std::vector<Change> changes;
    try {
        // Checked inside the write transaction: no other process commits between these checks
        // and the writes.
        for (const ReadCheck &r : readChecks)
            if (reads.loadRow(r.path)->version != r.version)
                throw ConflictError();
        for (const QueryCheck &q : queries) {
            // A query the caller may not run is refused before its answer is compared, so a
            // conflict reveals nothing about it.
            if (!mayQuery(who, q.spec.collection, q.spec.filters))
                throw FirebaseException::permissionDenied();
            if (!sameAnswer(reads.query(q.spec), q.answer))
                throw ConflictError();
        }
        if (!writes.empty()) {
            qint64 seq = 0;
            {
                Stmt s = file.prepare("SELECT value FROM store_meta WHERE key = 'commit'");
                // Numbering goes on from the last version used, or starts at 1 when none is
                // recorded. The block ends the handle and so resets the SELECT before the writes
                // begin.
                seq = (s.step() ? s.int64(0) : 0) + 1;
            }
            // Each write takes a version of its own, so that no two stored texts of one path
            // ever share a version (a commit may write one document twice).
            for (const PendingWrite &w : writes)
                applyOne(file, reads, sealer, who, w, seq++, changes);
            Stmt s = file.prepare("UPDATE store_meta SET value = ?1 WHERE key = 'commit'");
            // `seq` is one past the last version given out: from a stored 41, three writes take
            // 42, 43 and 44, `seq` ends at 45 and 44 is kept.
            s.bind(1, seq - 1);
            s.step();
        }
        file.exec("COMMIT");
    } catch (...) {
        // Also undoes writes already applied and the version counter; a failed COMMIT comes here
        // too.
        file.rollback();
        throw;
    }
    return changes;
}

} // namespace fb::local
