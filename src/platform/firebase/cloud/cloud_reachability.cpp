#include "cloud_listeners.h"

#include <QTimer>

// Whether the service answers: the application is told when that changes, and while it does not,
// the channel is watched for its return, when the listeners waiting for it and the queued writes go.
namespace fb::cloud {

void CloudStore::Impl::served(const QString &uid)
{
    probeMs = 1000;
    reached(true);
    if (cache && cache->hasQueued(uid))
        flushQueued();
}

void CloudStore::Impl::reached(bool answered)
{
    if (answered == reachable)
        return;
    reachable = answered;
    if (firestore)
        firestore->setServiceReachable(answered);
    if (!answered) {
        sawNoConnection = false;
        probe();
        return;
    }
    // Back: the listeners waiting to try again listen now rather than at the end of their wait.
    for (const std::weak_ptr<Listener> &w : liveListeners())
        if (auto l = w.lock(); l && l->waiting) {
            l->waiting = false;
            openListener(l);
        }
}

// While the service cannot be reached, the channel is asked to connect now and then; once it has
// a connection again the service counts as reachable, and what waited for it tries again.
void CloudStore::Impl::probe()
{
    if (probing)
        return;
    probing = true;
    const int wait = probeMs;
    // A connection that comes back while the service still refuses is looked at less and less often.
    probeMs = std::min(kMaxUnreachableBackoffMs, probeMs * 3 / 2);
    QTimer::singleShot(withJitter(wait), QCoreApplication::instance(), [self = weak_from_this()]() {
        auto d = self.lock();
        if (!d)
            return;
        d->probing = false;
        if (d->reachable || d->closed)
            return;
        if (d->channel->GetState(true) != GRPC_CHANNEL_READY || !d->sawNoConnection) {
            d->sawNoConnection = d->sawNoConnection || d->channel->GetState(false) != GRPC_CHANNEL_READY;
            d->probe();
            return;
        }
        d->reached(true);
        if (d->cache && d->cache->hasQueued(d->signedInUid()))
            d->flushQueued();
    });
}

} // namespace fb::cloud
