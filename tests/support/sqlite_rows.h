#pragma once

#include <QString>
#include <QStringList>

// Every row of every table of an SQLite file as "table: column|column|…", each column as text; a
// file that cannot be opened gives one row that says so.
QStringList sqliteRows(const QString &file);
