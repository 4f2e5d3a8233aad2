#pragma once

#include "../firestore_backend.h"

#include <optional>

struct sqlite3;

// The network backend's offline cache, one SQLite file in the data folder: the documents the service
// served (a known missing document too), the writes made here that the service has not confirmed,
// applied to those documents at once, and the queue of those writes in the order they were made.
// Queries are answered from it by evaluating them over the cached documents of their collection.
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

    // What the service answered. A document with writes still queued keeps its local state.
    void keepDocument(const detail::DocumentData &doc);
    // A query's answer; without a limit, a cached document it should have held and did not is gone.
    void keepQueryAnswer(const detail::QuerySpec &spec, const detail::DocList &docs);

    // The cached document, marked as from the cache; none when it is not known here.
    std::shared_ptr<const detail::DocumentData> document(const QString &path) const;
    // The query over the cached documents, in the query's order, marked as from the cache.
    detail::DocList query(const detail::QuerySpec &spec) const;

    // Applies writes to the cached documents: `pending` marks them as not yet confirmed. A change
    // to a document that is not cached (an update, a merge) leaves it unknown.
    void apply(const std::vector<detail::PendingWrite> &writes, bool pending);
    // The document is no longer known here (read afresh next time).
    void forgetDocument(const QString &path) { forget(path); }

    // The queue of writes to send, one batch per entry.
    void enqueue(const std::vector<detail::PendingWrite> &writes);
    struct Queued {
        qint64 seq = 0;
        std::vector<detail::PendingWrite> writes;
    };
    std::optional<Queued> firstQueued() const;
    // The batch was accepted; once the queue is empty no document is pending any more.
    void dequeue(qint64 seq);
    bool hasQueued() const;

private:
    void exec(const char *sql) const;
    void put(const QString &path, const std::optional<std::string> &encoded, qint64 version, bool pending);
    void forget(const QString &path);
    bool isPending(const QString &path) const;

    sqlite3 *m_db = nullptr;
};

// True when a filter of the query holds for the document's fields.
bool matchesFilters(const Value &fields, const detail::QuerySpec &spec);

} // namespace fb::cloud
