#pragma once

#include "../firestore_backend.h"

#include <optional>

struct sqlite3;

// The network backend's offline cache, one SQLite file in the data folder: the documents the service
// served (a known missing document too), the writes made here that the service has not confirmed,
// applied to those documents at once, and the queue of those writes in the order they were made.
// Queries are answered from it by evaluating them over the cached documents of their collection.
// Everything in it belongs to one user: the user whose read brought a document in, or who made a
// write, is named with it, and only that user's calls see it ("" is a caller with no account).
// Used on the application's thread only.
namespace fb::cloud {

class CloudCache {
public:
    // Raises unavailable when the file cannot be opened.
    explicit CloudCache(const QString &file);
    ~CloudCache();
    CloudCache(const CloudCache &) = delete;
    CloudCache &operator=(const CloudCache &) = delete;

    // Whether a document may be kept here: the administrators' settings (they hold the vendor's key)
    // stay on the service, and writes to them are never queued.
    static bool keeps(const QString &path);

    // What the service answered `uid`. A document with writes of theirs still queued keeps its local state.
    void keepDocument(const QString &uid, const detail::DocumentData &doc);
    // A query's answer; without a limit, a cached document it should have held and did not is gone.
    void keepQueryAnswer(const QString &uid, const detail::QuerySpec &spec, const detail::DocList &docs);

    // The document as `uid` last had it, marked as from the cache; none when they never had it here.
    std::shared_ptr<const detail::DocumentData> document(const QString &uid, const QString &path) const;
    // The query over the documents `uid` had, in the query's order, marked as from the cache.
    detail::DocList query(const QString &uid, const detail::QuerySpec &spec) const;

    // Applies writes of `uid` to their cached documents: `pending` marks them as not yet confirmed.
    // A change to a document that is not cached (an update, a merge) leaves it unknown.
    void apply(const QString &uid, const std::vector<detail::PendingWrite> &writes, bool pending);
    // The document is no longer known to `uid` here (read afresh next time).
    void forgetDocument(const QString &uid, const QString &path) { forget(uid, path); }

    // The queue of writes to send, one batch per entry, each sent only as the user who made it.
    void enqueue(const QString &uid, const std::vector<detail::PendingWrite> &writes);
    struct Queued {
        qint64 seq = 0;
        QString uid;
        std::vector<detail::PendingWrite> writes;
    };
    std::optional<Queued> firstQueued(const QString &uid) const;
    // The batch was accepted; once the user's queue is empty none of their documents is pending any more.
    void dequeue(const QString &uid, qint64 seq);
    bool hasQueued(const QString &uid) const;
    bool hasQueuedForAnyone() const;
    // The account is gone: its queued writes and its documents go too. Returns the batches dropped.
    int dropUser(const QString &uid);

private:
    void exec(const char *sql) const;
    void put(const QString &uid, const QString &path, const std::optional<std::string> &encoded, qint64 version,
             bool pending);
    void forget(const QString &uid, const QString &path);
    bool isPending(const QString &uid, const QString &path) const;

    sqlite3 *m_db = nullptr;
};

// True when a filter of the query holds for the document's fields.
bool matchesFilters(const Value &fields, const detail::QuerySpec &spec);

} // namespace fb::cloud
