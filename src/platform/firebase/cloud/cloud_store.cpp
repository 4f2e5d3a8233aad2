#include "cloud_store.h"

#include "cloud_cache.h"
#include "cloud_codec.h"

#include "../document_values.h"
#include "../../log.h"
#include "../../http/http_client.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <coroutine>
#include <map>
#include <mutex>

namespace fb::cloud {

using namespace detail;

namespace {

constexpr const char *kCloudHost = "firestore.googleapis.com:443";
// How often the queued writes and the listeners answered from the cache try the service again.
constexpr int kRetryMs = 1000;

// The service could not be reached: what the offline cache answers for.
bool unreachable(const grpc::Status &status)
{
    return status.error_code() == grpc::StatusCode::UNAVAILABLE
           || status.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED;
}

std::chrono::milliseconds g_callTimeout = CloudStore::defaultCallTimeout;

// Whether an ID token was issued to `uid`: its payload names the user. A token that is not of that
// form (an emulator's owner) names no one and is taken as it is.
bool tokenIsFor(const QString &token, const QString &uid)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return true;
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    const Value claims = Value::parse(payload.toStdString(), nullptr, false);
    if (!claims.is_object())
        return true;
    try {
        return claims.value("user_id", claims.value("sub", std::string())) == uid.toStdString();
    } catch (const std::exception &) {
        return false; // a payload naming its user other than by text
    }
}

FirebaseException errorOf(const grpc::Status &status)
{
    const std::string &m = status.error_message();
    const QString message = QString::fromStdString(m);
    switch (status.error_code()) {
    case grpc::StatusCode::PERMISSION_DENIED: return FirebaseException::permissionDenied();
    case grpc::StatusCode::NOT_FOUND: return FirebaseException::notFound();
    case grpc::StatusCode::INVALID_ARGUMENT: return FirebaseException(QStringLiteral("invalid-argument"), message);
    case grpc::StatusCode::ABORTED: return FirebaseException(QStringLiteral("aborted"), message);
    case grpc::StatusCode::DEADLINE_EXCEEDED: return FirebaseException(QStringLiteral("deadline-exceeded"), message);
    case grpc::StatusCode::FAILED_PRECONDITION: return FirebaseException(QStringLiteral("failed-precondition"), message);
    case grpc::StatusCode::ALREADY_EXISTS: return FirebaseException(QStringLiteral("already-exists"), message);
    case grpc::StatusCode::DATA_LOSS: return FirebaseException(QStringLiteral("data-loss"), message);
    case grpc::StatusCode::UNAVAILABLE: return FirebaseException(QStringLiteral("unavailable"), message);
    case grpc::StatusCode::UNAUTHENTICATED: return FirebaseException(QStringLiteral("unauthenticated"), message);
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return FirebaseException(QStringLiteral("resource-exhausted"), message);
    case grpc::StatusCode::CANCELLED: return FirebaseException(QStringLiteral("cancelled"), message);
    case grpc::StatusCode::UNIMPLEMENTED: return FirebaseException(QStringLiteral("unimplemented"), message);
    case grpc::StatusCode::OUT_OF_RANGE: return FirebaseException(QStringLiteral("out-of-range"), message);
    case grpc::StatusCode::INTERNAL: return FirebaseException(QStringLiteral("internal"), message);
    default: return FirebaseException(QStringLiteral("unknown"), message);
    }
}

// Runs `f` on the application's thread. gRPC calls back on its own threads.
template <class F>
void onAppThread(F f)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// What a call hands back to the coroutine waiting for it; only touched on the application's thread.
template <class T>
struct Outcome {
    grpc::Status status;
    T value{};
    bool done = false;
    std::coroutine_handle<> waiter;

    void finish(grpc::Status s, T v)
    {
        status = std::move(s);
        value = std::move(v);
        done = true;
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }
};

template <class T>
struct Awaited {
    std::shared_ptr<Outcome<T>> outcome;
    bool await_ready() const { return outcome->done; }
    void await_suspend(std::coroutine_handle<> h) { outcome->waiter = h; }
    std::shared_ptr<Outcome<T>> await_resume() { return outcome; }
};

// A server-streaming call whose every answer is collected until the end.
template <class Req, class Resp>
class Collect : public grpc::ClientReadReactor<Resp> {
public:
    grpc::ClientContext context;
    Req request;
    std::shared_ptr<Outcome<std::vector<Resp>>> outcome = std::make_shared<Outcome<std::vector<Resp>>>();

    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        m_all.push_back(m_response);
        this->StartRead(&m_response);
    }
    void OnDone(const grpc::Status &status) override
    {
        onAppThread([o = outcome, status, all = std::make_shared<std::vector<Resp>>(std::move(m_all))]() {
            o->finish(status, std::move(*all));
        });
        delete this;
    }
    void begin()
    {
        this->StartRead(&m_response);
        this->StartCall();
    }

private:
    Resp m_response;
    std::vector<Resp> m_all;
};

template <class Req, class Resp>
struct Unary {
    grpc::ClientContext context;
    Req request;
    Resp response;
};

} // namespace

// The transaction begun at the service as an attempt starts: its id, or empty when it could not be begun.
struct BegunTransaction : TransactionStart {
    QCoro::Task<std::string> id;
};

struct Listener;

struct CloudStore::Impl : std::enable_shared_from_this<CloudStore::Impl> {
    QPointer<App> app;
    QPointer<Firestore> firestore;
    DatabaseName db;
    bool emulator = false;
    TokenSource idToken;
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<v1::Firestore::Stub> stub;
    // Every call ends by then: a stalled network never leaves a caller waiting for ever.
    std::chrono::milliseconds callTimeout = CloudStore::defaultCallTimeout;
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

    // What the next calls authorize with: the signed-in user's token, awaited so that a call made
    // right after a sign-in waits for its token; none when nobody is signed in. A store that has no
    // accounts to follow (the operator's) calls an emulator as its owner.
    QCoro::Task<std::string> authorization() const
    {
        QCoro::Task<Caller> asking = caller();
        const Caller who = co_await std::move(asking);
        co_return who.auth;
    }

    // The signed-in user's id on the app ("" signed out), whose cache and queue a call uses.
    QString signedInUid() const { return app ? app->currentUserId() : QString(); }

    // The authorization with the user it is for: a token issued to anyone else than the user signed
    // in when it was asked for (who changed meanwhile) is not used.
    struct Caller {
        std::string auth;
        QString uid;
    };
    QCoro::Task<Caller> caller() const
    {
        Caller who{{}, signedInUid()};
        const TokenSource source = idToken;
        if (!source) {
            who.auth = emulator ? std::string("Bearer owner") : std::string();
            co_return who;
        }
        QPointer<App> guarded = app;
        QString token;
        try {
            token = co_await source();
        } catch (...) {
            token.clear();
        }
        if (!guarded || guarded->currentUserId() != who.uid || !tokenIsFor(token, who.uid))
            token.clear();
        if (!token.isEmpty())
            who.auth = "Bearer " + token.toStdString();
        co_return who;
    }

    // A listener's stream has no deadline of its own: it lasts as long as its subscription.
    void prepare(grpc::ClientContext &context, const std::string &auth, bool withDeadline = true) const
    {
        if (withDeadline)
            context.set_deadline(std::chrono::system_clock::now() + callTimeout);
        context.AddMetadata("google-cloud-resource-prefix", db.root());
        context.AddMetadata("x-goog-request-params",
                            "database=" + QUrl::toPercentEncoding(QString::fromStdString(db.root())).toStdString());
        if (!auth.empty())
            context.AddMetadata("authorization", auth);
    }

    template <class Resp, class Req, class Start>
    Awaited<Resp> unary(const std::string &auth, Req request, Start start)
    {
        // The call is freed on the application's thread, never inside gRPC's own callback: the
        // callback is held by the call that the context owns.
        auto *call = new Unary<Req, Resp>();
        call->request = std::move(request);
        prepare(call->context, auth);
        auto outcome = std::make_shared<Outcome<Resp>>();
        start(stub->async(), &call->context, &call->request, &call->response, [call, outcome](grpc::Status status) {
            onAppThread([call, outcome, status]() {
                std::unique_ptr<Unary<Req, Resp>> owned(call);
                outcome->finish(status, std::move(owned->response));
            });
        });
        return Awaited<Resp>{outcome};
    }

    template <class Resp, class Req, class Start>
    Awaited<std::vector<Resp>> collect(const std::string &auth, Req request, Start start)
    {
        auto *call = new Collect<Req, Resp>();
        call->request = std::move(request);
        prepare(call->context, auth);
        auto outcome = call->outcome;
        start(stub->async(), &call->context, &call->request, call);
        call->begin();
        return Awaited<std::vector<Resp>>{outcome};
    }

    // Inside `transaction`, or beginning one with `begin`.
    Awaited<std::vector<v1::BatchGetDocumentsResponse>> batchGet(const std::string &auth, const std::vector<QString> &paths,
                                                                 const std::string &transaction = {},
                                                                 std::optional<v1::TransactionOptions> begin = {})
    {
        v1::BatchGetDocumentsRequest req;
        req.set_database(db.root());
        for (const QString &p : paths)
            req.add_documents(db.documentName(p));
        if (!transaction.empty())
            req.set_transaction(transaction);
        else if (begin)
            *req.mutable_new_transaction() = *begin;
        return collect<v1::BatchGetDocumentsResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *reactor) {
            async->BatchGetDocuments(ctx, r, reactor);
        });
    }

    Awaited<std::vector<v1::RunQueryResponse>> query(const std::string &auth, const QuerySpec &spec,
                                                     const std::string &transaction = {},
                                                     std::optional<v1::TransactionOptions> begin = {})
    {
        v1::RunQueryRequest req;
        req.set_parent(db.parentOf(spec.collection));
        *req.mutable_structured_query() = structuredQuery(spec);
        if (!transaction.empty())
            req.set_transaction(transaction);
        else if (begin)
            *req.mutable_new_transaction() = *begin;
        return collect<v1::RunQueryResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *reactor) {
            async->RunQuery(ctx, r, reactor);
        });
    }

    Awaited<std::vector<v1::RunAggregationQueryResponse>> aggregate(const std::string &auth, const QuerySpec &spec,
                                                                   const v1::StructuredAggregationQuery::Aggregation &a)
    {
        v1::RunAggregationQueryRequest req;
        req.set_parent(db.parentOf(spec.collection));
        auto *agg = req.mutable_structured_aggregation_query();
        *agg->mutable_structured_query() = structuredQuery(spec);
        *agg->add_aggregations() = a;
        return collect<v1::RunAggregationQueryResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *reactor) {
            async->RunAggregationQuery(ctx, r, reactor);
        });
    }

    static v1::TransactionOptions readWrite()
    {
        v1::TransactionOptions options;
        options.mutable_read_write();
        return options;
    }

    // A read-write transaction begun now; it holds nothing until it reads. Empty when it could not be.
    QCoro::Task<std::string> beginTransaction()
    {
        auto self = shared_from_this();
        const std::string auth = co_await authorization();
        v1::BeginTransactionRequest req;
        req.set_database(db.root());
        *req.mutable_options() = readWrite();
        auto call = self->unary<v1::BeginTransactionResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) {
            async->BeginTransaction(ctx, r, resp, std::move(cb));
        });
        auto outcome = co_await call;
        co_return outcome->status.ok() ? std::string(outcome->value.transaction()) : std::string();
    }

    // A transaction's reads taken again inside it: the versions now and whether every answer is still
    // the one the attempt saw.
    struct ReadAgain {
        std::string transaction;
        std::map<QString, qint64> seen;
        bool same = true;
        grpc::Status failure;
    };
    bool sameAnswer(const QueryCheck &q, const std::vector<v1::RunQueryResponse> &answer) const
    {
        const DocList now = documentsOf(answer, q.spec);
        bool equal = now.size() == q.answer.size();
        for (size_t i = 0; equal && i < now.size(); ++i)
            equal = now[i]->id == q.answer[i].first && now[i]->version == q.answer[i].second;
        return equal;
    }
    template <class Resp>
    static std::string transactionOf(const std::vector<Resp> &answers)
    {
        for (const auto &r : answers)
            if (!r.transaction().empty())
                return r.transaction();
        return {};
    }
    void checkDocuments(ReadAgain &out, const std::vector<ReadCheck> &reads, const Outcome<std::vector<v1::BatchGetDocumentsResponse>> &got) const
    {
        if (!got.status.ok()) {
            out.failure = got.status;
            return;
        }
        const auto found = foundAll(got.value);
        for (const ReadCheck &r : reads) {
            auto it = found.find(r.path);
            const qint64 now = it != found.end() ? it->second->version : 0;
            out.seen[r.path] = now;
            out.same = out.same && now == r.version;
        }
    }
    // In `transaction`, every read at once; without one, the first read begins it and the rest follow.
    QCoro::Task<ReadAgain> readAgain(std::string auth, std::vector<ReadCheck> reads, std::vector<QueryCheck> queries,
                                     std::string transaction)
    {
        auto self = shared_from_this();
        ReadAgain out;
        out.transaction = transaction;
        std::vector<QString> paths;
        for (const ReadCheck &r : reads)
            paths.push_back(r.path);
        bool documentsRead = false;
        size_t nextQuery = 0;
        if (out.transaction.empty() && !paths.empty()) {
            auto call = batchGet(auth, paths, {}, readWrite());
            auto got = co_await call;
            out.transaction = transactionOf(got->value);
            checkDocuments(out, reads, *got);
            documentsRead = true;
        } else if (out.transaction.empty() && !queries.empty()) {
            auto call = query(auth, queries.front().spec, {}, readWrite());
            auto got = co_await call;
            out.transaction = transactionOf(got->value);
            if (!got->status.ok())
                out.failure = got->status;
            else
                out.same = sameAnswer(queries.front(), got->value);
            nextQuery = 1;
        }
        if (!out.failure.ok() || !out.same)
            co_return out;
        std::optional<Awaited<std::vector<v1::BatchGetDocumentsResponse>>> documents;
        if (!documentsRead && !paths.empty())
            documents = batchGet(auth, paths, out.transaction);
        std::vector<Awaited<std::vector<v1::RunQueryResponse>>> calls;
        for (size_t i = nextQuery; i < queries.size(); ++i)
            calls.push_back(query(auth, queries[i].spec, out.transaction));
        // Every call's outcome is awaited, whatever the ones before it say: each is its own.
        if (documents) {
            auto got = co_await *documents;
            checkDocuments(out, reads, *got);
        }
        for (size_t i = nextQuery; i < queries.size(); ++i) {
            auto got = co_await calls[i - nextQuery];
            if (!out.failure.ok() || !out.same)
                continue;
            if (!got->status.ok())
                out.failure = got->status;
            else
                out.same = sameAnswer(queries[i], got->value);
        }
        co_return out;
    }

    void rollback(const std::string &auth, const std::string &transaction)
    {
        v1::RollbackRequest req;
        req.set_database(db.root());
        req.set_transaction(transaction);
        // Nothing waits for it: an abandoned transaction also expires on its own.
        unary<google::protobuf::Empty>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) {
            async->Rollback(ctx, r, resp, std::move(cb));
        });
    }

    DocList documentsOf(const std::vector<v1::RunQueryResponse> &answers, const QuerySpec &spec) const
    {
        DocList docs;
        for (const auto &a : answers)
            if (a.has_document())
                docs.push_back(documentData(db.pathOf(a.document().name()), &a.document()));
        orderResult(docs, spec);
        return docs;
    }

    // The documents a batched read found, by path.
    std::map<QString, std::shared_ptr<const DocumentData>> foundAll(const std::vector<v1::BatchGetDocumentsResponse> &answers) const
    {
        std::map<QString, std::shared_ptr<const DocumentData>> docs;
        for (const auto &a : answers)
            if (a.has_found()) {
                const QString path = db.pathOf(a.found().name());
                docs.emplace(path, documentData(path, &a.found()));
            }
        return docs;
    }

    // The service answered: writes `uid` queued while it could not be reached go now, and listeners
    // waiting to try again listen now.
    void served(const QString &uid)
    {
        probeMs = 1000;
        reached(true);
        if (cache && cache->hasQueued(uid))
            flushQueued();
    }
    // The service answered or could not be reached; the application is told when that changes.
    void reached(bool answered);
    void probe();
    void listenLater(const std::shared_ptr<Listener> &l, int waitMs);
    // Writes of `uid` the service cannot take now: applied to their cache at once and queued in their order.
    void queueLocally(const QString &uid, const std::vector<PendingWrite> &writes);
    void flushQueued();
    void scheduleFlush();
    // Listeners answered from the cache see the local change.
    void refreshOfflineListeners();

    // Opens the listener's call once the token is had, unless it was cancelled meanwhile.
    void openListener(std::shared_ptr<Listener> l);
    void startListen(const std::shared_ptr<Listener> &l, const std::string &auth);
};

// ---- listeners

namespace {

class ListenCall;

// Lets the application's thread cancel a stream that gRPC may be finishing at the same time.
struct ListenLink {
    // Recursive: a cancel may finish the call on the cancelling thread.
    std::recursive_mutex mutex;
    ListenCall *call = nullptr;
};

class ListenCall : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse> {
public:
    grpc::ClientContext context;
    v1::ListenRequest request;
    std::shared_ptr<ListenLink> link;
    std::function<void(std::shared_ptr<v1::ListenResponse>)> onMessage; // called on gRPC's thread
    std::function<void(grpc::Status)> onEnd;

    void begin()
    {
        StartWrite(&request);
        StartRead(&m_response);
        StartCall();
    }
    void OnWriteDone(bool) override {}
    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        onMessage(std::make_shared<v1::ListenResponse>(m_response));
        StartRead(&m_response);
    }
    void OnDone(const grpc::Status &status) override
    {
        {
            std::lock_guard lock(link->mutex);
            link->call = nullptr;
        }
        onEnd(status);
        delete this;
    }

private:
    v1::ListenResponse m_response;
};

constexpr int kTargetId = 1;
constexpr int kMaxReopens = 3;
// How long a listener whose stream ended waits before it listens again, growing with each attempt
// that brings no state, as the service's own clients do.
constexpr int kListenBackoffMs = 1000;
constexpr int kMaxListenBackoffMs = 60000;
// While the service cannot be reached the wait grows to this at most, so that a listener finds it
// again soon after it is back; an answer to any call or the channel connecting again ends the wait.
constexpr int kMaxUnreachableBackoffMs = int(CloudStore::maxUnreachableRetry.count() * 2 / 3);

// A wait drawn between half and one and a half times `ms`: listeners dropped together do not all
// come back at the same moment.
int withJitter(int ms)
{
    return ms / 2 + int(QRandomGenerator::global()->bounded(ms + 1));
}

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
    default:
        return false;
    }
}

} // namespace

struct Listener : std::enable_shared_from_this<Listener> {
    bool isDocument = false;
    QString path;
    QuerySpec spec;
    FirestoreBackend::DocCallback onDoc;
    FirestoreBackend::QueryCallback onQuery;
    FirestoreBackend::ErrorCallback onError;

    std::map<std::string, std::shared_ptr<const DocumentData>> docs;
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
    DocList last;
    std::shared_ptr<ListenLink> link;
    std::weak_ptr<CloudStore::Impl> store;
    // The user whose token the stream was opened with: what it hears is theirs in the cache.
    QString uid;

    void cancel()
    {
        cancelled = true;
        if (!link)
            return;
        std::lock_guard lock(link->mutex);
        if (link->call)
            link->call->context.TryCancel();
    }

    void fail(std::exception_ptr e)
    {
        if (cancelled)
            return;
        cancelled = true;
        if (onError)
            onError(e);
    }

    // The service's consistent state, which the cache keeps.
    void emitIfChanged()
    {
        DocList now;
        for (auto &[name, doc] : docs)
            now.push_back(doc);
        if (!isDocument)
            orderResult(now, spec);
        offline = false;
        if (auto d = store.lock(); d && d->cache) {
            try {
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
    void emitFromCache(CloudCache &cache)
    {
        offline = true;
        try {
            deliverFromCache(cache);
        } catch (const FirebaseException &) {
            fail(std::current_exception());
        }
    }
    void deliverFromCache(CloudCache &cache)
    {
        if (isDocument) {
            auto doc = cache.document(uid, path);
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

    void deliver(DocList now)
    {
        if (cancelled)
            return;
        now.fromCache = offline;
        // A change of source is news too: it tells the listener it is live again.
        if (delivered && now.fromCache == last.fromCache && now.size() == last.size()
            && std::equal(now.begin(), now.end(), last.begin(), [](const auto &a, const auto &b) {
                   return a->path == b->path && a->encoded == b->encoded && a->hasPendingWrites == b->hasPendingWrites;
               }))
            return;
        delivered = true;
        last = now;
        if (isDocument) {
            auto doc = now.empty() ? documentData(path, nullptr) : now.front();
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

    void handle(const v1::ListenResponse &r, const DatabaseName &db)
    {
        if (cancelled)
            return;
        switch (r.response_type_case()) {
        case v1::ListenResponse::kTargetChange: {
            const auto &change = r.target_change();
            switch (change.target_change_type()) {
            case v1::TargetChange::NO_CHANGE:
                // With no target named, the documents sent so far form one consistent state.
                if (change.target_ids_size() == 0 && current) {
                    reopens = 0;
                    backoffMs = kListenBackoffMs;
                    emitIfChanged();
                }
                break;
            case v1::TargetChange::CURRENT:
                current = true;
                break;
            case v1::TargetChange::RESET:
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
                relisten = true;
                if (link) {
                    std::lock_guard lock(link->mutex);
                    if (link->call)
                        link->call->context.TryCancel();
                }
            }
            break;
        default:
            break;
        }
    }
};

void CloudStore::Impl::openListener(std::shared_ptr<Listener> l)
{
    // A listener that has had no state by the deadline gets the cache's, or is told so without a
    // cache; it stays open, and the service's state replaces it when it comes.
    if (!l->delivered && !l->deadlineWatched) {
        l->deadlineWatched = true;
        std::weak_ptr<Listener> watched = l;
        QTimer::singleShot(callTimeout, QCoreApplication::instance(), [self = weak_from_this(), watched]() {
            auto d = self.lock();
            auto l = watched.lock();
            if (!d || !l || l->delivered || l->cancelled)
                return;
            if (d->cache) {
                d->reached(false);
                l->emitFromCache(*d->cache);
            } else if (l->onError)
                l->onError(std::make_exception_ptr(FirebaseException(
                    QStringLiteral("deadline-exceeded"), QStringLiteral("The store sent no answer in time."))));
        });
    }
    std::weak_ptr<Listener> weak = l;
    [](std::weak_ptr<Impl> self, std::weak_ptr<Listener> weak) -> QCoro::Task<> {
        Caller who;
        if (auto d = self.lock()) {
            QCoro::Task<Caller> authorizing = d->caller();
            who = co_await std::move(authorizing);
        }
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
    l->link = std::make_shared<ListenLink>();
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
            if (d && std::exchange(l->relisten, false)) {
                d->openListener(l);
                return;
            }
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
                l->backoffMs = std::min(kMaxUnreachableBackoffMs, l->backoffMs * 3 / 2);
                d->listenLater(l, wait);
                return;
            }
            // Any other end but a final one: the last state stays shown, and the listener listens
            // again after a wait that grows while no state comes.
            if (d && (status.ok() || !finalForListener(status.error_code()))) {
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
    stub->async()->Listen(&call->context, call);
    call->begin();
}

void CloudStore::Impl::listenLater(const std::shared_ptr<Listener> &l, int waitMs)
{
    l->waiting = true;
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
    std::erase_if(listeners, [](const std::weak_ptr<Listener> &w) {
        auto l = w.lock();
        return !l || l->cancelled;
    });
    for (const std::weak_ptr<Listener> &w : std::vector<std::weak_ptr<Listener>>(listeners))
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

// ---- the offline queue

void CloudStore::Impl::queueLocally(const QString &uid, const std::vector<PendingWrite> &writes)
{
    cache->apply(uid, writes, true);
    cache->enqueue(uid, writes);
    refreshOfflineListeners();
    scheduleFlush();
}

void CloudStore::Impl::refreshOfflineListeners()
{
    std::erase_if(listeners, [](const std::weak_ptr<Listener> &w) {
        auto l = w.lock();
        return !l || l->cancelled;
    });
    for (const std::weak_ptr<Listener> &w : listeners)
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
            auto call = d->unary<v1::CommitResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) {
                async->Commit(ctx, r, resp, std::move(cb));
            });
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

// ---- the backend

namespace {
// gRPC's own roots, or, with an authority given in ZELVO_TLS_CA_FILE, that authority and the
// system's: the certificate is verified either way.
grpc::SslCredentialsOptions tlsOptions()
{
    grpc::SslCredentialsOptions options;
    const QByteArray extra = http::extraAuthoritiesPem();
    if (extra.isEmpty())
        return options;
    QByteArray roots = extra;
    QFile system(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    if (system.open(QIODevice::ReadOnly))
        roots += "\n" + system.readAll();
    options.pem_root_certs = roots.toStdString();
    return options;
}

// One channel per host for the whole process, never released: gRPC's shared callback queue is torn
// down with the last channel and races with the next channel's creation.
std::shared_ptr<grpc::Channel> channelTo(const std::string &host, bool insecure)
{
    static std::mutex mutex;
    static auto *channels = new std::map<std::string, std::shared_ptr<grpc::Channel>>();
    std::lock_guard lock(mutex);
    auto &channel = (*channels)[host];
    if (!channel) {
        // A service that comes back is found again within seconds, not gRPC's default two minutes.
        grpc::ChannelArguments args;
        args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 500);
        args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 5000);
        // gRPC takes this as the least time a connection attempt is given, too: a slow link needs
        // several round trips (and a TLS handshake) before the first call, so an attempt has as long
        // as a call has; each call still ends by its own deadline.
        args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, int(CloudStore::defaultCallTimeout.count()));
        channel = grpc::CreateCustomChannel(host, insecure ? grpc::InsecureChannelCredentials()
                                                           : grpc::SslCredentials(tlsOptions()),
                                            args);
    }
    return channel;
}
} // namespace

CloudStore::CloudStore() : d(std::make_shared<Impl>()) {}
CloudStore::~CloudStore() = default;

std::shared_ptr<CloudStore> CloudStore::open(App *app)
{
    auto store = std::shared_ptr<CloudStore>(new CloudStore());
    Impl &d = *store->d;
    d.app = app;
    d.db.project = app->options().projectId;
    const QString host = app->options().firestoreEmulatorHost;
    d.emulator = !host.isEmpty();
    // The service's address, or the TLS endpoint ZELVO_FIRESTORE_HOST names instead (host:port).
    const QString service = qEnvironmentVariable("ZELVO_FIRESTORE_HOST", QString::fromLatin1(kCloudHost));
    d.channel = channelTo(d.emulator ? host.toStdString() : service.toStdString(), d.emulator);
    d.stub = v1::Firestore::NewStub(d.channel);
    // The connection is made now, while the screens are built, not by the first read.
    d.channel->GetState(true);
    d.callTimeout = g_callTimeout;
    try {
        d.cache = std::make_unique<CloudCache>(QDir(app->dataDir()).absoluteFilePath(cacheFileName(d.db.project)));
    } catch (const FirebaseException &e) {
        logLine(QStringLiteral("❌ Firestore: the offline cache is off: ") + e.message());
    }
    // Writes queued by an earlier run go once the service answers, each user's when they are signed in.
    if (d.cache && d.cache->hasQueued(d.signedInUid()))
        d.scheduleFlush();
    std::weak_ptr<Impl> self = store->d;
    QObject::connect(app, &App::currentUserIdChanged, app, [self](const QString &uid) {
        if (auto d = self.lock(); d && d->cache && !d->closed && d->cache->hasQueued(uid))
            d->scheduleFlush();
    });
    return store;
}

bool CloudStore::persistenceEnabled() const { return d->cache != nullptr; }

QString CloudStore::cacheFileName(const QString &projectId)
{
    QString name = projectId;
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return QStringLiteral("firestore-cache-%1.sqlite").arg(name);
}

void CloudStore::setIdTokenSource(TokenSource source) { d->idToken = std::move(source); }

void CloudStore::forgetAccount(const QString &uid)
{
    if (!d->cache)
        return;
    try {
        if (const int dropped = d->cache->dropUser(uid))
            logLine(QStringLiteral("⚠️ Firestore: %1 write(s) made offline by %2 were dropped: the account is gone")
                        .arg(dropped)
                        .arg(uid));
    } catch (const FirebaseException &e) {
        logLine(QStringLiteral("❌ Firestore: the offline cache failed: ") + e.message());
    }
}
void CloudStore::setCallTimeout(std::chrono::milliseconds timeout) { g_callTimeout = timeout; }
App *CloudStore::app() const { return d->app; }
Firestore *CloudStore::firestore() const { return d->firestore; }
void CloudStore::setFirestore(Firestore *f)
{
    d->firestore = f;
    if (!f)
        d->closed = true;
}

QCoro::Task<std::shared_ptr<const DocumentData>> CloudStore::getDocument(QString path)
{
    std::vector<QString> paths{std::move(path)};
    QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> task = getDocuments(std::move(paths));
    std::vector<std::shared_ptr<const DocumentData>> docs = co_await std::move(task);
    std::shared_ptr<const DocumentData> doc = docs.front();
    co_return doc;
}

QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> CloudStore::getDocuments(std::vector<QString> paths)
{
    auto d = this->d;
    const Impl::Caller who = co_await d->caller();
    const std::string &auth = who.auth;
    auto call = d->batchGet(auth, paths);
    auto outcome = co_await call;
    std::vector<std::shared_ptr<const DocumentData>> docs;
    docs.reserve(paths.size());
    if (!outcome->status.ok()) {
        // Offline, the cache answers only when it holds every document asked for.
        if (d->cache && unreachable(outcome->status)) {
            d->reached(false);
            for (const QString &path : paths)
                if (auto cached = d->cache->document(who.uid, path))
                    docs.push_back(std::move(cached));
            if (docs.size() == paths.size())
                co_return docs;
        }
        throw errorOf(outcome->status);
    }
    const std::map<QString, std::shared_ptr<const DocumentData>> answered = d->foundAll(outcome->value);
    for (const QString &path : paths) {
        auto it = answered.find(path);
        std::shared_ptr<const DocumentData> doc = it != answered.end() ? it->second : documentData(path, nullptr);
        if (d->cache) {
            d->cache->keepDocument(who.uid, *doc);
            // Writes made here and not yet sent are part of what this process reads.
            if (auto cached = d->cache->document(who.uid, path); cached && cached->hasPendingWrites)
                doc = cached;
        }
        docs.push_back(std::move(doc));
    }
    if (d->cache)
        d->served(who.uid);
    co_return docs;
}

QCoro::Task<std::shared_ptr<const DocumentData>> CloudStore::getDocumentForService(QString path, QString purpose)
{
    // The service's rules decide; the purpose has no wire form.
    Q_UNUSED(purpose);
    QCoro::Task<std::shared_ptr<const DocumentData>> task = getDocument(std::move(path));
    std::shared_ptr<const DocumentData> doc = co_await std::move(task);
    co_return doc;
}

QCoro::Task<DocList> CloudStore::runQuery(QuerySpec spec)
{
    auto d = this->d;
    const Impl::Caller who = co_await d->caller();
    const std::string &auth = who.auth;
    auto call = d->query(auth, spec);
    auto outcome = co_await call;
    if (!outcome->status.ok()) {
        if (d->cache && unreachable(outcome->status)) {
            d->reached(false);
            co_return d->cache->query(who.uid, spec);
        }
        throw errorOf(outcome->status);
    }
    DocList docs = d->documentsOf(outcome->value, spec);
    if (d->cache) {
        d->cache->keepQueryAnswer(who.uid, spec, docs);
        if (d->cache->hasQueued(who.uid)) {
            // The service's answer with the writes made here that it has not had yet.
            docs = d->cache->query(who.uid, spec);
            docs.fromCache = false;
        }
        d->served(who.uid);
    }
    co_return docs;
}

namespace {
// The value under `alias` in an aggregation's answer; null when the answer has none.
const v1::Value *aggregated(const std::vector<v1::RunAggregationQueryResponse> &answer, const char *alias)
{
    for (const auto &r : answer) {
        if (!r.has_result())
            continue;
        const auto &fields = r.result().aggregate_fields();
        if (auto it = fields.find(alias); it != fields.end())
            return &it->second;
    }
    return nullptr;
}
} // namespace

QCoro::Task<qint64> CloudStore::count(QuerySpec spec)
{
    auto d = this->d;
    const Impl::Caller who = co_await d->caller();
    const std::string &auth = who.auth;
    v1::StructuredAggregationQuery::Aggregation a;
    a.set_alias("count");
    a.mutable_count();
    auto call = d->aggregate(auth, spec, a);
    auto outcome = co_await call;
    if (!outcome->status.ok()) {
        if (d->cache && unreachable(outcome->status)) {
            d->reached(false);
            co_return qint64(d->cache->query(who.uid, spec).size());
        }
        throw errorOf(outcome->status);
    }
    d->served(who.uid);
    const v1::Value *found = aggregated(outcome->value, "count");
    co_return found ? qint64(found->integer_value()) : 0;
}

QCoro::Task<double> CloudStore::sum(QuerySpec spec, QString field)
{
    auto d = this->d;
    const Impl::Caller who = co_await d->caller();
    const std::string &auth = who.auth;
    v1::StructuredAggregationQuery::Aggregation a;
    a.set_alias("sum");
    a.mutable_sum()->mutable_field()->set_field_path(fieldPath(splitFieldPath(field)));
    auto call = d->aggregate(auth, spec, a);
    auto outcome = co_await call;
    if (!outcome->status.ok()) {
        if (d->cache && unreachable(outcome->status)) {
            d->reached(false);
            double total = 0;
            const QStringList segments = splitFieldPath(field);
            for (const auto &doc : d->cache->query(who.uid, spec))
                if (const Value *v = findField(doc->value(), segments); v && v->is_number())
                    total += v->get<double>();
            co_return total;
        }
        throw errorOf(outcome->status);
    }
    d->served(who.uid);
    const v1::Value *found = aggregated(outcome->value, "sum");
    if (found && found->has_integer_value())
        co_return double(found->integer_value());
    co_return found && found->has_double_value() ? found->double_value() : 0.0;
}

namespace {
auto commitCall = [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) { async->Commit(ctx, r, resp, std::move(cb)); };
} // namespace

std::shared_ptr<TransactionStart> CloudStore::startTransaction()
{
    auto begun = std::make_shared<BegunTransaction>();
    begun->id = d->beginTransaction();
    return begun;
}

QCoro::Task<> CloudStore::commit(std::vector<PendingWrite> writes, std::vector<ReadCheck> reads,
                                 std::vector<QueryCheck> queries, std::shared_ptr<TransactionStart> started)
{
    auto d = this->d;
    const Impl::Caller who = co_await d->caller();
    const std::string &auth = who.auth;
    v1::CommitRequest req;
    req.set_database(d->db.root());
    if (reads.empty() && queries.empty()) {
        if (writes.empty())
            co_return;
        // Behind writes still queued, in their order.
        const bool queueable = d->cache && std::all_of(writes.begin(), writes.end(), [](const PendingWrite &w) {
                                   return CloudCache::keeps(w.path);
                               });
        if (queueable && d->cache->hasQueued(who.uid)) {
            d->queueLocally(who.uid, writes);
            co_return;
        }
        for (const PendingWrite &w : writes)
            *req.add_writes() = toWrite(d->db, w);
        auto call = d->unary<v1::CommitResponse>(auth, std::move(req), commitCall);
        auto outcome = co_await call;
        // Only a call that never reached the service is queued: one that timed out may have been applied.
        if (queueable && outcome->status.error_code() == grpc::StatusCode::UNAVAILABLE) {
            d->reached(false);
            d->queueLocally(who.uid, writes);
            co_return;
        }
        if (!outcome->status.ok())
            throw errorOf(outcome->status);
        d->reached(true);
        if (d->cache)
            d->cache->apply(who.uid, writes, false);
        co_return;
    }

    // A transaction: what was read is read again inside it, and the commit goes through only when
    // every read still has the version seen; the service holds those reads until the commit. The
    // transaction begun with the attempt takes every read again at once; without one, the first
    // read begins it and the others follow inside it side by side.
    std::string transaction;
    if (auto *begun = dynamic_cast<BegunTransaction *>(started.get())) {
        QCoro::Task<std::string> beginning = std::move(begun->id);
        try {
            transaction = co_await std::move(beginning);
        } catch (...) {
            transaction.clear();
        }
    }
    Impl::ReadAgain again;
    if (!transaction.empty()) {
        QCoro::Task<Impl::ReadAgain> reading = d->readAgain(auth, reads, queries, transaction);
        again = co_await std::move(reading);
        // A transaction the service no longer holds (it expired while the attempt ran): begun afresh.
        if (again.failure.error_code() == grpc::StatusCode::INVALID_ARGUMENT) {
            d->rollback(auth, transaction);
            transaction.clear();
        }
    }
    if (transaction.empty()) {
        QCoro::Task<Impl::ReadAgain> reading = d->readAgain(auth, reads, queries, {});
        again = co_await std::move(reading);
    }
    transaction = again.transaction;
    if (!again.failure.ok() || !again.same) {
        if (!transaction.empty())
            d->rollback(auth, transaction);
        if (!again.failure.ok() && again.failure.error_code() != grpc::StatusCode::ABORTED)
            throw errorOf(again.failure);
        throw ConflictError();
    }
    const std::map<QString, qint64> &seen = again.seen;

    for (const PendingWrite &w : writes) {
        // A document read as missing must still be missing when it is created.
        auto it = seen.find(w.path);
        const bool readMissing = it != seen.end() && it->second == 0;
        *req.add_writes() = toWrite(d->db, w, readMissing && w.kind != PendingWrite::Update);
    }
    req.set_transaction(transaction);
    auto call = d->unary<v1::CommitResponse>(auth, std::move(req), commitCall);
    auto outcome = co_await call;
    if (!outcome->status.ok()) {
        const auto code = outcome->status.error_code();
        if (code == grpc::StatusCode::ABORTED || code == grpc::StatusCode::ALREADY_EXISTS)
            throw ConflictError();
        throw errorOf(outcome->status);
    }
}

Subscription CloudStore::listenDocument(QString path, DocCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    l->isDocument = true;
    l->path = std::move(path);
    l->onDoc = std::move(onValue);
    l->onError = std::move(onError);
    l->store = d;
    l->uid = d->signedInUid();
    d->listeners.push_back(l);
    d->openListener(l);
    return Subscription([l]() { l->cancel(); });
}

Subscription CloudStore::listenQuery(QuerySpec spec, QueryCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    l->spec = std::move(spec);
    l->onQuery = std::move(onValue);
    l->onError = std::move(onError);
    l->store = d;
    l->uid = d->signedInUid();
    d->listeners.push_back(l);
    d->openListener(l);
    return Subscription([l]() { l->cancel(); });
}

} // namespace fb::cloud

