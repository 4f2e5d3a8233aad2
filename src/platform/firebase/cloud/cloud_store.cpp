/*
 * Reads, queries, aggregates, writes and listens against the Firestore service, with an offline
 * cache behind it where one could be opened. An operation first awaits caller() for the user and
 * token, sends its call, and then either keeps the answer in the cache under that user or, when
 * the service is unreachable, turns to the cache. The outcomes are also reported through served()
 * and reached(), which drive the queued writes and the waiting listeners. The state lives in a
 * shared Impl that running coroutines hold, while timers and signal handlers hold it weakly.
 */
#include "cloud_store.h"

#include "cloud_listeners.h"
#include "cloud_transactions.h"

#include "../document_values.h"
#include "../../log.h"

#include <QDir>
#include <algorithm>

namespace fb::cloud {

using namespace detail;

namespace {
constexpr const char *kCloudHost = "firestore.googleapis.com:443";
// Copied into a store when it is opened, so setCallTimeout affects only stores opened afterwards.
std::chrono::milliseconds g_callTimeout = CloudStore::defaultCallTimeout;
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
    // An emulator host in the options wins over the environment variable.
    d.emulator = !host.isEmpty();
    // The service's address, or the TLS endpoint ZELVO_FIRESTORE_HOST names instead (host:port).
    const QString service = qEnvironmentVariable("ZELVO_FIRESTORE_HOST", QString::fromLatin1(kCloudHost));
    d.channel = channelTo(d.emulator ? host.toStdString() : service.toStdString(), d.emulator);
    d.stub = v1::Firestore::NewStub(d.channel);
    // The connection is made now, while the screens are built, not by the first read.
    d.channel->GetState(true);
    d.callTimeout = g_callTimeout;
    // The store works without a cache: on failure `cache` stays null, and the operations test for
    // it before each use.
    try {
        d.cache = std::make_unique<CloudCache>(QDir(app->dataDir()).absoluteFilePath(cacheFileName(d.db.project)));
    } catch (const FirebaseException &e) {
        logLine(QStringLiteral("❌ Firestore: the offline cache is off: ") + e.message());
    }
    // Writes queued by an earlier run go once the service answers, each user's when they are signed in.
    if (d.cache && d.cache->hasQueued(d.signedInUid()))
        d.scheduleFlush();
    // Weak, because the connection lives as long as the app and must not keep the store's state
    // alive.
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
    // Only ASCII letters, digits and "-" stay, so the ID cannot bring a path separator into the
    // file name: "demo.app-1" gives "firestore-cache-demo_app-1.sqlite".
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
    // A cache failure is logged and not thrown, so the caller can go on with removing the account.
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
    // Null marks the end of use: flushQueued and probe stop when they see `closed`, and setting a
    // Firestore again does not clear it.
    if (!f)
        d->closed = true;
}

QCoro::Task<std::shared_ptr<const DocumentData>> CloudStore::getDocument(QString path)
{
    std::vector<QString> paths{std::move(path)};
    QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> task = getDocuments(std::move(paths));
    std::vector<std::shared_ptr<const DocumentData>> docs = co_await std::move(task);
    // One path gives exactly one entry or an exception, so front() is there.
    std::shared_ptr<const DocumentData> doc = docs.front();
    co_return doc;
}

QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> CloudStore::getDocuments(std::vector<QString> paths)
{
    // The coroutine's own hold on the state: the store may be destroyed while the call is under
    // way.
    auto d = this->d;
    // User and token are taken together, so the answer is cached for the user whose token asked,
    // even if someone else signs in meanwhile.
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
            // With three paths asked and two cached, the sizes differ and the service's error is
            // thrown instead of a partial answer.
            for (const QString &path : paths)
                if (auto cached = d->cache->document(who.uid, path))
                    docs.push_back(std::move(cached));
            if (docs.size() == paths.size())
                co_return docs;
        }
        throw errorOf(outcome->status);
    }
    const std::map<QString, std::shared_ptr<const DocumentData>> answered = d->foundAll(outcome->value);
    // The result follows the order of `paths`, whatever order the service answered in; a path
    // asked twice gets two entries.
    for (const QString &path : paths) {
        auto it = answered.find(path);
        // A path without a found document becomes a document that does not exist, so callers never
        // get a null pointer.
        std::shared_ptr<const DocumentData> doc = it != answered.end() ? it->second : documentData(path, nullptr);
        if (d->cache) {
            // Kept first and read back after, so the cache can lay the unsent writes over the
            // fresh document.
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
            // Unlike getDocuments, a query is answered with whatever the cache holds, even if that
            // is nothing.
            co_return d->cache->query(who.uid, spec);
        }
        throw errorOf(outcome->status);
    }
    DocList docs = d->documentsOf(outcome->value, spec);
    if (d->cache) {
        // Must come before the query below, which reads the fresh answer back together with the
        // queued writes.
        d->cache->keepQueryAnswer(who.uid, spec, docs);
        if (d->cache->hasQueued(who.uid)) {
            // The service's answer with the writes made here that it has not had yet.
            docs = d->cache->query(who.uid, spec);
            // The base came from the service just now, so the list is not marked as the cache's.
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
    // The answer is a stream of messages, and some may carry no result.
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
    // Touching the empty message is what selects "count" as the kind of aggregation.
    a.mutable_count();
    auto call = d->aggregate(auth, spec, a);
    auto outcome = co_await call;
    if (!outcome->status.ok()) {
        if (d->cache && unreachable(outcome->status)) {
            d->reached(false);
            // Offline, the count is of the matching documents the cache holds, which may be fewer
            // than the service has.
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
            // Missing fields and values that are not numbers add nothing: 2, 3.5 and the text "4"
            // give 5.5.
            for (const auto &doc : d->cache->query(who.uid, spec))
                if (const Value *v = findField(doc->value(), segments); v && v->is_number())
                    total += v->get<double>();
            co_return total;
        }
        throw errorOf(outcome->status);
    }
    d->served(who.uid);
    const v1::Value *found = aggregated(outcome->value, "sum");
    // The service may answer a sum as an integer or a double; with neither, the result is 0.
    if (found && found->has_integer_value())
        co_return double(found->integer_value());
    co_return found && found->has_double_value() ? found->double_value() : 0.0;
}

std::shared_ptr<TransactionStart> CloudStore::startTransaction()
{
    // Holds what beginTransaction gives; commit takes such a handle as `started` and passes it to
    // commitTransaction.
    auto begun = std::make_shared<BegunTransaction>();
    begun->id = beginTransaction(d);
    return begun;
}

QCoro::Task<> CloudStore::commit(std::vector<PendingWrite> writes, std::vector<ReadCheck> reads,
                                 std::vector<QueryCheck> queries, std::shared_ptr<TransactionStart> started)
{
    // Writes without checks go as one plain commit or into the offline queue; as soon as there is
    // a read or query to check, the whole goes through commitTransaction.
    auto d = this->d;
    const Impl::Caller who = co_await d->caller();
    const std::string &auth = who.auth;
    if (reads.empty() && queries.empty()) {
        if (writes.empty())
            co_return;
        // Behind writes still queued, in their order.
        const bool queueable = d->cache && std::all_of(writes.begin(), writes.end(), [](const PendingWrite &w) {
                                   // One write the cache does not keep makes the whole batch unfit
                                   // for the queue: a batch is applied together and is not split.
                                   return CloudCache::keeps(w.path);
                               });
        // Sent at once, the new writes would overtake the older ones: with a=1 queued and a=2 sent
        // now, the later flush would leave a=1.
        if (queueable && d->cache->hasQueued(who.uid)) {
            // Returns as a success although the service has not seen the writes; a later refusal
            // shows only in the log and the cache.
            d->queueLocally(who.uid, writes);
            co_return;
        }
        v1::CommitRequest req;
        req.set_database(d->db.root());
        for (const PendingWrite &w : writes)
            *req.add_writes() = toWrite(d->db, w);
        auto call = d->commit(auth, std::move(req));
        auto outcome = co_await call;
        // Only a call that never reached the service is queued: one that timed out may have been applied.
        if (queueable && outcome->status.error_code() == grpc::StatusCode::UNAVAILABLE) {
            // Marks the service as away, which starts the probe, before the writes are queued for
            // its return.
            d->reached(false);
            d->queueLocally(who.uid, writes);
            co_return;
        }
        if (!outcome->status.ok())
            throw errorOf(outcome->status);
        d->reached(true);
        // False, where queueLocally passes true: the service has taken these writes, so they are
        // not pending.
        if (d->cache)
            d->cache->apply(who.uid, writes, false);
        co_return;
    }

    // A transaction needs the service: it is never queued.
    QCoro::Task<> transaction = commitTransaction(d, auth, std::move(writes), std::move(reads), std::move(queries),
                                                  std::move(started));
    co_await std::move(transaction);
}

Subscription CloudStore::listenDocument(QString path, DocCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    l->isDocument = true;
    l->path = std::move(path);
    l->onDoc = std::move(onValue);
    l->onError = std::move(onError);
    l->store = d;
    // The user for any cache answer before the stream opens; openListener replaces it with the one
    // the token belongs to.
    l->uid = d->signedInUid();
    // The list holds the listener weakly, so being listed does not keep it alive; liveListeners
    // clears out the dead entries.
    d->listeners.push_back(l);
    d->openListener(l);
    // The subscription's function holds the listener, which keeps it alive between callbacks, as
    // timers and streams refer to it weakly.
    return Subscription([l]() { l->cancel(); });
}

Subscription CloudStore::listenQuery(QuerySpec spec, QueryCallback onValue, ErrorCallback onError)
{
    auto l = std::make_shared<Listener>();
    // isDocument stays false, so startListen sends the spec as a query target and results come
    // through onQuery.
    l->spec = std::move(spec);
    l->onQuery = std::move(onValue);
    l->onError = std::move(onError);
    l->store = d;
    l->uid = d->signedInUid();
    d->listeners.push_back(l);
    // Returns before any value: the first state comes from the stream, or from the cache once the
    // deadline passes.
    d->openListener(l);
    return Subscription([l]() { l->cancel(); });
}

} // namespace fb::cloud

