#include "cloud_cache.h"

#include "cloud_codec.h"

#include "../document_values.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <sqlite3.h>

namespace fb::cloud {

using namespace detail;

namespace {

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
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw cacheError(db);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int i, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, const std::optional<std::string> &text)
    {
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
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, i))) : std::string();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

QString collectionOf(const QString &path) { return path.section(QLatin1Char('/'), 0, -2); }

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

bool matchesFilters(const Value &fields, const QuerySpec &spec)
{
    for (const Filter &f : spec.filters) {
        const Value *v = findField(fields, splitFieldPath(f.field));
        if (!v || typeRank(*v) != typeRank(f.value)) // filters match values of their own kind only
            return false;
        const int c = compareValues(*v, f.value);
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
    private_files::createFile(file);
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString reason = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw FirebaseException(QStringLiteral("unavailable"),
                                QStringLiteral("Cannot open the offline cache %1: %2").arg(file, reason));
    }
    try {
        sqlite3_busy_timeout(m_db, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        // `data` null: known to be missing. `pending`: changed here, not yet confirmed.
        exec("CREATE TABLE IF NOT EXISTS documents (path TEXT PRIMARY KEY, collection TEXT NOT NULL, data TEXT,"
             " version INTEGER NOT NULL, pending INTEGER NOT NULL DEFAULT 0)");
        exec("CREATE INDEX IF NOT EXISTS documents_by_collection ON documents (collection)");
        exec("CREATE TABLE IF NOT EXISTS queued_writes (seq INTEGER PRIMARY KEY AUTOINCREMENT, writes TEXT NOT NULL)");
    } catch (...) {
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

void CloudCache::put(const QString &path, const std::optional<std::string> &encoded, qint64 version, bool pending)
{
    Statement s(m_db, "INSERT INTO documents (path, collection, data, version, pending) VALUES (?1, ?2, ?3, ?4, ?5)"
                      " ON CONFLICT (path) DO UPDATE SET data = ?3, version = ?4, pending = ?5");
    s.bind(1, path).bind(2, collectionOf(path)).bind(3, encoded).bind(4, version).bind(5, qint64(pending));
    s.step();
}

void CloudCache::forget(const QString &path)
{
    Statement s(m_db, "DELETE FROM documents WHERE path = ?1");
    s.bind(1, path).step();
}

bool CloudCache::isPending(const QString &path) const
{
    Statement s(m_db, "SELECT pending FROM documents WHERE path = ?1");
    s.bind(1, path);
    return s.step() && s.integer(0) != 0;
}

bool CloudCache::keeps(const QString &path) { return !path.startsWith(QLatin1String("app_config/")); }

void CloudCache::keepDocument(const DocumentData &doc)
{
    if (!keeps(doc.path) || isPending(doc.path))
        return;
    put(doc.path, doc.exists ? std::optional<std::string>(doc.encoded) : std::nullopt, doc.version, false);
}

void CloudCache::keepQueryAnswer(const QuerySpec &spec, const DocList &docs)
{
    exec("BEGIN");
    try {
        if (!spec.limit) {
            std::set<QString> answered;
            for (const auto &d : docs)
                answered.insert(d->path);
            for (const auto &cached : query(spec))
                if (!answered.count(cached->path) && !cached->hasPendingWrites)
                    forget(cached->path);
        }
        for (const auto &d : docs)
            keepDocument(*d);
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::shared_ptr<const DocumentData> CloudCache::document(const QString &path) const
{
    Statement s(m_db, "SELECT data, version, pending FROM documents WHERE path = ?1");
    s.bind(1, path);
    if (!s.step())
        return nullptr;
    return cachedDocument(path, s, 0);
}

DocList CloudCache::query(const QuerySpec &spec) const
{
    Statement s(m_db, "SELECT path, data, version, pending FROM documents WHERE collection = ?1 AND data IS NOT NULL");
    s.bind(1, spec.collection);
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

void CloudCache::apply(const std::vector<PendingWrite> &writes, bool pending)
{
    exec("BEGIN");
    try {
        for (const PendingWrite &w : writes) {
            if (!keeps(w.path))
                continue;
            const std::shared_ptr<const DocumentData> cached = document(w.path);
            const qint64 version = cached ? cached->version + 1 : 1;
            if (w.kind == PendingWrite::Delete) {
                put(w.path, std::nullopt, 0, pending);
                continue;
            }
            // A change of fields the cache does not hold cannot be known here.
            if (!cached && w.kind != PendingWrite::Set) {
                forget(w.path);
                continue;
            }
            const Value *stored = cached && cached->exists ? &cached->value() : nullptr;
            try {
                put(w.path, applyWrite(stored, w).dump(), version, pending);
            } catch (const FirebaseException &) {
                // The service decides (an update of a missing document): until it does, unknown.
                forget(w.path);
            }
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void CloudCache::enqueue(const std::vector<PendingWrite> &writes)
{
    Value list = Value::array();
    for (const PendingWrite &w : writes)
        list.push_back(writeToJson(w));
    Statement s(m_db, "INSERT INTO queued_writes (writes) VALUES (?1)");
    s.bind(1, std::optional<std::string>(list.dump())).step();
}

std::optional<CloudCache::Queued> CloudCache::firstQueued() const
{
    Statement s(m_db, "SELECT seq, writes FROM queued_writes ORDER BY seq LIMIT 1");
    if (!s.step())
        return std::nullopt;
    Queued q;
    q.seq = s.integer(0);
    for (const Value &w : Value::parse(s.text(1)))
        q.writes.push_back(writeFromJson(w));
    return q;
}

void CloudCache::dequeue(qint64 seq)
{
    exec("BEGIN");
    try {
        Statement s(m_db, "DELETE FROM queued_writes WHERE seq = ?1");
        s.bind(1, seq).step();
        if (!hasQueued())
            exec("UPDATE documents SET pending = 0");
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool CloudCache::hasQueued() const
{
    Statement s(m_db, "SELECT 1 FROM queued_writes LIMIT 1");
    return s.step();
}

} // namespace fb::cloud
