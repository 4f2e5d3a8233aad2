#pragma once

#include "cloud_cache.h"
#include "cloud_channel.h"

// The network backend's state, shared by its rooms: the calls (cloud_channel), the listeners
// (cloud_listeners), the service's reachability (cloud_reachability) and the offline queue
// (cloud_offline_queue).
namespace fb::cloud {

struct Listener;

struct CloudStore::Impl : CloudChannel, std::enable_shared_from_this<CloudStore::Impl> {
    QPointer<Firestore> firestore;
    // Null when the file could not be opened: then nothing is kept and offline reads fail.
    std::unique_ptr<CloudCache> cache;
    std::vector<std::weak_ptr<Listener>> listeners;
    bool flushing = false;
    bool flushScheduled = false;
    // Whether the service answered last; while it does not, the channel is watched for its return.
    bool reachable = true;
    bool probing = false;
    // The wait between two looks at the channel; it grows until a call is answered.
    int probeMs = 1000;
    // The channel was seen without a connection since the service stopped answering: a connection
    // seen after that is the service's return. (A service that answers "unavailable" over a live
    // connection is not back until it answers.)
    bool sawNoConnection = false;
    // Its store is gone with its app: what it queued is another start's to send, and a store held on
    // to past that must not send it too.
    bool closed = false;

    // The service answered: writes `uid` queued while it could not be reached go now, and listeners
    // waiting to try again listen now.
    void served(const QString &uid);
    // The service answered or could not be reached; the application is told when that changes.
    void reached(bool answered);
    void probe();

    // Opens the listener's call once the token is had, unless it was cancelled meanwhile.
    void openListener(std::shared_ptr<Listener> l);
    void startListen(const std::shared_ptr<Listener> &l, const std::string &auth);
    void listenLater(const std::shared_ptr<Listener> &l, int waitMs);
    // The listeners still open; the cancelled and the freed are let go.
    std::vector<std::weak_ptr<Listener>> liveListeners();

    // Writes of `uid` the service cannot take now: applied to their cache at once and queued in their order.
    void queueLocally(const QString &uid, const std::vector<detail::PendingWrite> &writes);
    void flushQueued();
    void scheduleFlush();
    // Listeners answered from the cache see the local change.
    void refreshOfflineListeners();
};

} // namespace fb::cloud
