#pragma once

#include "cloud_store_impl.h"

#include <mutex>

// The network backend's listeners: one Listen stream per listener, its documents gathered into the
// service's consistent states, answered from the offline cache while the service cannot be reached,
// and opened again after a wait that grows when the stream ends in any way but a final one.
namespace fb::cloud {

class ListenCall;

// Lets the application's thread cancel a stream that gRPC may be finishing at the same time.
struct ListenLink {
    // Recursive: a cancel may finish the call on the cancelling thread.
    std::recursive_mutex mutex;
    ListenCall *call = nullptr;
};

// How long a listener whose stream ended waits before it listens again, growing with each attempt
// that brings no state, as the service's own clients do.
constexpr int kListenBackoffMs = 1000;
constexpr int kMaxListenBackoffMs = 60000;
// While the service cannot be reached the wait grows to this at most, so that a listener finds it
// again soon after it is back; an answer to any call or the channel connecting again ends the wait.
constexpr int kMaxUnreachableBackoffMs = int(CloudStore::maxUnreachableRetry.count() * 2 / 3);

// A wait drawn between half and one and a half times `ms`: listeners dropped together do not all
// come back at the same moment.
int withJitter(int ms);

struct Listener : std::enable_shared_from_this<Listener> {
    bool isDocument = false;
    QString path;
    detail::QuerySpec spec;
    detail::FirestoreBackend::DocCallback onDoc;
    detail::FirestoreBackend::QueryCallback onQuery;
    detail::FirestoreBackend::ErrorCallback onError;

    std::map<std::string, std::shared_ptr<const detail::DocumentData>> docs;
    bool current = false;
    bool delivered = false;
    bool cancelled = false;
    bool deadlineWatched = false;
    // Answered from the offline cache until the service answers again.
    bool offline = false;
    int reopens = 0;
    // The wait before the next attempt after a stream that ended; back to its least on each state.
    int backoffMs = kListenBackoffMs;
    // The pending wait's number: a wait ended early (the service answered) leaves its timer idle.
    quint64 waitTicket = 0;
    bool waiting = false;
    // The service's count of the documents disagreed with those held: the stream is opened afresh.
    bool relisten = false;
    detail::DocList last;
    std::shared_ptr<ListenLink> link;
    std::weak_ptr<CloudStore::Impl> store;
    // The user whose token the stream was opened with: what it hears is theirs in the cache.
    QString uid;

    void cancel();
    void fail(std::exception_ptr e);
    // The service's consistent state, which the cache keeps.
    void emitIfChanged();
    // The cache's state, while the service cannot be reached.
    void emitFromCache(CloudCache &cache);
    void handle(const v1::ListenResponse &r, const DatabaseName &db);

private:
    void deliverFromCache(CloudCache &cache);
    void deliver(detail::DocList now);
    void endStream();
};

} // namespace fb::cloud
