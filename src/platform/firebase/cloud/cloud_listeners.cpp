/*
 * Runs the live listeners over gRPC: each opening makes a ListenCall, which deletes itself when
 * its stream is done. Messages and ends arrive on gRPC's threads and are passed to the
 * application's thread, where the Listener gathers documents and delivers a state only when the
 * service marks it consistent. openListener gets the user's credentials and then calls
 * startListen; the handler of a stream's end decides between opening again at once, waiting
 * through listenLater, and failing. The ListenLink, shared by listener and call, lets one side
 * cancel while the other finishes.
 */
#include "cloud_listeners.h"

#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>

namespace fb::cloud {

using namespace detail;

// One Listen stream. It is made with new and owns itself: OnDone is its last callback and deletes
// it, so others reach it only through the link, under the link's mutex.
class ListenCall : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse> {
public:
    grpc::ClientContext context;
    // A member because gRPC reads it after StartWrite has returned; it has to live until the write
    // is done.
    v1::ListenRequest request;
    std::shared_ptr<ListenLink> link;
    std::function<void(std::shared_ptr<v1::ListenResponse>)> onMessage; // called on gRPC's thread
    std::function<void(grpc::Status)> onEnd;

    void begin()
    {
        // The write and the first read are only queued here; StartCall sets them going.
        StartWrite(&request);
        StartRead(&m_response);
        StartCall();
    }
    // The request is the only message written, so nothing follows it; a write that fails shows in
    // the status OnDone gets.
    void OnWriteDone(bool) override {}
    void OnReadDone(bool ok) override
    {
        // No more messages will come; the reason arrives in OnDone, so no new read is started.
        if (!ok)
            return;
        // Copied, since the next read fills m_response again while the application's thread may
        // still be handling this message.
        onMessage(std::make_shared<v1::ListenResponse>(m_response));
        StartRead(&m_response);
    }
    void OnDone(const grpc::Status &status) override
    {
        {
            // Clearing the pointer under the lock means endStream either cancels a live call or
            // finds null. The inner scope releases the mutex before the call, and its hold on the
            // link, is deleted.
            std::lock_guard lock(link->mutex);
            link->call = nullptr;
        }
        onEnd(status);
        delete this;
    }

private:
    v1::ListenResponse m_response;
};

namespace {

// A stream carries a single target, so one fixed number serves for every listener.
constexpr int kTargetId = 1;
// Openings without a wait after UNAVAILABLE; the count returns to 0 with each consistent state.
constexpr int kMaxReopens = 3;

// The ends of a stream that listening again cannot mend; on any other, the listener listens again.
bool finalForListener(grpc::StatusCode code)
{
    switch (code) {
    case grpc::StatusCode::INVALID_ARGUMENT:
    case grpc::StatusCode::NOT_FOUND:
    case grpc::StatusCode::ALREADY_EXISTS:
    case grpc::StatusCode::PERMISSION_DENIED:
    case grpc::StatusCode::FAILED_PRECONDITION:
    case grpc::StatusCode::ABORTED:
    case grpc::StatusCode::OUT_OF_RANGE:
    case grpc::StatusCode::UNIMPLEMENTED:
    case grpc::StatusCode::DATA_LOSS:
        return true;
    // UNAUTHENTICATED and CANCELLED come here too: each new opening asks caller() for the
    // credentials again.
    default:
        return false;
    }
}

} // namespace

int withJitter(int ms)
{
    // For 1000 this gives 500 plus 0 to 1000, so 500 to 1500; bounded() excludes its upper end,
    // hence the + 1.
    return ms / 2 + int(QRandomGenerator::global()->bounded(ms + 1));
}

void Listener::cancel()
{
    // Set before the stream is ended, so that the end, when it reaches the application's thread,
    // is not taken for a dropped connection and opened again.
    cancelled = true;
    endStream();
}

void Listener::endStream()
{
    // Nothing has been opened yet; openListener sees `cancelled` once the credentials are there
    // and starts no stream.
    if (!link)
        return;
    // Held across the check and TryCancel, so OnDone cannot delete the call between them.
    std::lock_guard lock(link->mutex);
    if (link->call)
        link->call->context.TryCancel();
}

void Listener::fail(std::exception_ptr e)
{
    if (cancelled)
        return;
    // From here on messages and ends are ignored, so onError is called from here once at most.
    cancelled = true;
    if (onError)
        onError(e);
}

// The service's consistent state, which the cache keeps.
void Listener::emitIfChanged()
{
    DocList now;
    for (auto &[name, doc] : docs)
        now.push_back(doc);
    // The map is in the order of document names; a query's result needs the order of its spec.
    if (!isDocument)
        orderResult(now, spec);
    // Cleared before deliver(), which marks the state with it.
    offline = false;
    if (auto d = store.lock(); d && d->cache) {
        try {
            // No document held means the service has none at this path; that absence is kept in
            // the cache as well.
            if (isDocument)
                d->cache->keepDocument(uid, now.empty() ? *documentData(path, nullptr) : *now.front());
            else
                d->cache->keepQueryAnswer(uid, spec, now);
        } catch (const FirebaseException &) {
            // Not kept: the listener still hears the service.
        }
        d->served(uid);
    }
    deliver(std::move(now));
}

// The cache's state, while the service cannot be reached.
void Listener::emitFromCache(CloudCache &cache)
{
    // Besides marking what is delivered, this makes refreshOfflineListeners come back here when a
    // write is queued.
    offline = true;
    try {
        deliverFromCache(cache);
    } catch (const FirebaseException &) {
        fail(std::current_exception());
    }
}
void Listener::deliverFromCache(CloudCache &cache)
{
    if (isDocument) {
        auto doc = cache.document(uid, path);
        // A document the cache does not hold is reported as missing, marked as the cache's word
        // rather than the service's.
        if (!doc) {
            auto missing = std::make_shared<DocumentData>(*documentData(path, nullptr));
            missing->fromCache = true;
            doc = missing;
        }
        deliver(DocList{doc});
    } else {
        deliver(cache.query(uid, spec));
    }
}

void Listener::deliver(DocList now)
{
    if (cancelled)
        return;
    now.fromCache = offline;
    // A change of source is news too: it tells the listener it is live again.
    if (delivered && now.fromCache == last.fromCache && now.size() == last.size()
        && std::equal(now.begin(), now.end(), last.begin(), [](const auto &a, const auto &b) {
               // Compared position by position, so the same documents in another order count as a
               // change.
               return a->path == b->path && a->encoded == b->encoded && a->hasPendingWrites == b->hasPendingWrites;
           }))
        return;
    delivered = true;
    // Recorded before the callback runs, so a delivery made from within it is compared with this
    // state.
    last = now;
    if (isDocument) {
        auto doc = now.empty() ? documentData(path, nullptr) : now.front();
        // The document is shared and const, so a mark that differs is set on a copy.
        if (doc->fromCache != offline) {
            auto copy = std::make_shared<DocumentData>(*doc);
            copy->fromCache = offline;
            doc = copy;
        }
        onDoc(doc);
    } else {
        onQuery(now);
    }
}

void Listener::handle(const v1::ListenResponse &r, const DatabaseName &db)
{
    // Messages already posted to the application's thread can still arrive after a cancel.
    if (cancelled)
        return;
    switch (r.response_type_case()) {
    case v1::ListenResponse::kTargetChange: {
        const auto &change = r.target_change();
        switch (change.target_change_type()) {
        case v1::TargetChange::NO_CHANGE:
            // With no target named, the documents sent so far form one consistent state.
            if (change.target_ids_size() == 0 && current) {
                // A state has come through, so the next failure starts again with quick openings
                // and the shortest wait.
                reopens = 0;
                backoffMs = kListenBackoffMs;
                emitIfChanged();
            }
            break;
        case v1::TargetChange::CURRENT:
            // Delivers nothing by itself: the state goes out with the next NO_CHANGE that names no
            // target.
            current = true;
            break;
        case v1::TargetChange::RESET:
            // The documents will be sent anew; `last` stays, so the listener keeps what it was
            // shown until then.
            docs.clear();
            current = false;
            break;
        case v1::TargetChange::REMOVE:
            fail(std::make_exception_ptr(change.has_cause()
                                             ? errorOf(grpc::Status(grpc::StatusCode(change.cause().code()),
                                                                    change.cause().message()))
                                             : FirebaseException(QStringLiteral("cancelled"),
                                                                 QStringLiteral("The listener was removed."))));
            break;
        default:
            break;
        }
        break;
    }
    case v1::ListenResponse::kDocumentChange: {
        const auto &change = r.document_change();
        const std::string &name = change.document().name();
        // One change can name targets the document belongs to and targets it has left; only this
        // stream's own target counts.
        for (int id : change.target_ids())
            if (id == kTargetId)
                docs[name] = documentData(db.pathOf(name), &change.document());
        for (int id : change.removed_target_ids())
            if (id == kTargetId)
                docs.erase(name);
        break;
    }
    case v1::ListenResponse::kDocumentDelete:
        docs.erase(r.document_delete().document());
        break;
    case v1::ListenResponse::kDocumentRemove:
        docs.erase(r.document_remove().document());
        break;
    case v1::ListenResponse::kFilter:
        // The documents held are not the service's: listen again from nothing, the last state
        // shown meanwhile.
        if (r.filter().target_id() == kTargetId && size_t(r.filter().count()) != docs.size()) {
            // With 5 counted by the service and 6 held here, a removal was missed. The flag makes
            // the handler of the stream's end open it again, although the end is a cancel made
            // here.
            relisten = true;
            endStream();
        }
        break;
    default:
        break;
    }
}

void CloudStore::Impl::openListener(std::shared_ptr<Listener> l)
{
    // A listener that has had no state by the deadline gets the cache's, or is told so without a
    // cache; it stays open, and the service's state replaces it when it comes.
    if (!l->delivered && !l->deadlineWatched) {
        // Set once for the listener's life, so opening it again starts no second deadline.
        l->deadlineWatched = true;
        std::weak_ptr<Listener> watched = l;
        QTimer::singleShot(callTimeout, QCoreApplication::instance(), [self = weak_from_this(), watched]() {
            auto d = self.lock();
            auto l = watched.lock();
            if (!d || !l || l->delivered || l->cancelled)
                return;
            if (d->cache) {
                // Starts the watch for the service's return before the cache answers.
                d->reached(false);
                l->emitFromCache(*d->cache);
            } else if (l->onError)
                l->onError(std::make_exception_ptr(FirebaseException(
                    QStringLiteral("deadline-exceeded"), QStringLiteral("The store sent no answer in time."))));
        });
    }
    std::weak_ptr<Listener> weak = l;
    // The weak pointers are parameters, not captures: parameters are copied into the coroutine,
    // while captures would be gone with this temporary lambda at the first suspension.
    [](std::weak_ptr<Impl> self, std::weak_ptr<Listener> weak) -> QCoro::Task<> {
        Caller who;
        if (auto d = self.lock()) {
            QCoro::Task<Caller> authorizing = d->caller();
            who = co_await std::move(authorizing);
        }
        // Locked afresh after the wait, in which the listener may have been cancelled or dropped.
        auto d = self.lock();
        auto l = weak.lock();
        if (d && l && !l->cancelled) {
            l->uid = who.uid;
            d->startListen(l, who.auth);
        }
    }(weak_from_this(), weak);
}

void CloudStore::Impl::startListen(const std::shared_ptr<Listener> &l, const std::string &auth)
{
    // A new link for each stream, so an earlier call that finishes late clears its own pointer and
    // not this one's.
    l->link = std::make_shared<ListenLink>();
    // The request asks for everything from the start, so documents of the earlier stream must not
    // mix with it.
    l->docs.clear();
    l->current = false;
    auto *call = new ListenCall();
    prepare(call->context, auth, false);
    call->link = l->link;
    call->link->call = call;
    call->request.set_database(db.root());
    auto *target = call->request.mutable_add_target();
    target->set_target_id(kTargetId);
    if (l->isDocument) {
        target->mutable_documents()->add_documents(db.documentName(l->path));
    } else {
        auto *q = target->mutable_query();
        q->set_parent(db.parentOf(l->spec.collection));
        *q->mutable_structured_query() = structuredQuery(l->spec);
    }
    std::weak_ptr<Listener> weak = l;
    std::weak_ptr<Impl> self = shared_from_this();
    // A copy, so a message can be handled even when the store's Impl is gone.
    const DatabaseName name = db;
    call->onMessage = [weak, name](std::shared_ptr<v1::ListenResponse> r) {
        onAppThread([weak, name, r]() {
            if (auto l = weak.lock())
                l->handle(*r, name);
        });
    };
    call->onEnd = [weak, self](grpc::Status status) {
        onAppThread([weak, self, status]() {
            auto l = weak.lock();
            if (!l || l->cancelled)
                return;
            // A dropped connection is opened again; the next state delivered is whole.
            auto d = self.lock();
            // Looked at before the status, which here only tells of the listener's own cancel; the
            // exchange clears the flag for the next stream.
            if (d && std::exchange(l->relisten, false)) {
                d->openListener(l);
                return;
            }
            // Three ends in a row are opened again at once; the fourth goes on to the waits below.
            if (d && status.error_code() == grpc::StatusCode::UNAVAILABLE && l->reopens < kMaxReopens) {
                ++l->reopens;
                d->openListener(l);
                return;
            }
            // With the service out of reach, the cache answers and the service is tried again after
            // a wait that grows, as on any other end.
            if (d && unreachable(status))
                d->reached(false);
            if (d && d->cache && unreachable(status)) {
                l->emitFromCache(*d->cache);
                const int wait = l->backoffMs;
                // The wait grows by half each time, up to the limit: 1000, 1500, 2250 ms.
                l->backoffMs = std::min(kMaxUnreachableBackoffMs, l->backoffMs * 3 / 2);
                d->listenLater(l, wait);
                return;
            }
            // Any other end but a final one: the last state stays shown, and the listener listens
            // again after a wait that grows while no state comes.
            if (d && (status.ok() || !finalForListener(status.error_code()))) {
                // An exhausted quota waits the full 60 seconds at once, 30 to 90 with the jitter.
                const int wait = status.error_code() == grpc::StatusCode::RESOURCE_EXHAUSTED ? kMaxListenBackoffMs
                                                                                             : l->backoffMs;
                l->backoffMs = std::min(unreachable(status) ? kMaxUnreachableBackoffMs : kMaxListenBackoffMs,
                                        l->backoffMs * 3 / 2);
                d->listenLater(l, wait);
                return;
            }
            l->fail(std::make_exception_ptr(status.ok() ? FirebaseException(QStringLiteral("unavailable"),
                                                                            QStringLiteral("The listener's stream ended."))
                                                        : errorOf(status)));
        });
    };
    // Listen() ties the call to its reactor, which must be done before begin() starts any
    // operation.
    stub->async()->Listen(&call->context, call);
    call->begin();
}

void CloudStore::Impl::listenLater(const std::shared_ptr<Listener> &l, int waitMs)
{
    l->waiting = true;
    // If reached() ends wait 1 early and the listener later waits again, that is wait 2: the timer
    // of wait 1 finds another number and does nothing.
    const quint64 ticket = ++l->waitTicket;
    std::weak_ptr<Listener> weakListener = l;
    QTimer::singleShot(withJitter(waitMs), QCoreApplication::instance(), [self = weak_from_this(), weakListener, ticket]() {
        auto d = self.lock();
        auto l = weakListener.lock();
        if (!d || !l || l->cancelled || !l->waiting || l->waitTicket != ticket)
            return;
        l->waiting = false;
        d->openListener(l);
    });
}

std::vector<std::weak_ptr<Listener>> CloudStore::Impl::liveListeners()
{
    // Drops the dead entries and returns a copy, so callers can open listeners or run callbacks
    // while the list itself changes.
    std::erase_if(listeners, [](const std::weak_ptr<Listener> &w) {
        auto l = w.lock();
        return !l || l->cancelled;
    });
    return listeners;
}

} // namespace fb::cloud
