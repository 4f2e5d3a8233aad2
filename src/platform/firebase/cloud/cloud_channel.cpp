/*
 * Turns the store's reads and writes into gRPC calls and their answers back into documents. A call
 * starts with caller or authorization, which wait for the token; the resulting text is passed to
 * commit, batchGet, query or aggregate, which fill a request and hand it to the unary or collect
 * template. Those apply prepare and return an object to await, whose outcome carries the status
 * and the answers. A failed status is sorted by unreachable and errorOf, while documentsOf and
 * foundAll unpack the streamed answers. Channels are shared by the whole process.
 */
#include "cloud_channel.h"

#include "../../http/http_client.h"

#include <QFile>
#include <QUrl>
#include <mutex>

namespace fb::cloud {

using namespace detail;

// A call that ran out of time counts as offline, just like a failed connection. The other codes
// are not taken as a lost connection.
bool unreachable(const grpc::Status &status)
{
    return status.error_code() == grpc::StatusCode::UNAVAILABLE
           || status.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED;
}

// A token of three parts split by dots carries its claims in the middle one. A text such as owner
// has one part and is accepted, as is a payload that is not a JSON object.
bool tokenIsFor(const QString &token, const QString &uid)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return true;
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    // Parsing with exceptions off gives a value that is no object when the text is broken, which
    // the next check catches.
    const Value claims = Value::parse(payload.toStdString(), nullptr, false);
    if (!claims.is_object())
        return true;
    try {
        // user_id is preferred, then sub, then an empty name, which matches only a signed-out
        // caller. The sub lookup runs first as an argument, so a sub that is not text ends in the
        // catch even when user_id is fine.
        return claims.value("user_id", claims.value("sub", std::string())) == uid.toStdString();
    } catch (const std::exception &) {
        return false; // a payload naming its user other than by text
    }
}

// Denied and not-found errors use the shared factories and drop the service's message; the others
// keep it. An OK status would come out as unknown, so check for success before calling this.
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
    // Roots given to gRPC replace its own, so the system's are added to keep public hosts
    // reachable. If this file cannot be read, only the extra authority counts. The newline keeps
    // two PEM blocks from running together.
    if (system.open(QIODevice::ReadOnly))
        roots += "\n" + system.readAll();
    options.pem_root_certs = roots.toStdString();
    return options;
}
} // namespace

// One channel per host for the whole process, never released: gRPC's shared callback queue is torn
// down with the last channel and races with the next channel's creation.
std::shared_ptr<grpc::Channel> channelTo(const std::string &host, bool insecure)
{
    // Held through the lookup and the creation, so two threads asking for a new host at once get
    // the same channel.
    static std::mutex mutex;
    static auto *channels = new std::map<std::string, std::shared_ptr<grpc::Channel>>();
    std::lock_guard lock(mutex);
    // A host seen for the first time gets an empty entry, filled below. The key is the host alone,
    // so the first call settles `insecure` and the later ones get that channel whatever they pass.
    auto &channel = (*channels)[host];
    if (!channel) {
        // A service that comes back is found again within seconds, not gRPC's default two minutes.
        grpc::ChannelArguments args;
        // Waits between attempts start near half a second and grow to about five seconds.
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

// The user is noted before the wait and compared after it. If A asks and B signs in before the
// token arrives, the token is dropped while uid still names A. After the wait only local copies
// are used, and the app through a guarded pointer, as either may be gone by then.
QCoro::Task<CloudChannel::Caller> CloudChannel::caller() const
{
    Caller who{{}, signedInUid()};
    const CloudStore::TokenSource source = idToken;
    if (!source) {
        who.auth = emulator ? std::string("Bearer owner") : std::string();
        co_return who;
    }
    QPointer<App> guarded = app;
    QString token;
    try {
        token = co_await source();
    } catch (...) {
        // A token that cannot be had does not fail the caller: the call goes out without
        // authorization and the service decides.
        token.clear();
    }
    if (!guarded || guarded->currentUserId() != who.uid || !tokenIsFor(token, who.uid))
        token.clear();
    if (!token.isEmpty())
        who.auth = "Bearer " + token.toStdString();
    co_return who;
}

QCoro::Task<std::string> CloudChannel::authorization() const
{
    QCoro::Task<Caller> asking = caller();
    const Caller who = co_await std::move(asking);
    co_return who.auth;
}

void CloudChannel::prepare(grpc::ClientContext &context, const std::string &auth, bool withDeadline) const
{
    // The deadline is a fixed moment counted from here, so prepare a context just before its call
    // starts. A context serves one call only.
    if (withDeadline)
        context.set_deadline(std::chrono::system_clock::now() + callTimeout);
    context.AddMetadata("google-cloud-resource-prefix", db.root());
    // The value is written like a URL query, so a slash in the root is sent as %2F.
    context.AddMetadata("x-goog-request-params",
                        "database=" + QUrl::toPercentEncoding(QString::fromStdString(db.root())).toStdString());
    if (!auth.empty())
        context.AddMetadata("authorization", auth);
}

// The lambda only picks the method to call; unary keeps the context, request and response alive
// until the callback has delivered them.
Awaited<v1::CommitResponse> CloudChannel::commit(const std::string &auth, v1::CommitRequest request)
{
    return unary<v1::CommitResponse>(auth, std::move(request), [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) {
        async->Commit(ctx, r, resp, std::move(cb));
    });
}

Awaited<std::vector<v1::BatchGetDocumentsResponse>> CloudChannel::batchGet(const std::string &auth,
                                                                           const std::vector<QString> &paths,
                                                                           const std::string &transaction,
                                                                           std::optional<v1::TransactionOptions> begin)
{
    v1::BatchGetDocumentsRequest req;
    req.set_database(db.root());
    for (const QString &p : paths)
        req.add_documents(db.documentName(p));
    // An open transaction wins over `begin`. The request holds only one of the two, so setting
    // both would silently clear the first. With neither, it is a plain read.
    if (!transaction.empty())
        req.set_transaction(transaction);
    else if (begin)
        *req.mutable_new_transaction() = *begin;
    return collect<v1::BatchGetDocumentsResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *reactor) {
        async->BatchGetDocuments(ctx, r, reactor);
    });
}

// Follows the same transaction rule as batchGet. When `begin` is used, the new transaction's id
// comes back among the answers.
Awaited<std::vector<v1::RunQueryResponse>> CloudChannel::query(const std::string &auth, const QuerySpec &spec,
                                                               const std::string &transaction,
                                                               std::optional<v1::TransactionOptions> begin)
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

// Wraps the same structured query that query sends, so the filters mean the same in both, and asks
// for a single aggregation outside any transaction.
Awaited<std::vector<v1::RunAggregationQueryResponse>>
CloudChannel::aggregate(const std::string &auth, const QuerySpec &spec, const v1::StructuredAggregationQuery::Aggregation &a)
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

// Some answers carry no document, only progress or a transaction id, so their number is not the
// number of documents. Sorting with orderResult, as the cache does, gives the same order online
// and offline.
DocList CloudChannel::documentsOf(const std::vector<v1::RunQueryResponse> &answers, const QuerySpec &spec) const
{
    DocList docs;
    for (const auto &a : answers)
        if (a.has_document())
            docs.push_back(documentData(db.pathOf(a.document().name()), &a.document()));
    orderResult(docs, spec);
    return docs;
}

// Documents the service reports missing get no entry, so a path that was asked for but is not in
// the map was not found. Answers may arrive in another order than the request, which is why they
// are keyed by path.
std::map<QString, std::shared_ptr<const DocumentData>>
CloudChannel::foundAll(const std::vector<v1::BatchGetDocumentsResponse> &answers) const
{
    std::map<QString, std::shared_ptr<const DocumentData>> docs;
    for (const auto &a : answers)
        if (a.has_found()) {
            const QString path = db.pathOf(a.found().name());
            docs.emplace(path, documentData(path, &a.found()));
        }
    return docs;
}

} // namespace fb::cloud
