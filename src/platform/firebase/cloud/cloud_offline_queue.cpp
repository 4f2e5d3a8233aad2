#include "cloud_listeners.h"

#include "../../log.h"

#include <QTimer>

// Writes the service could not take, kept in the offline cache in their order and sent once it
// answers again, each user's with their own token.
namespace fb::cloud {

using namespace detail;

namespace {
// How often the queued writes try the service again.
constexpr int kRetryMs = 1000;
} // namespace

void CloudStore::Impl::queueLocally(const QString &uid, const std::vector<PendingWrite> &writes)
{
    cache->apply(uid, writes, true);
    cache->enqueue(uid, writes);
    refreshOfflineListeners();
    scheduleFlush();
}

void CloudStore::Impl::refreshOfflineListeners()
{
    for (const std::weak_ptr<Listener> &w : liveListeners())
        if (auto l = w.lock(); l && l->offline)
            l->emitFromCache(*cache);
}

void CloudStore::Impl::scheduleFlush()
{
    if (flushScheduled)
        return;
    flushScheduled = true;
    std::weak_ptr<Impl> self = weak_from_this();
    QTimer::singleShot(kRetryMs, QCoreApplication::instance(), [self]() {
        if (auto d = self.lock()) {
            d->flushScheduled = false;
            d->flushQueued();
        }
    });
}

// Sends the signed-in user's queued batches one at a time, in order, with their own token only; a
// batch leaves the queue once the service took it, so none is sent twice. One the service refuses is
// dropped, and what it touched is read afresh. Another user's batches wait for them to sign in.
void CloudStore::Impl::flushQueued()
{
    if (flushing || !cache || closed)
        return;
    flushing = true;
    [](std::weak_ptr<Impl> self) -> QCoro::Task<> {
        for (;;) {
            auto d = self.lock();
            if (!d)
                co_return;
            const std::optional<CloudCache::Queued> queued = d->cache->firstQueued(d->signedInUid());
            if (!queued) {
                d->flushing = false;
                co_return;
            }
            QCoro::Task<Caller> authorizing = d->caller();
            d.reset();
            const Caller who = co_await std::move(authorizing);
            d = self.lock();
            if (!d)
                co_return;
            if (d->closed || who.uid != queued->uid) {
                // Signed out or switched meanwhile: the batch waits for its user.
                d->flushing = false;
                co_return;
            }
            if (who.auth.empty() && !queued->uid.isEmpty()) {
                // No token for its user now: sent without one, it would be refused and lost.
                d->flushing = false;
                d->scheduleFlush();
                co_return;
            }
            const std::string &auth = who.auth;
            v1::CommitRequest req;
            req.set_database(d->db.root());
            for (const PendingWrite &w : queued->writes)
                *req.add_writes() = toWrite(d->db, w);
            auto call = d->commit(auth, std::move(req));
            d.reset();
            auto outcome = co_await call;
            d = self.lock();
            if (!d)
                co_return;
            if (unreachable(outcome->status)) {
                d->flushing = false;
                d->scheduleFlush();
                co_return;
            }
            if (!outcome->status.ok()) {
                logLine(QStringLiteral("⚠️ Firestore: a write made offline was refused: ")
                        + errorOf(outcome->status).toString());
                d->cache->dequeue(queued->uid, queued->seq);
                for (const PendingWrite &w : queued->writes)
                    d->cache->forgetDocument(queued->uid, w.path);
                continue;
            }
            d->cache->dequeue(queued->uid, queued->seq);
        }
    }(weak_from_this());
}

} // namespace fb::cloud
