/*
 * Owns the single SQLite connection of the embedded store: it opens the file writable, falls back
 * to reading only where writing is impossible, and reports SQLite's failures as "unavailable".
 * Statements are compiled once per SQL text and lent out as handles that reset them when they go.
 * The connection is opened without SQLite's own mutex, so callers must not use it from two threads
 * at once.
 */
#include "store_file.h"

#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace fb::local {

FirebaseException storeError(sqlite3 *db, const char *what)
{
    return FirebaseException(QStringLiteral("unavailable"),
                             QStringLiteral("The local store failed to %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

void Stmt::bind(int i, const sql::Param &p)
{
    int rc;
    // SQLITE_TRANSIENT makes SQLite copy the text, so the parameter may be destroyed before the
    // statement runs.
    if (auto *s = std::get_if<std::string>(&p))
        rc = sqlite3_bind_text(m_s, i, s->data(), int(s->size()), SQLITE_TRANSIENT);
    else if (auto *n = std::get_if<qint64>(&p))
        rc = sqlite3_bind_int64(m_s, i, *n);
    else
        rc = sqlite3_bind_double(m_s, i, std::get<double>(p));
    if (rc != SQLITE_OK)
        throw storeError(m_db, "bind a value");
}

void Stmt::bindAll(const std::vector<sql::Param> &params)
{
    // SQLite counts parameters from 1, so params[0] goes to ?1.
    for (size_t i = 0; i < params.size(); ++i)
        bind(int(i) + 1, params[i]);
}

StoreFile::~StoreFile()
{
    // Statements go before the connection: sqlite3_close_v2 would otherwise keep it alive until
    // the last of them was finalized.
    for (auto &[sql, s] : m_statements)
        sqlite3_finalize(s);
    if (m_db)
        sqlite3_close_v2(m_db);
}

Stmt StoreFile::prepare(const std::string &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw storeError(m_db, "prepare a statement");
        it = m_statements.emplace(sql, s).first;
    }
    // Handles for the same SQL share one compiled statement. Let the first go before asking for it
    // again, or the two disturb each other's position and bindings.
    return Stmt(m_db, it->second);
}

void StoreFile::exec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied before it is freed.
        QString msg = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        throw FirebaseException(QStringLiteral("unavailable"), QStringLiteral("The local store failed: %1").arg(msg));
    }
}

// The result is ignored on purpose: after some errors, such as a full disk, SQLite may have rolled
// back already, and then this fails harmlessly.
void StoreFile::rollback() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }

qint64 StoreFile::dataVersion()
{
    // Commits made through this connection do not move the number, and only values read on the
    // same connection can be compared.
    Stmt s = prepare("PRAGMA data_version");
    return s.step() ? s.int64(0) : -1;
}

void StoreFile::open(const QString &file, int busyWaitMs)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        openWritable(file, busyWaitMs);
    } catch (const FirebaseException &) {
        // Read before the handle is closed. The mask reduces an extended code to its primary one:
        // SQLITE_IOERR_WRITE (778) becomes SQLITE_IOERR (10).
        const int code = m_db ? sqlite3_errcode(m_db) & 0xff : SQLITE_CANTOPEN;
        sqlite3_close_v2(m_db);
        // Cleared so that the destructor does not close the same handle again when the fallback
        // fails too.
        m_db = nullptr;
        // A folder that cannot be written (a read-only disk, or a full one where even the
        // store's log cannot be made) still lets its records be read.
        const bool diskFull = code == SQLITE_FULL || code == SQLITE_IOERR;
        if (!openReadOnly(file, diskFull))
            throw;
    }
}

bool StoreFile::openReadOnly(const QString &file, bool diskFull)
{
    const QFileInfo info(file);
    // When file and folder both look writable and the disk is not full, the failure had another
    // cause, such as a lock; the caller then rethrows it instead of continuing read-only.
    if (!info.isFile() || (!diskFull && info.isWritable() && QFileInfo(info.absolutePath()).isWritable()))
        return false;
    // With the log beside it when a crash left one; else the file alone, as nothing can write it.
    for (const char *mode : {"mode=ro", "immutable=1"}) {
        // Building the address through QUrl escapes characters such as "?" in the path, which
        // SQLite would otherwise take as the start of the options.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QString::fromLatin1(mode));
        // Opening alone proves little, as SQLite reads the file lazily; the count makes an
        // unreadable file or log show up here, so that the next mode is tried.
        if (sqlite3_open_v2(url.toEncoded().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK
            && sqlite3_exec(m_db, "SELECT count(*) FROM documents", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    return false;
}

void StoreFile::openWritable(const QString &file, int busyWaitMs)
{
    const QByteArray name = QFile::encodeName(file);
    private_files::createFile(file);
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
        throw FirebaseException(QStringLiteral("unavailable"), QStringLiteral("Cannot open the local store %1: %2").arg(file, msg));
    }
    sqlite3_busy_timeout(m_db, busyWaitMs);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA cache_size=-65536"); // 64 MiB
    exec("PRAGMA temp_store=MEMORY");
    // Each commit is synced to the disk before it is acknowledged, so that a power cut loses no
    // write a person saw saved (in WAL mode NORMAL only survives a crash of the process).
    exec("PRAGMA synchronous=FULL");
    // These run at every opening, so each must also succeed on a file that already has the schema.
    for (const std::string &statement : sql::schema())
        exec(statement.c_str());
    sqlite3_busy_timeout(m_db, 5000);
}

} // namespace fb::local
