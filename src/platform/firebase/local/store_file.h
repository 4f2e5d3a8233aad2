#pragma once

#include "store_sql.h"

#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

// The embedded store's SQLite file: one connection, its prepared statements, its schema.
namespace fb::local {

FirebaseException storeError(sqlite3 *db, const char *what);

// A prepared statement from the cache; reset and cleared when the handle goes. Inline: a list
// of many rows reads its columns here.
class Stmt {
public:
    Stmt(sqlite3 *db, sqlite3_stmt *s) : m_db(db), m_s(s) {}
    Stmt(const Stmt &) = delete;
    ~Stmt()
    {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }
    sqlite3_stmt *handle() const { return m_s; }
    void bind(int i, const sql::Param &p);
    void bindAll(const std::vector<sql::Param> &params);
    // True on a row; false when done.
    bool step()
    {
        int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw storeError(m_db, "run a statement");
    }
    std::string text(int col) const
    {
        auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, col));
        return p ? std::string(p, size_t(sqlite3_column_bytes(m_s, col))) : std::string();
    }
    // Valid until the next step or reset. Read as bytes: a text needs no terminator copied in.
    std::string_view view(int col) const
    {
        auto *p = static_cast<const char *>(sqlite3_column_blob(m_s, col));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_s, col))) : std::string_view();
    }
    bool isNull(int col) const { return sqlite3_column_type(m_s, col) == SQLITE_NULL; }
    int type(int col) const { return sqlite3_column_type(m_s, col); }
    qint64 int64(int col) const { return sqlite3_column_int64(m_s, col); }
    double real(int col) const { return sqlite3_column_double(m_s, col); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_s;
};

class StoreFile {
public:
    StoreFile() = default;
    StoreFile(const StoreFile &) = delete;
    ~StoreFile();

    // Opens (or creates) the file, in WAL mode with its schema; read-only when the folder cannot
    // be written. Unavailable when neither works. Waits at most `busyWaitMs` for another holder of
    // the file while it opens; 5 s for each statement after.
    void open(const QString &file, int busyWaitMs = 5000);

    Stmt prepare(const std::string &sql);
    void exec(const char *sql);
    // Ends the open transaction, as a failure inside it leaves it.
    void rollback();
    // Moves with every commit of another connection to the file.
    qint64 dataVersion();

private:
    // `diskFull`: the writable opening failed for want of room, on a folder that looks writable.
    bool openReadOnly(const QString &file, bool diskFull);
    void openWritable(const QString &file, int busyWaitMs);

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
};

} // namespace fb::local
