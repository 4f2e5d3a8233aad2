/*
 * Keeps each user's documents and unsent writes in two SQLite tables, through short-lived
 * statements that throw when preparing or stepping fails. What the service answers goes through
 * keepDocument or keepQueryAnswer into put, one row per user and path; query reads a collection's
 * rows back, then filters and sorts them in memory. A local write takes two separate calls, apply
 * to change the cached documents and enqueue to store the batch. The pending flag links the
 * tables: it shields a row from service answers until dequeue empties that user's queue. Methods
 * that change several rows open their own transaction, so none of them may run inside another.
 */
#include "cloud_cache.h"

#include "cloud_codec.h"

#include "../document_values.h"
#include "platform/log.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <sqlite3.h>

namespace fb::cloud {

using namespace detail;

namespace {

// The text comes from the connection, so build this before any other call on the same connection
// replaces the message.
FirebaseException cacheError(sqlite3 *db)
{
    return FirebaseException(QStringLiteral("unavailable"),
                             QStringLiteral("The offline cache failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

// One prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        // A failed prepare leaves m_stmt null, so nothing leaks although a throwing constructor
        // skips the destructor.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw cacheError(db);
    }
    // Callers such as hasQueued stop at the first row; finalizing ends the read they left open.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int i, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        // `bytes` is gone on return, so SQLITE_TRANSIENT makes SQLite take its own copy.
        // Parameters count from 1, while the columns read below count from 0.
        sqlite3_bind_text(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, const std::optional<std::string> &text)
    {
        // No value is bound as SQL NULL, which marks a document known to be missing; an empty
        // string stays a text and is not the same thing.
        if (text)
            sqlite3_bind_text(m_stmt, i, text->data(), int(text->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    Statement &bind(int i, qint64 n)
    {
        sqlite3_bind_int64(m_stmt, i, n);
        return *this;
    }
    // True while there is a row.
    bool step()
    {
        // An INSERT, UPDATE or DELETE runs to its end in one step and returns false. Any result
        // other than a row or the end, such as a lock that outlasts the busy timeout, throws.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw cacheError(m_db);
        return false;
    }
    qint64 integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
    bool isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    std::string text(int i) const
    {
        // The text is fetched before its length because sqlite3_column_bytes then counts the UTF-8
        // form just produced. NULL reads as an empty string, so use isNull where the difference
        // matters.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, i))) : std::string();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

QString collectionOf(const QString &path) { return path.section(QLatin1Char('/'), 0, -2); }

// `first` is the column holding data, and version and pending must follow it directly: document()
// passes 0, while query() passes 1 because its column 0 is the path.
std::shared_ptr<const DocumentData> cachedDocument(const QString &path, const Statement &row, int first)
{
    auto doc = std::make_shared<DocumentData>();
    doc->path = path;
    doc->id = path.section(QLatin1Char('/'), -1);
    doc->exists = !row.isNull(first);
    if (doc->exists)
        doc->encoded = row.text(first);
    doc->version = doc->exists ? row.integer(first + 1) : 0;
    doc->hasPendingWrites = row.integer(first + 2) != 0;
    doc->fromCache = true;
    return doc;
}

// The layout of the tables; an older file is emptied (see the constructor).
constexpr int kSchemaVersion = 1;

// The kind is stored as its number, so renumbering PendingWrite::Kind would change the meaning of
// batches already queued on disk.
Value writeToJson(const PendingWrite &w)
{
    return Value{{"kind", int(w.kind)}, {"path", w.path.toStdString()}, {"data", w.data}};
}

PendingWrite writeFromJson(const Value &v)
{
    PendingWrite w;
    w.kind = PendingWrite::Kind(v.at("kind").get<int>());
    w.path = QString::fromStdString(v.at("path").get<std::string>());
    w.data = v.at("data");
    return w;
}

} // namespace

// All filters must hold: the first that fails ends the check, and a query without filters matches
// everything. A document lacking the field fails whatever the operator, even a less-than.
bool matchesFilters(const Value &fields, const QuerySpec &spec)
{
    for (const Filter &f : spec.filters) {
        const Value *v = findField(fields, splitFieldPath(f.field));
        if (!v || typeRank(*v) != typeRank(f.value)) // filters match values of their own kind only
            return false;
        const int c = compareValues(*v, f.value);
        // Starts false so that an operator outside the five cases rejects the document.
        bool ok = false;
        switch (f.op) {
        case Op::isEqualTo: ok = c == 0; break;
        case Op::isGreaterThan: ok = c > 0; break;
        case Op::isGreaterThanOrEqualTo: ok = c >= 0; break;
        case Op::isLessThan: ok = c < 0; break;
        case Op::isLessThanOrEqualTo: ok = c <= 0; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

CloudCache::CloudCache(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Comes before the open: with SQLITE_OPEN_CREATE, SQLite would make a missing file itself,
    // with its own default permissions.
    private_files::createFile(file);
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use this object
    // at the same time.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the reason and has to be
        // closed; it is null only when there was no memory for one. The reason is copied first
        // because closing frees it.
        const QString reason = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw FirebaseException(QStringLiteral("unavailable"),
                                QStringLiteral("Cannot open the offline cache %1: %2").arg(file, reason));
    }
    try {
        sqlite3_busy_timeout(m_db, 5000);
        // With a write-ahead log, synchronous=NORMAL may lose the last commits on a power cut but
        // does not corrupt the file.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        qint64 found = 0;
        {
            // A new file reports 0 and so also takes the upgrade branch, where it finds no tables
            // to drop. The inner block finalizes the statement before the tables change, since
            // SQLite refuses to drop a table while a read is open.
            Statement version(m_db, "PRAGMA user_version");
            found = version.step() ? version.integer(0) : 0;
        }
        if (found < kSchemaVersion) {
            // A file of before the user column: its writes have no known author, so none may go
            // with whoever signs in, and its documents none may read.
            bool hadWrites = false;
            {
                // The table is looked up first because preparing a SELECT on a table that does not
                // exist fails.
                Statement any(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'queued_writes'");
                if (any.step()) {
                    Statement rows(m_db, "SELECT 1 FROM queued_writes LIMIT 1");
                    hadWrites = rows.step();
                }
            }
            if (hadWrites)
                logLine(QStringLiteral("⚠️ Firestore: writes made offline by an earlier version were dropped: "
                                       "their user is not known"));
            exec("DROP TABLE IF EXISTS documents");
            exec("DROP TABLE IF EXISTS queued_writes");
        }
        // One user's documents and writes are theirs alone: each row names the user whose read or
        // write brought it in. `data` null: known to be missing. `pending`: changed here, not yet confirmed.
        exec("CREATE TABLE IF NOT EXISTS documents (uid TEXT NOT NULL, path TEXT NOT NULL, collection TEXT NOT NULL,"
             " data TEXT, version INTEGER NOT NULL, pending INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (uid, path))");
        exec("CREATE INDEX IF NOT EXISTS documents_by_collection ON documents (uid, collection)");
        // AUTOINCREMENT never hands out a number again, even after its row is deleted, so
        // ascending seq is the order of queueing.
        exec("CREATE TABLE IF NOT EXISTS queued_writes (seq INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL,"
             " writes TEXT NOT NULL)");
        exec("CREATE INDEX IF NOT EXISTS queued_writes_by_user ON queued_writes (uid, seq)");
        // Written last, so a start cut short before this is taken as old again next time. The
        // literal 1 must move with kSchemaVersion: with the constant at 2 and this at 1, each
        // start would empty the cache.
        if (found < kSchemaVersion)
            exec("PRAGMA user_version = 1");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

CloudCache::~CloudCache() { sqlite3_close(m_db); }

void CloudCache::exec(const char *sql) const
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw cacheError(m_db);
}

// Inserts the row or overwrites the one with the same user and path. The collection is not updated
// on conflict because it derives from the path, which is part of the key.
void CloudCache::put(const QString &uid, const QString &path, const std::optional<std::string> &encoded, qint64 version,
                     bool pending)
{
    Statement s(m_db, "INSERT INTO documents (uid, path, collection, data, version, pending) VALUES (?6, ?1, ?2, ?3, ?4, ?5)"
                      " ON CONFLICT (uid, path) DO UPDATE SET data = ?3, version = ?4, pending = ?5");
    s.bind(1, path).bind(2, collectionOf(path)).bind(3, encoded).bind(4, version).bind(5, qint64(pending)).bind(6, uid);
    s.step();
}

void CloudCache::forget(const QString &uid, const QString &path)
{
    Statement s(m_db, "DELETE FROM documents WHERE uid = ?1 AND path = ?2");
    s.bind(1, uid).bind(2, path).step();
}

bool CloudCache::isPending(const QString &uid, const QString &path) const
{
    Statement s(m_db, "SELECT pending FROM documents WHERE uid = ?1 AND path = ?2");
    s.bind(1, uid).bind(2, path);
    return s.step() && s.integer(0) != 0;
}

bool CloudCache::keeps(const QString &path) { return !path.startsWith(QLatin1String("app_config/")); }

// An answer that arrives while the user's own change is pending is dropped, not merged; otherwise
// the change would seem to vanish until it was sent. A missing document is stored too, with null
// data.
void CloudCache::keepDocument(const QString &uid, const DocumentData &doc)
{
    if (!keeps(doc.path) || isPending(uid, doc.path))
        return;
    put(uid, doc.path, doc.exists ? std::optional<std::string>(doc.encoded) : std::nullopt, doc.version, false);
}

void CloudCache::keepQueryAnswer(const QString &uid, const QuerySpec &spec, const DocList &docs)
{
    exec("BEGIN");
    try {
        // With a limit of 10, a cached match absent from the answer may simply be the eleventh, so
        // absence proves nothing and no row is removed.
        if (!spec.limit) {
            std::set<QString> answered;
            for (const auto &d : docs)
                answered.insert(d->path);
            // The same query runs over the cache to find rows that should have been answered. It
            // returns a finished list, so deleting rows in the loop disturbs no open read. Pending
            // rows stay, as the service may not know of them yet.
            for (const auto &cached : query(uid, spec))
                if (!answered.count(cached->path) && !cached->hasPendingWrites)
                    forget(uid, cached->path);
        }
        for (const auto &d : docs)
            keepDocument(uid, *d);
        exec("COMMIT");
    } catch (...) {
        // Calls SQLite directly because exec would throw if the rollback failed and hide the first
        // error.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Null means nothing is known about the document; a result with exists false means it is known to
// be missing.
std::shared_ptr<const DocumentData> CloudCache::document(const QString &uid, const QString &path) const
{
    Statement s(m_db, "SELECT data, version, pending FROM documents WHERE uid = ?1 AND path = ?2");
    s.bind(1, uid).bind(2, path);
    if (!s.step())
        return nullptr;
    return cachedDocument(path, s, 0);
}

// Known missing documents are left out in SQL, but filters need the decoded fields and run here.
// value() is called even without filters, so a damaged entry is dropped before orderResult sees
// it. An empty list may just mean that nothing was cached.
DocList CloudCache::query(const QString &uid, const QuerySpec &spec) const
{
    Statement s(m_db, "SELECT path, data, version, pending FROM documents WHERE uid = ?1 AND collection = ?2"
                      " AND data IS NOT NULL");
    s.bind(1, uid).bind(2, spec.collection);
    DocList docs;
    while (s.step()) {
        auto doc = cachedDocument(QString::fromStdString(s.text(0)), s, 1);
        try {
            if (matchesFilters(doc->value(), spec))
                docs.push_back(std::move(doc));
        } catch (const FirebaseException &) {
            // A damaged entry is no answer: it is left out.
        }
    }
    orderResult(docs, spec);
    docs.fromCache = true;
    return docs;
}

// Each write reads the row the previous one left, in the same transaction. For an uncached path, a
// Set followed by an update in one batch works: the Set stores version 1, and the update finds it
// and stores version 2.
void CloudCache::apply(const QString &uid, const std::vector<PendingWrite> &writes, bool pending)
{
    exec("BEGIN");
    try {
        for (const PendingWrite &w : writes) {
            if (!keeps(w.path))
                continue;
            const std::shared_ptr<const DocumentData> cached = document(uid, w.path);
            const qint64 version = cached ? cached->version + 1 : 1;
            if (w.kind == PendingWrite::Delete) {
                // A row with null data is kept instead of removing it, so later reads say missing,
                // not unknown.
                put(uid, w.path, std::nullopt, 0, pending);
                continue;
            }
            // A change of fields the cache does not hold cannot be known here.
            if (!cached && w.kind != PendingWrite::Set) {
                forget(uid, w.path);
                continue;
            }
            // Null when there is nothing to build on. Otherwise it points into `cached`, which
            // must live until applyWrite is done.
            const Value *stored = cached && cached->exists ? &cached->value() : nullptr;
            try {
                put(uid, w.path, applyWrite(stored, w).dump(), version, pending);
            } catch (const FirebaseException &) {
                // The service decides (an update of a missing document): until it does, unknown.
                forget(uid, w.path);
            }
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The whole batch becomes one row, so its writes keep their order and leave the queue together.
void CloudCache::enqueue(const QString &uid, const std::vector<PendingWrite> &writes)
{
    Value list = Value::array();
    for (const PendingWrite &w : writes)
        list.push_back(writeToJson(w));
    Statement s(m_db, "INSERT INTO queued_writes (uid, writes) VALUES (?1, ?2)");
    s.bind(1, uid).bind(2, std::optional<std::string>(list.dump())).step();
}

// Only reads: the batch is offered again on each call until dequeue is given its seq.
std::optional<CloudCache::Queued> CloudCache::firstQueued(const QString &uid) const
{
    Statement s(m_db, "SELECT seq, writes FROM queued_writes WHERE uid = ?1 ORDER BY seq LIMIT 1");
    s.bind(1, uid);
    if (!s.step())
        return std::nullopt;
    Queued q;
    q.seq = s.integer(0);
    q.uid = uid;
    for (const Value &w : Value::parse(s.text(1)))
        q.writes.push_back(writeFromJson(w));
    return q;
}

void CloudCache::dequeue(const QString &uid, qint64 seq)
{
    exec("BEGIN");
    try {
        Statement s(m_db, "DELETE FROM queued_writes WHERE uid = ?1 AND seq = ?2");
        s.bind(1, uid).bind(2, seq).step();
        // The flag does not say which batch set it, so it is cleared only when no batch is left.
        // With two queued, the first to leave changes no document, and the second clears them all.
        if (!hasQueued(uid)) {
            Statement settled(m_db, "UPDATE documents SET pending = 0 WHERE uid = ?1");
            settled.bind(1, uid).step();
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool CloudCache::hasQueued(const QString &uid) const
{
    Statement s(m_db, "SELECT 1 FROM queued_writes WHERE uid = ?1 LIMIT 1");
    s.bind(1, uid);
    return s.step();
}

bool CloudCache::hasQueuedForAnyone() const
{
    Statement s(m_db, "SELECT 1 FROM queued_writes LIMIT 1");
    return s.step();
}

// Counts batches, not single writes: two batches of three writes return 2. The count is taken
// before the delete, in the same transaction.
int CloudCache::dropUser(const QString &uid)
{
    int dropped = 0;
    exec("BEGIN");
    try {
        Statement count(m_db, "SELECT count(*) FROM queued_writes WHERE uid = ?1");
        count.bind(1, uid);
        dropped = count.step() ? int(count.integer(0)) : 0;
        Statement writes(m_db, "DELETE FROM queued_writes WHERE uid = ?1");
        writes.bind(1, uid).step();
        Statement docs(m_db, "DELETE FROM documents WHERE uid = ?1");
        docs.bind(1, uid).step();
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return dropped;
}

} // namespace fb::cloud
