/*
 * Dumps an SQLite file through a read-only connection: the table names are gathered from the
 * schema first, then each table is read in full with the same statement handle.
 */
#include "sqlite_rows.h"

#include <sqlite3.h>

QStringList sqliteRows(const QString &file)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    // Read-only without the create flag, so a missing file fails here instead of being made empty.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and closing null does
        // nothing.
        sqlite3_close(db);
        return {QStringLiteral("<cannot open ") + file + QLatin1Char('>')};
    }
    QStringList tables;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const QString &table : std::as_const(tables)) {
        // Quoted so that a table named like a keyword, such as order, still parses.
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\"";
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList columns;
            // Numbers are converted to their text; NULL gives an empty column, just as empty text
            // does.
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                columns << QString::fromUtf8(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
            rows << table + QStringLiteral(": ") + columns.join(QLatin1Char('|'));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}
