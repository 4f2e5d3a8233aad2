#pragma once

#include "app.h"
#include "../async/stream.h"
#include "../exception.h"
#include "../value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The document store the application codes to. Every operation is asynchronous; the backend behind
// it (today the embedded one) is never visible here.
namespace fb {

class Firestore;
class Transaction;

namespace detail {
class FirestoreBackend;
struct DocumentData;
class DocSequence;
struct QuerySpec;
struct PendingWrite;
QCoro::Task<> runTransactionEntry(Firestore *store, std::function<QCoro::Task<>(Transaction &)> attempt);
} // namespace detail

class Firestore;
class DocumentReference;
class CollectionReference;

// A failure of the store. `toString()` is "[cloud_firestore/<code>] <message>". Codes used:
// "permission-denied", "not-found", "invalid-argument", "aborted", "deadline-exceeded",
// "failed-precondition", "data-loss", "unavailable".
class FirebaseException : public Exception {
public:
    FirebaseException(QString code, QString message, QString plugin = QStringLiteral("cloud_firestore"));
    const QString &plugin() const { return m_plugin; }
    const QString &code() const { return m_code; }
    QString toString() const override;

    static FirebaseException permissionDenied();
    static FirebaseException notFound();
    static FirebaseException invalidArgument(const QString &message);

private:
    QString m_plugin;
    QString m_code;
};

// Special values for writes: an atomic increment of a number, and removal of a field (update, or
// set with merge). They are values so that they can stand anywhere in a write's field map.
class FieldValue {
public:
    static Value increment(qint64 by);
    static Value increment(double by);
    static Value deleteField();
    static bool isFieldValue(const Value &v);
};

// Comparison of a query filter.
enum class Op { isEqualTo, isGreaterThan, isGreaterThanOrEqualTo, isLessThan, isLessThanOrEqualTo };

// Where a snapshot came from. The embedded store always answers itself; a network backend answers
// from its offline cache while the service cannot be reached.
struct SnapshotMetadata {
    bool isFromCache = false;
    bool hasPendingWrites = false; // writes made here that the service has not confirmed yet
};

// One read of one document. `exists()` is false for a missing document (no error).
class DocumentSnapshot {
public:
    DocumentSnapshot();
    QString id() const;
    DocumentReference reference() const;
    bool exists() const;
    // The stored fields (a map, keys in stored order); an empty map when the document is missing.
    // A document of a query is decoded here, on first use: a damaged stored value raises data-loss.
    const Value &data() const;
    // The value at a dotted field path ("stats.totalProperties"); null when absent.
    Value get(const QString &field) const;
    bool contains(const QString &field) const;
    SnapshotMetadata metadata() const;

    // For the store's internals.
    explicit DocumentSnapshot(std::shared_ptr<detail::FirestoreBackend> backend,
                              std::shared_ptr<const detail::DocumentData> doc);
    const detail::DocumentData &raw() const { return *m_doc; }

private:
    std::shared_ptr<detail::FirestoreBackend> m_backend;
    std::shared_ptr<const detail::DocumentData> m_doc;
};

// The result of a query: its documents in the query's order. A listener's snapshot shares its
// documents with the store and with the snapshots before it; `docs()` lists them on first use, while
// `size()` and `at()` read them where they are.
class QuerySnapshot {
public:
    QuerySnapshot() = default;
    explicit QuerySnapshot(std::vector<DocumentSnapshot> docs, SnapshotMetadata metadata = {});
    const std::vector<DocumentSnapshot> &docs() const;
    int size() const;
    bool empty() const { return size() == 0; }
    DocumentSnapshot at(int i) const;
    SnapshotMetadata metadata() const { return m_metadata; }

    // For the store's internals; the metadata is the sequence's.
    QuerySnapshot(std::shared_ptr<detail::FirestoreBackend> backend, std::shared_ptr<const detail::DocSequence> docs);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    SnapshotMetadata m_metadata;
};

// A query over one collection: an AND of filters, at most one order and a limit. Without an order
// the documents come by ascending document id; an order drops documents that lack the field and
// breaks ties by document id in the same direction.
class Query {
public:
    Query where(const QString &field, Op op, Value value) const;
    Query orderBy(const QString &field, bool descending = false) const;
    Query limit(qint64 n) const;

    QCoro::Task<QuerySnapshot> get() const;
    // The first snapshot soon after listening, then a complete one after every committed change
    // that alters the result. An error (a refused access among them) ends the stream.
    Stream<QuerySnapshot> snapshots() const;
    // Counted by the store; only the number comes back.
    QCoro::Task<qint64> count() const;
    // The sum of the numeric values of `field` over the matching documents (others are skipped).
    QCoro::Task<double> sum(const QString &field) const;

    Firestore *firestore() const;

protected:
    Query(std::shared_ptr<detail::FirestoreBackend> backend, std::shared_ptr<const detail::QuerySpec> spec);
    std::shared_ptr<detail::FirestoreBackend> m_backend;
    std::shared_ptr<const detail::QuerySpec> m_spec;
    friend class Firestore;
    friend class DocumentReference;
    friend class Transaction;
};

class CollectionReference : public Query {
public:
    QString id() const;
    QString path() const;
    // A reference under a fresh 20-character random id (nothing is written).
    DocumentReference doc() const;
    DocumentReference doc(const QString &id) const;
    // Creates a document under a fresh id with the given fields; completes with its reference.
    QCoro::Task<DocumentReference> add(Value data) const;

private:
    using Query::Query;
    friend class Firestore;
    friend class DocumentReference;
};

class DocumentReference {
public:
    DocumentReference() = default;
    QString id() const;
    QString path() const;
    CollectionReference parent() const;
    CollectionReference collection(const QString &name) const;
    Firestore *firestore() const;
    bool isValid() const { return static_cast<bool>(m_backend); }

    QCoro::Task<DocumentSnapshot> get() const;
    // A read made by a service of the deployment for the signed-in caller, for one purpose the
    // access rules name, where the caller's own read is refused (on a cloud backend this read runs
    // on the server). What it returns must not be handed on to the caller's views.
    QCoro::Task<DocumentSnapshot> getForService(const QString &purpose) const;
    // Replaces the document (or creates it); with merge, keeps the fields the data does not name.
    QCoro::Task<> set(Value data, bool merge = false) const;
    // Changes the named fields (keys may be dotted paths); not-found when the document is missing.
    QCoro::Task<> update(Value fields) const;
    // Deletes the document; no error when it is missing.
    QCoro::Task<> remove() const;
    Stream<DocumentSnapshot> snapshots() const;

    bool operator==(const DocumentReference &o) const { return m_path == o.m_path && m_backend == o.m_backend; }

private:
    DocumentReference(std::shared_ptr<detail::FirestoreBackend> backend, QString path);
    std::shared_ptr<detail::FirestoreBackend> m_backend;
    QString m_path;
    friend class Firestore;
    friend class CollectionReference;
    friend class DocumentSnapshot;
};

// Writes applied together, all or none. An empty batch commits successfully.
class WriteBatch {
public:
    WriteBatch &set(const DocumentReference &ref, Value data, bool merge = false);
    WriteBatch &update(const DocumentReference &ref, Value fields);
    WriteBatch &remove(const DocumentReference &ref);
    QCoro::Task<> commit();
    int size() const;

private:
    explicit WriteBatch(std::shared_ptr<detail::FirestoreBackend> backend);
    std::shared_ptr<detail::FirestoreBackend> m_backend;
    std::shared_ptr<std::vector<detail::PendingWrite>> m_writes;
    bool m_committed = false;
    friend class Firestore;
};

// One attempt of a transaction. Reads come first; writes are queued and applied at commit, which
// fails (and the attempt runs again) when a document read here changed in the meantime.
class Transaction {
public:
    QCoro::Task<DocumentSnapshot> get(const DocumentReference &ref);
    // A query read in the transaction: the commit fails (and the attempt runs again) when its answer
    // (which documents, at which versions) changed in the meantime.
    QCoro::Task<QuerySnapshot> get(const Query &query);
    Transaction &set(const DocumentReference &ref, Value data, bool merge = false);
    Transaction &update(const DocumentReference &ref, Value fields);
    Transaction &remove(const DocumentReference &ref);

    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    struct State;
    explicit Transaction(std::shared_ptr<detail::FirestoreBackend> backend);
    std::unique_ptr<State> m_state;
    friend class Firestore;
};

class Firestore : public QObject {
    Q_OBJECT
public:
    // The store of an app, created on first use and owned by the app.
    static Firestore *instance(App *app = App::defaultApp());

    App *app() const;
    CollectionReference collection(const QString &path);
    DocumentReference doc(const QString &path);
    WriteBatch batch();

    // Runs `handler` until its commit succeeds: at most 5 attempts within 30 seconds. An exception
    // thrown by the handler abandons the transaction (nothing written) and reaches the caller.
    template <class F>
    auto runTransaction(F handler)
        -> QCoro::Task<typename std::invoke_result_t<F &, Transaction &>::value_type>;

    static constexpr int maxAttempts = 5;

    // Awaited by every transaction attempt before each document read (with the document's path) and
    // before its commit (with an empty path). Empty in use; tests set it to make transactions overlap.
    using TransactionPause = std::function<QCoro::Task<>(QString path)>;
    void setTransactionPause(TransactionPause pause) { m_transactionPause = std::move(pause); }
    static constexpr int timeoutMs = 30000;

    // The embedded backend's file, in the app's data folder.
    static QString databaseFileName() { return QStringLiteral("firestore.sqlite"); }
    // Whether what is read survives the process and answers while the service cannot be reached.
    bool persistenceEnabled() const;
    // How many writes (batches, transactions) this process committed, on any store: a screen that
    // read its records once knows from it whether they may have changed since.
    static quint64 committedWrites();
    // False from a call or listener that could not reach the service (what it read came from the
    // offline cache, or failed) until the service answers again; always true on the embedded store.
    bool serviceReachable() const { return m_serviceReachable; }
    // Told by a network backend, on the application's thread.
    void setServiceReachable(bool reachable);

    ~Firestore() override;

signals:
    void serviceReachableChanged();

public:
    const std::shared_ptr<detail::FirestoreBackend> &backend() const { return m_backend; }

signals:
    // A store that could not be opened at start (see `openErrorOf`) has opened: what failed on it
    // can be read again.
    void opened();

private:
    Firestore(App *app, std::shared_ptr<detail::FirestoreBackend> backend);
    QCoro::Task<> runTransactionCore(std::function<QCoro::Task<>(Transaction &)> attempt);
    friend QCoro::Task<> detail::runTransactionEntry(Firestore *, std::function<QCoro::Task<>(Transaction &)>);
    std::shared_ptr<detail::FirestoreBackend> m_backend;
    TransactionPause m_transactionPause;
    bool m_serviceReachable = true;
};

namespace detail {
template <class T>
QCoro::Task<> keepResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    T value = co_await std::move(task);
    result->emplace(std::move(value));
}
template <class T>
QCoro::Task<T> takeResult(QCoro::Task<> run, std::shared_ptr<std::optional<T>> result)
{
    co_await std::move(run);
    co_return std::move(**result);
}
// (No temporaries inside co_await expressions: this compiler destroys some of them twice.)
template <class T>
QCoro::Task<T> runTypedTransaction(Firestore *store, std::function<QCoro::Task<T>(Transaction &)> handler)
{
    auto result = std::make_shared<std::optional<T>>();
    std::function<QCoro::Task<>(Transaction &)> attempt = [handler = std::move(handler), result](Transaction &t) {
        return keepResult<T>(handler(t), result);
    };
    return takeResult<T>(runTransactionEntry(store, std::move(attempt)), result);
}
} // namespace detail

template <class F>
auto Firestore::runTransaction(F handler)
    -> QCoro::Task<typename std::invoke_result_t<F &, Transaction &>::value_type>
{
    using T = typename std::invoke_result_t<F &, Transaction &>::value_type;
    if constexpr (std::is_void_v<T>)
        return detail::runTransactionEntry(this, std::function<QCoro::Task<>(Transaction &)>(std::move(handler)));
    else
        return detail::runTypedTransaction<T>(this, std::function<QCoro::Task<T>(Transaction &)>(std::move(handler)));
}

} // namespace fb
