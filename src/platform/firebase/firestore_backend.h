#pragma once

#include "firestore.h"

#include <QPointer>

// What a store backend provides to the public API. The embedded backend lives in local/; a network
// backend would implement the same interface.
namespace fb::detail {

struct DocumentData {
    QString path;         // "collection/id" (or deeper)
    QString id;
    bool exists = false;
    qint64 version = 0;   // the write that stored this text (one text per version); 0 when missing
    std::string encoded;  // the stored JSON text; decoded on first use
    bool fromCache = false;        // answered by a network backend's offline cache
    bool hasPendingWrites = false; // holds writes made here that the service has not confirmed yet

    // The fields; data-loss when the stored text cannot be read.
    const Value &value() const;
    mutable std::optional<Value> decoded;
};

struct Filter {
    QString field;
    Op op = Op::isEqualTo;
    Value value;
};

struct QuerySpec {
    QString collection;
    std::vector<Filter> filters;
    std::optional<QString> orderField;
    bool descending = false;
    std::optional<qint64> limit;
};

struct PendingWrite {
    enum Kind { Set, Merge, Update, Delete };
    Kind kind = Set;
    QString path;
    Value data;
};

// A document read by a transaction and the version it had then.
struct ReadCheck {
    QString path;
    qint64 version = 0;
};

// A query read by a transaction and its answer then: ids and versions in order.
struct QueryCheck {
    QuerySpec spec;
    std::vector<std::pair<QString, qint64>> answer;
};

// A query's documents; `fromCache` when a network backend answered it from its offline cache.
struct DocList : std::vector<std::shared_ptr<const DocumentData>> {
    using vector::vector;
    bool fromCache = false;
};

// A query's documents as a listener hands them on: an immutable ordered list that a backend may
// share, in parts, between one snapshot and the next (the documents themselves are shared).
class DocSequence {
public:
    virtual ~DocSequence() = default;
    virtual size_t size() const = 0;
    virtual const std::shared_ptr<const DocumentData> &at(size_t i) const = 0;
    bool fromCache = false;
    bool hasPendingWrites = false; // one of the documents has
};

// A DocSequence over a plain list.
class DocListSequence : public DocSequence {
public:
    explicit DocListSequence(DocList docs);
    size_t size() const override { return m_docs.size(); }
    const std::shared_ptr<const DocumentData> &at(size_t i) const override { return m_docs[i]; }

private:
    DocList m_docs;
};

// Raised by `commit` when a document read by a transaction has changed since; the attempt reruns.
class ConflictError : public FirebaseException {
public:
    ConflictError()
        : FirebaseException(QStringLiteral("aborted"),
                            QStringLiteral("A document read by the transaction changed before it committed.")) {}
};

// What a backend begins for a transaction attempt and is handed back at its commit.
struct TransactionStart {
    virtual ~TransactionStart() = default;
};

class FirestoreBackend {
public:
    virtual ~FirestoreBackend() = default;
    virtual App *app() const = 0;
    virtual Firestore *firestore() const = 0;
    virtual void setFirestore(Firestore *f) = 0;

    virtual QCoro::Task<std::shared_ptr<const DocumentData>> getDocument(QString path) = 0;
    // The documents at `paths`, in that order, read together; permission-denied when one is refused.
    virtual QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> getDocuments(std::vector<QString> paths) = 0;
    // Permission-denied unless the rules allow this purpose for this document.
    virtual QCoro::Task<std::shared_ptr<const DocumentData>> getDocumentForService(QString path, QString purpose) = 0;
    virtual QCoro::Task<DocList> runQuery(QuerySpec spec) = 0;
    virtual QCoro::Task<qint64> count(QuerySpec spec) = 0;
    virtual QCoro::Task<double> sum(QuerySpec spec, QString field) = 0;
    // Applies the writes atomically after checking the reads and the queries' answers, all inside the
    // one write transaction; raises ConflictError when one changed. `started` is what
    // startTransaction gave the attempt.
    virtual QCoro::Task<> commit(std::vector<PendingWrite> writes, std::vector<ReadCheck> reads,
                                 std::vector<QueryCheck> queries = {}, std::shared_ptr<TransactionStart> started = {}) = 0;
    // Called as a transaction attempt begins, before its reads: a backend whose commit runs at a
    // service may start its transaction there now, alongside the attempt's reads. None by default.
    virtual std::shared_ptr<TransactionStart> startTransaction() { return {}; }

    using DocCallback = std::function<void(std::shared_ptr<const DocumentData>)>;
    using QueryCallback = std::function<void(const DocList &)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    virtual Subscription listenDocument(QString path, DocCallback onValue, ErrorCallback onError) = 0;
    virtual Subscription listenQuery(QuerySpec spec, QueryCallback onValue, ErrorCallback onError) = 0;
    // As listenQuery, each snapshot as a shared sequence; by default a copy of listenQuery's list.
    using SequenceCallback = std::function<void(std::shared_ptr<const DocSequence>)>;
    virtual Subscription listenQuerySequence(QuerySpec spec, SequenceCallback onValue, ErrorCallback onError);

    // Whether what was read survives the process and answers while the service cannot be reached.
    virtual bool persistenceEnabled() const { return true; }
};

// A random document id: 20 letters and digits.
QString newDocumentId();

// Path checks shared by the API and the backends.
bool isDocumentPath(const QString &path);
bool isCollectionPath(const QString &path);

} // namespace fb::detail
