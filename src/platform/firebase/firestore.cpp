/*
 * Turns application calls on references, queries, batches and transactions into checked requests
 * to a FirestoreBackend, and wraps its answers as snapshots. References and queries are small
 * values sharing one backend pointer. Arguments are mostly checked when a method is called, then a
 * free coroutine owning copies of its inputs does the awaiting, so the calling object may go away.
 * Writes pass through makeWrite and then a backend commit, and each successful commit raises a
 * process-wide counter. A transaction records the versions it read and hands them over with its
 * queued writes, and a conflict runs the whole attempt again.
 */
#include "firestore.h"
#include "batched_read.h"

#include "document_values.h"
#include "firestore_backend.h"
#include "read_refusal.h"
#include "../async/event_loop.h"
#include "cloud/cloud_store.h"
#include "local/local_store.h"
#include "store_opening.h"
#include "unopened_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

namespace fb {

using namespace detail;

// ---- errors and special values

FirebaseException::FirebaseException(QString code, QString message, QString plugin)
    : Exception(message, QStringLiteral("[%1/%2] %3").arg(plugin, code, message).toStdString()),
      m_plugin(std::move(plugin)), m_code(std::move(code))
{
}

// Builds the same text the constructor gave the base class, e.g. "[cloud_firestore/not-found] Some
// requested document was not found." The three-argument arg() substitutes in one pass, so a "%1"
// inside a message stays as it is.
QString FirebaseException::toString() const
{
    return QStringLiteral("[%1/%2] %3").arg(m_plugin, m_code, message());
}

FirebaseException FirebaseException::permissionDenied()
{
    return FirebaseException(QStringLiteral("permission-denied"),
                             QStringLiteral("The caller does not have permission to execute the specified operation."));
}

FirebaseException FirebaseException::notFound()
{
    return FirebaseException(QStringLiteral("not-found"), QStringLiteral("Some requested document was not found."));
}

FirebaseException FirebaseException::invalidArgument(const QString &message)
{
    return FirebaseException(QStringLiteral("invalid-argument"), message);
}

namespace {
// A map whose single key is this one stands for a special value. The leading control character
// keeps ordinary field names from matching it.
const char *const kFieldValueKey = "\x01fieldValue";
}

// The result is a nested map, marker key to {"increment": by}. This overload keeps the amount an
// integer, while the double one keeps it floating.
Value FieldValue::increment(qint64 by)
{
    return Value{{kFieldValueKey, {{"increment", by}}}};
}

Value FieldValue::increment(double by)
{
    // Infinity and NaN are refused here, before the amount is buried inside a marker.
    if (!std::isfinite(by))
        throw FirebaseException::invalidArgument(QStringLiteral("Numbers must be finite."));
    return Value{{kFieldValueKey, {{"increment", by}}}};
}

Value FieldValue::deleteField()
{
    return Value{{kFieldValueKey, "delete"}};
}

// The size check matters: a map holding the marker key beside other keys counts as ordinary data.
bool FieldValue::isFieldValue(const Value &v)
{
    return v.is_object() && v.size() == 1 && v.contains(kFieldValueKey);
}

// ---- paths

namespace detail {

// Draws 20 characters from the 62 in the alphabet, about 7e35 possible ids. Uniqueness rests on
// that chance alone, as no lookup is made.
QString newDocumentId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    auto *rng = QRandomGenerator::system();
    // bounded(62) gives 0 to 61, exactly the letters and digits. The bound must follow any change
    // to the alphabet, or the terminating zero could be picked.
    for (int i = 0; i < 20; ++i)
        id.append(QLatin1Char(alphabet[rng->bounded(62)]));
    return id;
}

// Splitting keeps empty parts, so a leading, trailing or doubled slash shows up here as an empty
// segment. An empty path splits into one empty part and fails too.
static bool segmentsValid(const QStringList &parts)
{
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    return true;
}

// Collections and documents alternate along a path, so parity decides: "users/u1" has 2 parts and
// names a document, "users/u1/items" has 3 and names a collection.
bool isDocumentPath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.size() % 2 == 0 && segmentsValid(parts);
}

bool isCollectionPath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.size() % 2 == 1 && segmentsValid(parts);
}

} // namespace detail

namespace {

void requireDocumentPath(const QString &path)
{
    if (!isDocumentPath(path))
        throw FirebaseException::invalidArgument(QStringLiteral("\"%1\" is not a valid document path.").arg(path));
}

void requireCollectionPath(const QString &path)
{
    if (!isCollectionPath(path))
        throw FirebaseException::invalidArgument(QStringLiteral("\"%1\" is not a valid collection path.").arg(path));
}

void requireFieldName(const QString &field)
{
    // The split result is dropped; the call is made only for the failure it may raise on a
    // malformed path.
    splitFieldPath(field);
    if (field.contains(QLatin1Char('"')))
        throw FirebaseException::invalidArgument(QStringLiteral("Invalid field path \"%1\".").arg(field));
}

QString lastSegment(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

// ---- snapshots

DocumentSnapshot::DocumentSnapshot() : m_doc(std::make_shared<DocumentData>()) {}

DocumentSnapshot::DocumentSnapshot(std::shared_ptr<FirestoreBackend> backend, std::shared_ptr<const DocumentData> doc)
    : m_backend(std::move(backend)), m_doc(std::move(doc))
{
}

// Holds either a ready list, with backend and sequence null, or a sequence whose list is filled in
// later by docs(). Copies of a snapshot point to the same Shared, so a list built through one copy
// serves the others. Nothing locks it, so copies belong on one thread.
struct QuerySnapshot::Shared {
    std::shared_ptr<FirestoreBackend> backend;
    std::shared_ptr<const DocSequence> sequence;
    std::optional<std::vector<DocumentSnapshot>> docs;
};

QuerySnapshot::QuerySnapshot(std::vector<DocumentSnapshot> docs, SnapshotMetadata metadata)
    : m_shared(std::make_shared<Shared>(Shared{nullptr, nullptr, std::move(docs)})), m_metadata(metadata)
{
}

QuerySnapshot::QuerySnapshot(std::shared_ptr<FirestoreBackend> backend, std::shared_ptr<const DocSequence> docs)
    : m_metadata{docs->fromCache, docs->hasPendingWrites}
{
    // Assigned in the body and not in the initializer list because m_shared is declared before
    // m_metadata: moving docs there would empty the pointer before its two flags were read.
    m_shared = std::make_shared<Shared>(Shared{std::move(backend), std::move(docs), std::nullopt});
}

// Builds the list once and keeps it in the shared state. The returned reference stays valid while
// any copy of this snapshot lives.
const std::vector<DocumentSnapshot> &QuerySnapshot::docs() const
{
    // A default-constructed snapshot has no shared state, so it hands out this empty list, which
    // outlives every caller.
    static const std::vector<DocumentSnapshot> none;
    if (!m_shared)
        return none;
    if (!m_shared->docs) {
        std::vector<DocumentSnapshot> out;
        const size_t n = m_shared->sequence->size();
        out.reserve(n);
        for (size_t i = 0; i < n; ++i)
            out.emplace_back(m_shared->backend, m_shared->sequence->at(i));
        m_shared->docs = std::move(out);
    }
    return *m_shared->docs;
}

// Asks the sequence when no list exists yet, so that counting does not build one.
int QuerySnapshot::size() const
{
    if (!m_shared)
        return 0;
    return int(m_shared->docs ? m_shared->docs->size() : m_shared->sequence->size());
}

// The caller keeps i between 0 and size() - 1; it is not checked here. A default-constructed
// snapshot therefore has no valid index. Without a list, a single DocumentSnapshot is made for the
// call and not kept.
DocumentSnapshot QuerySnapshot::at(int i) const
{
    if (m_shared->docs)
        return (*m_shared->docs)[size_t(i)];
    return DocumentSnapshot(m_shared->backend, m_shared->sequence->at(size_t(i)));
}

detail::DocListSequence::DocListSequence(DocList docs) : m_docs(std::move(docs))
{
    // Read from the member, since the parameter has already been moved from.
    fromCache = m_docs.fromCache;
    // One document with unconfirmed writes marks the whole result as pending.
    for (const auto &d : m_docs)
        hasPendingWrites = hasPendingWrites || d->hasPendingWrites;
}

// Adapts a backend's plain listenQuery to the sequence form: each delivered list is copied into a
// DocListSequence of its own, so a snapshot keeps its documents after the callback returns.
Subscription detail::FirestoreBackend::listenQuerySequence(QuerySpec spec, SequenceCallback onValue, ErrorCallback onError)
{
    return listenQuery(
        std::move(spec), [onValue](const DocList &docs) { onValue(std::make_shared<DocListSequence>(docs)); },
        std::move(onError));
}

QString DocumentSnapshot::id() const { return m_doc->id; }
// For a default-constructed snapshot the backend is null, so the reference it gives answers false
// to isValid().
DocumentReference DocumentSnapshot::reference() const { return DocumentReference(m_backend, m_doc->path); }
bool DocumentSnapshot::exists() const { return m_doc->exists; }
const Value &DocumentSnapshot::data() const { return m_doc->value(); }

// Returns a copy. A stored null and a missing field both come back as null; contains() tells them
// apart.
Value DocumentSnapshot::get(const QString &field) const
{
    const Value *v = findField(data(), splitFieldPath(field));
    return v ? *v : Value();
}

bool DocumentSnapshot::contains(const QString &field) const
{
    return findField(data(), splitFieldPath(field)) != nullptr;
}

SnapshotMetadata DocumentSnapshot::metadata() const { return {m_doc->fromCache, m_doc->hasPendingWrites}; }

// ---- queries

namespace {

// One hook for the whole process, created empty on first use. Living inside a function, it is
// ready whatever the order in which other statics are set up.
ReadRefusal &readRefusal()
{
    static ReadRefusal refusal;
    return refusal;
}

// The test hook's refusal of a read of `collection`, if any.
std::exception_ptr refusalOf(const QString &collection)
{
    // An empty hook gives a null pointer, which callers take as leave to go on.
    return readRefusal() ? readRefusal()(collection) : nullptr;
}

// Drops the last segment: "users/u1/items/i1" gives "users/u1/items".
QString collectionOf(const QString &documentPath) { return documentPath.section(QLatin1Char('/'), 0, -2); }

// Takes its arguments by value because they must live in the coroutine's frame across the await;
// references could dangle once the Query is gone.
QCoro::Task<QuerySnapshot> runGet(std::shared_ptr<FirestoreBackend> backend, QuerySpec spec)
{
    // Must come before the spec is moved into runQuery. As this is a coroutine, the exception
    // reaches the caller on awaiting the task, not at the call.
    if (std::exception_ptr refused = refusalOf(spec.collection))
        std::rethrow_exception(refused);
    // The task is named before it is awaited, as elsewhere here. Folding both lines into one would
    // put a temporary in the co_await expression, which the note in the header warns against.
    QCoro::Task<DocList> task = backend->runQuery(std::move(spec));
    DocList docs = co_await std::move(task);
    co_return QuerySnapshot(backend, std::make_shared<DocListSequence>(std::move(docs)));
}

QCoro::Task<qint64> runCount(std::shared_ptr<FirestoreBackend> backend, QuerySpec spec)
{
    QCoro::Task<qint64> task = backend->count(std::move(spec));
    qint64 n = co_await std::move(task);
    co_return n;
}

QCoro::Task<double> runSum(std::shared_ptr<FirestoreBackend> backend, QuerySpec spec, QString field)
{
    QCoro::Task<double> task = backend->sum(std::move(spec), std::move(field));
    double total = co_await std::move(task);
    co_return total;
}

} // namespace

Query::Query(std::shared_ptr<FirestoreBackend> backend, std::shared_ptr<const QuerySpec> spec)
    : m_backend(std::move(backend)), m_spec(std::move(spec))
{
}

// Returns a new query and leaves this one as it was. Bad arguments throw at the call, before any
// task exists.
Query Query::where(const QString &field, Op op, Value value) const
{
    requireFieldName(field);
    // Lists and maps are refused, and with them the FieldValue markers, which are maps.
    if (!(value.is_null() || value.is_boolean() || value.is_number() || value.is_string()))
        throw FirebaseException::invalidArgument(QStringLiteral("A filter compares with a null, a boolean, a number or a text."));
    if (value.is_null() && op != Op::isEqualTo)
        throw FirebaseException::invalidArgument(QStringLiteral("Only equality filters may compare with null."));
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw FirebaseException::invalidArgument(QStringLiteral("Numbers must be finite."));
    // The spec is shared between copies of a query and counts as immutable, so each builder step
    // changes a fresh copy.
    auto spec = std::make_shared<QuerySpec>(*m_spec);
    spec->filters.push_back(Filter{field, op, std::move(value)});
    return Query(m_backend, spec);
}

Query Query::orderBy(const QString &field, bool descending) const
{
    requireFieldName(field);
    // A second order is an error, whereas a second limit() replaces the first: limit(10).limit(3)
    // asks for 3.
    if (m_spec->orderField)
        throw FirebaseException::invalidArgument(QStringLiteral("A query takes one order."));
    auto spec = std::make_shared<QuerySpec>(*m_spec);
    spec->orderField = field;
    spec->descending = descending;
    return Query(m_backend, spec);
}

Query Query::limit(qint64 n) const
{
    if (n <= 0)
        throw FirebaseException::invalidArgument(QStringLiteral("A limit must be positive."));
    auto spec = std::make_shared<QuerySpec>(*m_spec);
    spec->limit = n;
    return Query(m_backend, spec);
}

QCoro::Task<QuerySnapshot> Query::get() const { return runGet(m_backend, *m_spec); }
QCoro::Task<qint64> Query::count() const { return runCount(m_backend, *m_spec); }

QCoro::Task<double> Query::sum(const QString &field) const
{
    requireFieldName(field);
    return runSum(m_backend, *m_spec, field);
}

// The work is in the function given to the stream. It captures its own backend and spec, so the
// stream does not depend on this Query staying alive.
Stream<QuerySnapshot> Query::snapshots() const
{
    auto backend = m_backend;
    QuerySpec spec = *m_spec;
    return Stream<QuerySnapshot>([backend, spec](std::shared_ptr<Sink<QuerySnapshot>> sink) {
        if (std::exception_ptr refused = refusalOf(spec.collection)) {
            // The refusal is posted to the event loop and not raised inside this call, so the
            // listener first gets its subscription. That one is empty because no backend listener
            // was started.
            postToLoop([sink, refused] {
                sink->error(refused);
                sink->done();
            });
            return Subscription();
        }
        return backend->listenQuerySequence(
            spec,
            [backend, sink](std::shared_ptr<const DocSequence> docs) { sink->value(QuerySnapshot(backend, std::move(docs))); },
            [sink](std::exception_ptr e) {
                // The error goes out before done(), since done() ends the stream.
                sink->error(e);
                sink->done();
            });
    });
}

Firestore *Query::firestore() const { return m_backend->firestore(); }

QString CollectionReference::id() const { return lastSegment(m_spec->collection); }
QString CollectionReference::path() const { return m_spec->collection; }

DocumentReference CollectionReference::doc() const
{
    return DocumentReference(m_backend, m_spec->collection + QLatin1Char('/') + newDocumentId());
}

// A slash would change what the path names: doc("a/b") under "users" would give "users/a/b", three
// segments and thus a collection.
DocumentReference CollectionReference::doc(const QString &id) const
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        throw FirebaseException::invalidArgument(QStringLiteral("\"%1\" is not a valid document id.").arg(id));
    return DocumentReference(m_backend, m_spec->collection + QLatin1Char('/') + id);
}

namespace {
// Completes with the reference only after the write has committed. Data that set() rejects
// surfaces when this task is awaited, because the throw happens inside the coroutine.
QCoro::Task<DocumentReference> runAdd(DocumentReference ref, Value data)
{
    QCoro::Task<> task = ref.set(std::move(data));
    co_await std::move(task);
    co_return ref;
}
} // namespace

QCoro::Task<DocumentReference> CollectionReference::add(Value data) const
{
    return runAdd(doc(), std::move(data));
}

// ---- documents

namespace {

QCoro::Task<DocumentSnapshot> runDocGet(std::shared_ptr<FirestoreBackend> backend, QString path)
{
    // The hook judges by collection, so the document's own id is cut off first.
    if (std::exception_ptr refused = refusalOf(collectionOf(path)))
        std::rethrow_exception(refused);
    QCoro::Task<std::shared_ptr<const DocumentData>> task = backend->getDocument(path);
    std::shared_ptr<const DocumentData> doc = co_await std::move(task);
    doc->value(); // a malformed stored value fails the read itself
    co_return DocumentSnapshot(backend, doc);
}

// Names the purpose to the backend so that it can judge the read by it. The read refusal hook is
// not asked here.
QCoro::Task<DocumentSnapshot> runServiceGet(std::shared_ptr<FirestoreBackend> backend, QString path, QString purpose)
{
    QCoro::Task<std::shared_ptr<const DocumentData>> task = backend->getDocumentForService(path, purpose);
    std::shared_ptr<const DocumentData> doc = co_await std::move(task);
    doc->value();
    co_return DocumentSnapshot(backend, doc);
}

// Counts commits, not documents: a batch of ten writes adds 1. Transactions add theirs in
// runTransactionCore.
quint64 g_committedWrites = 0;

QCoro::Task<> runCommit(std::shared_ptr<FirestoreBackend> backend, std::vector<PendingWrite> writes)
{
    // The empty list of read checks means this commit depends on no earlier read.
    QCoro::Task<> task = backend->commit(std::move(writes), std::vector<ReadCheck>());
    co_await std::move(task);
    // Reached only when the await did not throw, so failed commits are not counted.
    ++g_committedWrites;
}

// Common gate for writes from references, batches and transactions. It throws before the caller's
// push_back runs, so a rejected write leaves the queue unchanged.
PendingWrite makeWrite(PendingWrite::Kind kind, const DocumentReference &ref, Value data)
{
    if (!ref.isValid())
        throw FirebaseException::invalidArgument(QStringLiteral("The document reference is empty."));
    // Checked before the data is moved into the write. The kind goes along because a delete brings
    // a null value where the others bring fields.
    checkWriteData(data, kind);
    return PendingWrite{kind, ref.path(), std::move(data)};
}

} // namespace

DocumentReference::DocumentReference(std::shared_ptr<FirestoreBackend> backend, QString path)
    : m_backend(std::move(backend)), m_path(std::move(path))
{
}

QString DocumentReference::id() const { return lastSegment(m_path); }
QString DocumentReference::path() const { return m_path; }

// The new spec holds only the collection, so the parent starts without filters, order or limit.
CollectionReference DocumentReference::parent() const
{
    auto spec = std::make_shared<QuerySpec>();
    spec->collection = m_path.section(QLatin1Char('/'), 0, -2);
    return CollectionReference(m_backend, spec);
}

// The joined path is checked, not the name alone. Under "users/u1", the name "items/i1/notes"
// passes with 5 segments and "items/i1" fails with 4.
CollectionReference DocumentReference::collection(const QString &name) const
{
    const QString path = m_path + QLatin1Char('/') + name;
    requireCollectionPath(path);
    auto spec = std::make_shared<QuerySpec>();
    spec->collection = path;
    return CollectionReference(m_backend, spec);
}

Firestore *DocumentReference::firestore() const { return m_backend ? m_backend->firestore() : nullptr; }

QCoro::Task<DocumentSnapshot> DocumentReference::get() const { return runDocGet(m_backend, m_path); }

QCoro::Task<DocumentSnapshot> DocumentReference::getForService(const QString &purpose) const
{
    return runServiceGet(m_backend, m_path, purpose);
}

// Not a coroutine itself, so an invalid reference or bad data throws at the call and not through
// the task.
QCoro::Task<> DocumentReference::set(Value data, bool merge) const
{
    std::vector<PendingWrite> writes;
    writes.push_back(makeWrite(merge ? PendingWrite::Merge : PendingWrite::Set, *this, std::move(data)));
    return runCommit(m_backend, std::move(writes));
}

QCoro::Task<> DocumentReference::update(Value fields) const
{
    std::vector<PendingWrite> writes;
    writes.push_back(makeWrite(PendingWrite::Update, *this, std::move(fields)));
    return runCommit(m_backend, std::move(writes));
}

QCoro::Task<> DocumentReference::remove() const
{
    std::vector<PendingWrite> writes;
    writes.push_back(makeWrite(PendingWrite::Delete, *this, Value()));
    return runCommit(m_backend, std::move(writes));
}

Stream<DocumentSnapshot> DocumentReference::snapshots() const
{
    auto backend = m_backend;
    QString path = m_path;
    return Stream<DocumentSnapshot>([backend, path](std::shared_ptr<Sink<DocumentSnapshot>> sink) {
        // Checked each time the stream's function runs, so a hook set after snapshots() was called
        // still counts.
        if (std::exception_ptr refused = refusalOf(collectionOf(path))) {
            postToLoop([sink, refused] {
                sink->error(refused);
                sink->done();
            });
            return Subscription();
        }
        return backend->listenDocument(
            path, [backend, sink](std::shared_ptr<const DocumentData> doc) { sink->value(DocumentSnapshot(backend, doc)); },
            [sink](std::exception_ptr e) {
                sink->error(e);
                sink->done();
            });
    });
}

// ---- batches

WriteBatch::WriteBatch(std::shared_ptr<FirestoreBackend> backend)
    : m_backend(std::move(backend)), m_writes(std::make_shared<std::vector<PendingWrite>>())
{
}

WriteBatch &WriteBatch::set(const DocumentReference &ref, Value data, bool merge)
{
    m_writes->push_back(makeWrite(merge ? PendingWrite::Merge : PendingWrite::Set, ref, std::move(data)));
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &ref, Value fields)
{
    m_writes->push_back(makeWrite(PendingWrite::Update, ref, std::move(fields)));
    return *this;
}

WriteBatch &WriteBatch::remove(const DocumentReference &ref)
{
    m_writes->push_back(makeWrite(PendingWrite::Delete, ref, Value()));
    return *this;
}

int WriteBatch::size() const { return int(m_writes->size()); }

QCoro::Task<> WriteBatch::commit()
{
    // Thrown at the call, before any task is made.
    if (m_committed)
        throw FirebaseException(QStringLiteral("failed-precondition"), QStringLiteral("A write batch can only be committed once."));
    // Set before the commit starts, so a batch whose commit failed cannot be sent again either.
    // The writes are moved out below, after which size() is 0.
    m_committed = true;
    return runCommit(m_backend, std::move(*m_writes));
}

// ---- transactions

struct Transaction::State {
    std::shared_ptr<FirestoreBackend> backend;
    // One entry per document read, with the version seen; the commit compares against these.
    std::vector<ReadCheck> reads;
    std::vector<QueryCheck> queries;
    // Queued until the commit. Once this is non-empty, both get() overloads refuse to read.
    std::vector<PendingWrite> writes;
    Firestore::TransactionPause pause;
};

Transaction::Transaction(std::shared_ptr<FirestoreBackend> backend) : m_state(std::make_unique<State>())
{
    m_state->backend = std::move(backend);
}

// Defined here because State is complete only in this file, and unique_ptr needs the complete type
// to delete it.
Transaction::~Transaction() = default;

namespace {
// reads points into the Transaction's state, so the transaction must outlive this task. A handler
// should therefore await each read before it returns.
QCoro::Task<DocumentSnapshot> runTransactionGet(std::shared_ptr<FirestoreBackend> backend, QString path,
                                                std::vector<ReadCheck> *reads, Firestore::TransactionPause pause)
{
    if (pause) {
        QCoro::Task<> paused = pause(path);
        co_await std::move(paused);
    }
    QCoro::Task<std::shared_ptr<const DocumentData>> task = backend->getDocument(path);
    std::shared_ptr<const DocumentData> doc = co_await std::move(task);
    doc->value();
    // Recorded for a missing document as well, as exists is not looked at. It follows the
    // decoding, so a damaged document fails the attempt without leaving a check.
    reads->push_back(ReadCheck{path, doc->version});
    co_return DocumentSnapshot(backend, doc);
}

QCoro::Task<QuerySnapshot> runTransactionQuery(std::shared_ptr<FirestoreBackend> backend, QuerySpec spec,
                                              std::vector<QueryCheck> *queries)
{
    // Passes a copy, because the spec is needed again below to repeat the query's check at commit.
    QCoro::Task<DocList> task = backend->runQuery(spec);
    DocList docs = co_await std::move(task);
    QueryCheck check{std::move(spec), {}};
    check.answer.reserve(docs.size());
    std::vector<DocumentSnapshot> out;
    out.reserve(docs.size());
    for (auto &d : docs) {
        // The answer is kept as pairs of id and version in result order. An empty result still
        // leaves a check, with an empty answer.
        check.answer.emplace_back(d->id, d->version);
        out.emplace_back(backend, d);
    }
    queries->push_back(std::move(check));
    co_return QuerySnapshot(std::move(out));
}
} // namespace

QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference &ref)
{
    // A read goes straight to the backend, which has not been given the queued writes, so a late
    // read would not show them.
    if (!m_state->writes.empty())
        throw FirebaseException::invalidArgument(
            QStringLiteral("Transactions require all reads to be executed before all writes."));
    if (!ref.isValid())
        throw FirebaseException::invalidArgument(QStringLiteral("The document reference is empty."));
    return runTransactionGet(m_state->backend, ref.path(), &m_state->reads, m_state->pause);
}

QCoro::Task<QuerySnapshot> Transaction::get(const Query &query)
{
    if (!m_state->writes.empty())
        throw FirebaseException::invalidArgument(
            QStringLiteral("Transactions require all reads to be executed before all writes."));
    return runTransactionQuery(m_state->backend, *query.m_spec, &m_state->queries);
}

Transaction &Transaction::set(const DocumentReference &ref, Value data, bool merge)
{
    m_state->writes.push_back(makeWrite(merge ? PendingWrite::Merge : PendingWrite::Set, ref, std::move(data)));
    return *this;
}

Transaction &Transaction::update(const DocumentReference &ref, Value fields)
{
    m_state->writes.push_back(makeWrite(PendingWrite::Update, ref, std::move(fields)));
    return *this;
}

Transaction &Transaction::remove(const DocumentReference &ref)
{
    m_state->writes.push_back(makeWrite(PendingWrite::Delete, ref, Value()));
    return *this;
}

// ---- the store

Firestore::Firestore(App *app, std::shared_ptr<FirestoreBackend> backend) : m_backend(std::move(backend))
{
    Q_UNUSED(app);
    // The backend holds a plain pointer back to the store; the constructor sets it and the
    // destructor clears it.
    m_backend->setFirestore(this);
}

Firestore::~Firestore()
{
    // References, snapshots and running coroutines share the backend and may outlive the store, so
    // the backend must not keep a pointer to it.
    m_backend->setFirestore(nullptr);
}

// Looks for a store registered with the app and otherwise builds and registers one, so later calls
// for the same app get the same object.
Firestore *Firestore::instance(App *app)
{
    if (!app)
        throw FirebaseException(QStringLiteral("no-app"),
                                QStringLiteral("No Firebase App has been created - call Firebase.initializeApp()"),
                                QStringLiteral("core"));
    if (auto *existing = qobject_cast<Firestore *>(app->service("firestore")))
        return existing;
    std::shared_ptr<FirestoreBackend> backend;
    UnopenedStore::Opener opener;
    if (app->options().usesEmbeddedBackend()) {
        const QString file = QDir(app->dataDir()).absoluteFilePath(databaseFileName());
        // The opener may be kept and run long after this call, so it watches the app through a
        // QPointer and throws "unavailable" once the app is gone.
        opener = [guard = QPointer<App>(app), file](int busyWaitMs) -> std::shared_ptr<FirestoreBackend> {
            if (!guard)
                throw FirebaseException(QStringLiteral("unavailable"), QStringLiteral("The app of the local store is gone."));
            return local::LocalStore::open(guard.data(), file, busyWaitMs);
        };
    }
    try {
        // The opener exists only for the embedded store; its argument is the busy wait, 5000 ms.
        // Without one, the cloud store is opened.
        backend = opener ? opener(5000) : cloud::CloudStore::open(app);
    } catch (const FirebaseException &e) {
        // A failed opening still yields a Firestore, backed by an object that holds the error and
        // the opener, which is empty for the cloud. Exceptions of other types leave instance()
        // before anything is registered.
        backend = std::make_shared<UnopenedStore>(app, e, opener);
    }
    auto *store = new Firestore(app, std::move(backend));
    app->setService("firestore", store);
    return store;
}

App *Firestore::app() const { return m_backend->app(); }
bool Firestore::persistenceEnabled() const { return m_backend->persistenceEnabled(); }
quint64 Firestore::committedWrites() { return g_committedWrites; }

void Firestore::setServiceReachable(bool reachable)
{
    // Repeated reports of the same state stop here, so the signal means a real change.
    if (reachable == m_serviceReachable)
        return;
    m_serviceReachable = reachable;
    emit serviceReachableChanged();
}

CollectionReference Firestore::collection(const QString &path)
{
    requireCollectionPath(path);
    auto spec = std::make_shared<QuerySpec>();
    spec->collection = path;
    return CollectionReference(m_backend, spec);
}

DocumentReference Firestore::doc(const QString &path)
{
    requireDocumentPath(path);
    return DocumentReference(m_backend, path);
}

WriteBatch Firestore::batch() { return WriteBatch(m_backend); }

namespace {
// Each path asked once; the answers handed back in the order, and as often, as they were asked.
QCoro::Task<std::vector<DocumentSnapshot>> runGetAll(std::shared_ptr<FirestoreBackend> backend, std::vector<QString> paths)
{
    std::vector<QString> distinct;
    QHash<QString, size_t> slot;
    for (const QString &path : paths) {
        // Runs over the whole list before anything is fetched, so one refused path fails the
        // entire call.
        if (std::exception_ptr refused = refusalOf(collectionOf(path)))
            std::rethrow_exception(refused);
        if (!slot.contains(path)) {
            // The slot is the index the path is about to take in distinct. Asking for users/a,
            // users/b, users/a fetches two documents, in slots 0 and 1, and returns slots 0, 1, 0.
            slot.insert(path, distinct.size());
            distinct.push_back(path);
        }
    }
    std::vector<std::shared_ptr<const DocumentData>> docs;
    // With nothing asked, the backend is left alone and the result is an empty list.
    if (!distinct.empty()) {
        QCoro::Task<std::vector<std::shared_ptr<const DocumentData>>> task = backend->getDocuments(distinct);
        docs = co_await std::move(task);
    }
    std::vector<DocumentSnapshot> out;
    out.reserve(paths.size());
    for (const QString &path : paths) {
        // Relies on getDocuments answering in the order of distinct, one entry per path. at()
        // throws if the answer is shorter.
        const std::shared_ptr<const DocumentData> &doc = docs.at(slot.value(path));
        doc->value(); // a malformed stored value fails the read itself
        out.emplace_back(backend, doc);
    }
    co_return out;
}
} // namespace

QCoro::Task<std::vector<DocumentSnapshot>> getAll(Firestore *store, std::vector<DocumentReference> refs)
{
    std::vector<QString> paths;
    paths.reserve(refs.size());
    for (const DocumentReference &ref : refs) {
        if (!ref.isValid())
            throw FirebaseException::invalidArgument(QStringLiteral("The document reference is empty."));
        // All paths go to this one store's backend, so a reference from another store would
        // silently read the wrong document.
        if (ref.firestore() != store)
            throw FirebaseException::invalidArgument(QStringLiteral("A document reference of another store was given."));
        paths.push_back(ref.path());
    }
    return runGetAll(store->backend(), std::move(paths));
}

// Runs the handler and commits, starting over on a conflict. The handler may run up to maxAttempts
// times, so its effects outside the transaction must bear repeating. The store must stay alive
// until the task ends, since the pause hook is read from it on each attempt.
QCoro::Task<> Firestore::runTransactionCore(std::function<QCoro::Task<>(Transaction &)> attempt)
{
    std::shared_ptr<FirestoreBackend> backend = m_backend;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int n = 1;; ++n) {
        // New for each attempt, so reads and writes of a failed attempt are dropped. It lives in
        // this frame while the handler uses it by reference.
        Transaction txn(backend);
        txn.m_state->pause = m_transactionPause;
        // Begun before the handler's first read and handed to the commit, so it spans the whole
        // attempt.
        std::shared_ptr<TransactionStart> started = backend->startTransaction();
        QCoro::Task<> body = attempt(txn);
        // An exception from the handler leaves here, outside the try below. Nothing has been
        // committed then, and there is no retry.
        co_await std::move(body);
        if (txn.m_state->pause) {
            QCoro::Task<> pause = txn.m_state->pause(QString());
            co_await std::move(pause);
        }
        bool conflict = false;
        try {
            QCoro::Task<> commit = backend->commit(std::move(txn.m_state->writes), std::move(txn.m_state->reads),
                                                   std::move(txn.m_state->queries), std::move(started));
            co_await std::move(commit);
            ++g_committedWrites;
        } catch (const ConflictError &) {
            // Only a conflict is retried; other failures of the commit go to the caller. Conflicts
            // 1 to 4 go on to the time check, and the fifth throws "aborted" even when the time is
            // up too.
            conflict = true;
            if (n >= maxAttempts)
                throw FirebaseException(QStringLiteral("aborted"),
                                        QStringLiteral("The transaction failed after %1 attempts because the documents it read kept changing.")
                                            .arg(maxAttempts));
        }
        if (!conflict)
            co_return;
        // Looked at only after a conflict, so a slow attempt that commits still succeeds, however
        // long it took. It stops a further attempt from starting once 30000 ms have passed.
        if (elapsed.elapsed() >= timeoutMs)
            throw FirebaseException(QStringLiteral("deadline-exceeded"),
                                    QStringLiteral("The transaction did not commit within %1 seconds.").arg(timeoutMs / 1000));
    }
}

namespace detail {
// Lets the header's transaction templates reach the private runTransactionCore; the class names
// this function as a friend.
QCoro::Task<> runTransactionEntry(Firestore *store, std::function<QCoro::Task<>(Transaction &)> attempt)
{
    return store->runTransactionCore(std::move(attempt));
}
} // namespace detail

// Replaces the hook for every store in the process; an empty function turns it off. Listeners
// already started keep running, as the hook is asked only when they begin.
void setReadRefusal(ReadRefusal refusal) { readRefusal() = std::move(refusal); }

} // namespace fb
