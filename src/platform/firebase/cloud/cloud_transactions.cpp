#include "cloud_transactions.h"

namespace fb::cloud {

using namespace detail;

namespace {

v1::TransactionOptions readWrite()
{
    v1::TransactionOptions options;
    options.mutable_read_write();
    return options;
}

// A transaction's reads taken again inside it: the versions now and whether every answer is still
// the one the attempt saw.
struct ReadAgain {
    std::string transaction;
    std::map<QString, qint64> seen;
    bool same = true;
    grpc::Status failure;
};

bool sameAnswer(const CloudChannel &channel, const QueryCheck &q, const std::vector<v1::RunQueryResponse> &answer)
{
    const DocList now = channel.documentsOf(answer, q.spec);
    bool equal = now.size() == q.answer.size();
    for (size_t i = 0; equal && i < now.size(); ++i)
        equal = now[i]->id == q.answer[i].first && now[i]->version == q.answer[i].second;
    return equal;
}

template <class Resp>
std::string transactionOf(const std::vector<Resp> &answers)
{
    for (const auto &r : answers)
        if (!r.transaction().empty())
            return r.transaction();
    return {};
}

void checkDocuments(const CloudChannel &channel, ReadAgain &out, const std::vector<ReadCheck> &reads,
                    const Outcome<std::vector<v1::BatchGetDocumentsResponse>> &got)
{
    if (!got.status.ok()) {
        out.failure = got.status;
        return;
    }
    const auto found = channel.foundAll(got.value);
    for (const ReadCheck &r : reads) {
        auto it = found.find(r.path);
        const qint64 now = it != found.end() ? it->second->version : 0;
        out.seen[r.path] = now;
        out.same = out.same && now == r.version;
    }
}

// In `transaction`, every read at once; without one, the first read begins it and the rest follow.
QCoro::Task<ReadAgain> readAgain(std::shared_ptr<CloudChannel> channel, std::string auth, std::vector<ReadCheck> reads,
                                 std::vector<QueryCheck> queries, std::string transaction)
{
    CloudChannel &c = *channel;
    ReadAgain out;
    out.transaction = transaction;
    std::vector<QString> paths;
    for (const ReadCheck &r : reads)
        paths.push_back(r.path);
    bool documentsRead = false;
    size_t nextQuery = 0;
    if (out.transaction.empty() && !paths.empty()) {
        auto call = c.batchGet(auth, paths, {}, readWrite());
        auto got = co_await call;
        out.transaction = transactionOf(got->value);
        checkDocuments(c, out, reads, *got);
        documentsRead = true;
    } else if (out.transaction.empty() && !queries.empty()) {
        auto call = c.query(auth, queries.front().spec, {}, readWrite());
        auto got = co_await call;
        out.transaction = transactionOf(got->value);
        if (!got->status.ok())
            out.failure = got->status;
        else
            out.same = sameAnswer(c, queries.front(), got->value);
        nextQuery = 1;
    }
    if (!out.failure.ok() || !out.same)
        co_return out;
    std::optional<Awaited<std::vector<v1::BatchGetDocumentsResponse>>> documents;
    if (!documentsRead && !paths.empty())
        documents = c.batchGet(auth, paths, out.transaction);
    std::vector<Awaited<std::vector<v1::RunQueryResponse>>> calls;
    for (size_t i = nextQuery; i < queries.size(); ++i)
        calls.push_back(c.query(auth, queries[i].spec, out.transaction));
    // Every call's outcome is awaited, whatever the ones before it say: each is its own.
    if (documents) {
        auto got = co_await *documents;
        checkDocuments(c, out, reads, *got);
    }
    for (size_t i = nextQuery; i < queries.size(); ++i) {
        auto got = co_await calls[i - nextQuery];
        if (!out.failure.ok() || !out.same)
            continue;
        if (!got->status.ok())
            out.failure = got->status;
        else
            out.same = sameAnswer(c, queries[i], got->value);
    }
    co_return out;
}

void rollback(CloudChannel &channel, const std::string &auth, const std::string &transaction)
{
    v1::RollbackRequest req;
    req.set_database(channel.db.root());
    req.set_transaction(transaction);
    // Nothing waits for it: an abandoned transaction also expires on its own.
    channel.unary<google::protobuf::Empty>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) {
        async->Rollback(ctx, r, resp, std::move(cb));
    });
}

} // namespace

QCoro::Task<std::string> beginTransaction(std::shared_ptr<CloudChannel> channel)
{
    const std::string auth = co_await channel->authorization();
    v1::BeginTransactionRequest req;
    req.set_database(channel->db.root());
    *req.mutable_options() = readWrite();
    auto call = channel->unary<v1::BeginTransactionResponse>(auth, std::move(req), [](auto *async, auto *ctx, auto *r, auto *resp, auto cb) {
        async->BeginTransaction(ctx, r, resp, std::move(cb));
    });
    auto outcome = co_await call;
    co_return outcome->status.ok() ? std::string(outcome->value.transaction()) : std::string();
}

QCoro::Task<> commitTransaction(std::shared_ptr<CloudChannel> channel, std::string auth, std::vector<PendingWrite> writes,
                                std::vector<ReadCheck> reads, std::vector<QueryCheck> queries,
                                std::shared_ptr<TransactionStart> started)
{
    // What was read is read again inside the transaction, and the commit goes through only when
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
    ReadAgain again;
    if (!transaction.empty()) {
        QCoro::Task<ReadAgain> reading = readAgain(channel, auth, reads, queries, transaction);
        again = co_await std::move(reading);
        // A transaction the service no longer holds (it expired while the attempt ran): begun afresh.
        if (again.failure.error_code() == grpc::StatusCode::INVALID_ARGUMENT) {
            rollback(*channel, auth, transaction);
            transaction.clear();
        }
    }
    if (transaction.empty()) {
        QCoro::Task<ReadAgain> reading = readAgain(channel, auth, reads, queries, {});
        again = co_await std::move(reading);
    }
    transaction = again.transaction;
    if (!again.failure.ok() || !again.same) {
        if (!transaction.empty())
            rollback(*channel, auth, transaction);
        if (!again.failure.ok() && again.failure.error_code() != grpc::StatusCode::ABORTED)
            throw errorOf(again.failure);
        throw ConflictError();
    }
    const std::map<QString, qint64> &seen = again.seen;

    v1::CommitRequest req;
    req.set_database(channel->db.root());
    for (const PendingWrite &w : writes) {
        // A document read as missing must still be missing when it is created.
        auto it = seen.find(w.path);
        const bool readMissing = it != seen.end() && it->second == 0;
        *req.add_writes() = toWrite(channel->db, w, readMissing && w.kind != PendingWrite::Update);
    }
    req.set_transaction(transaction);
    auto call = channel->commit(auth, std::move(req));
    auto outcome = co_await call;
    if (!outcome->status.ok()) {
        const auto code = outcome->status.error_code();
        if (code == grpc::StatusCode::ABORTED || code == grpc::StatusCode::ALREADY_EXISTS)
            throw ConflictError();
        throw errorOf(outcome->status);
    }
}

} // namespace fb::cloud
