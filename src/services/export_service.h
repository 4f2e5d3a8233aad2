#pragma once

#include "platform/value.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace fb {
class Storage;
}

// Gathers one landlord's records into the export data set and writes it as JSON, as a workbook
// or as a PDF report, or stores it in the file store as a backup. Holds only its two handles;
// every call reads the records afresh.
class ExportService {
public:
    // Over the default app's document store and file store.
    ExportService();
    ExportService(fb::Firestore *firestore, fb::Storage *storage);

    // The data set: exportInfo, user, statistics and the six lists, keys in their fixed order.
    QCoro::Task<Value> exportUserData(QString uid);
    // The data set as indented JSON text.
    QCoro::Task<QString> exportAsJson(QString uid);
    // The path of the workbook written into a new export work folder.
    QCoro::Task<QString> exportAsExcel(QString uid);
    // The path of the report written into a new export work folder.
    QCoro::Task<QString> exportAsPdf(QString uid);
    // Stores the JSON export under backups/<uid>/ with its `backups` record; the download URL.
    QCoro::Task<QString> backupToCloud(QString uid);

    // --- Texts shared by the exports ---------------------------------------------------------
    // JSON indented by two blanks; doubles always with a point; only quotes, backslashes and
    // control characters escaped.
    static QString encodeJson(const Value &data);
    // Stored Unix seconds as local "yyyy-MM-ddTHH:mm:ss.000".
    static QString isoTime(qint64 seconds);
    // "1,234.50 EUR": two decimals, "," between thousands, then a blank and the code (nothing
    // after the blank without a code).
    static QString amountText(double amount, const std::optional<QString> &currency);
    // "dd/MM/yyyy" in local time.
    static QString dateText(const QDateTime &when);
    // The text of a value for a cell or a line: the text itself, "N/A" for null or absent.
    static QString textOrNotAvailable(const Value &entry, const char *key);
    // A number of an entry, 0 when absent or null.
    static double numberOr0(const Value &entry, const char *key);
    // An optional text of an entry (none for null, absent or not a text).
    static std::optional<QString> optionalText(const Value &entry, const char *key);

    // The seven key figures of the workbook's and the report's summary: French label, value text.
    static QList<QPair<QString, QString>> summaryFigures(const Value &data);

    // A time stamp in milliseconds for a file or object name, never the same twice in a run even
    // when the clock stands still.
    static qint64 uniqueStampMs();
    // A new, uniquely named export work folder inside the application's temporary folder, this
    // run's and `uid`'s until the account goes or the program ends.
    static QString createWorkFolder(const QString &uid);

private:
    FirestoreService m_service;
    fb::Storage *m_storage;
};
