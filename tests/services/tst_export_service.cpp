// The export data set, its JSON text and the cloud backup.
#include "export_fixture.h"

#include "platform/log.h"

#include <QFile>
#include <QTest>

namespace {

// Checks the landlord export from the records in a test store, through the assembled data set and
// its JSON text, to the file and record that a cloud backup leaves behind. Tests that need a store
// build an ExportFixture, take the service from it and wait for the returned task, then compare
// values or the failure text. The fixture's fixed clock makes dates, month windows and repeated
// exports comparable, and its signed-in user decides which reads succeed. Small table-driven tests
// cover JSON layout and amounts without any store.
const QString kExpected = QStringLiteral(ZELVO_SOURCE_DIR "/tests/services/data/export_landlord.json");

// Returns the keys in the order the map iterates them. The comparisons depend on that order being
// the one in which the export wrote them, since lists such as uid, email, fullName are not
// alphabetical.
QStringList keysOf(const Value &map)
{
    QStringList out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. No state is kept in the class, so a
// test that needs a store or another user arranges that itself.
class TestExportService : public QObject {
    Q_OBJECT

private slots:
    // Compares the whole JSON text byte for byte, so a change in key order, spacing, number form
    // or fixture data shows up here. After an intended change, a run with ZELVO_WRITE_EXPECTED set
    // rewrites the file; that run compares the output with itself, so the difference in the file
    // has to be read by hand.
    void theJsonOfALandlordIsExactlyTheExpectedFile()
    {
        ExportFixture f;
        const QString json = waitForTask(f.service().exportAsJson(QStringLiteral("owner1")));
        QFile expected(kExpected);
        if (qEnvironmentVariableIsSet("ZELVO_WRITE_EXPECTED") && expected.open(QIODevice::WriteOnly))
            expected.write(json.toUtf8());
        // Flushes what was just written and lets the file be reopened for reading. When the
        // variable is not set the file was never opened, and closing it does nothing.
        expected.close();
        QVERIFY(expected.open(QIODevice::ReadOnly));
        const QByteArray want = expected.readAll();
        QCOMPARE(json.toUtf8(), want);
        // The comparison above would pass if output and file both began with a UTF-8 byte order
        // mark, so its absence is checked separately.
        QVERIFY(!want.startsWith("\xEF\xBB\xBF"));
    }

    // Pins the order of the top-level, user and late payment keys. For the other records only the
    // number of keys is checked, so a renamed key there is left to the comparison with the
    // expected file.
    void keysComeInTheirOrder()
    {
        ExportFixture f;
        const Value data = waitForTask(f.service().exportUserData(QStringLiteral("owner1")));
        QCOMPARE(keysOf(data), QStringList({"exportInfo", "user", "statistics", "properties", "tenants", "contracts",
                                            "payments", "latePayments", "documents"}));
        QCOMPARE(keysOf(data["user"]), QStringList({"uid", "email", "fullName", "phone", "country", "currency",
                                                    "createdAt", "updatedAt"}));
        QCOMPARE(keysOf(data["properties"][0]).size(), 21);
        QCOMPARE(keysOf(data["tenants"][0]).size(), 13);
        QCOMPARE(keysOf(data["contracts"][0]).size(), 18);
        QCOMPARE(keysOf(data["payments"][0]).size(), 17);
        QCOMPARE(keysOf(data["latePayments"][0]),
                 QStringList({"id", "contractId", "propertyId", "tenantId", "period", "periodLabel", "amount", "currency",
                              "paidAt", "paymentMethod", "lateDays", "receiptUrl", "notes"}));
        QCOMPARE(keysOf(data["documents"][0]).size(), 7);
        // The time is local, with milliseconds and no zone suffix.
        QCOMPARE(QString::fromStdString(data["exportInfo"]["exportDate"].get<std::string>()),
                 QStringLiteral("2025-06-15T17:06:40.123"));
    }

    // The totals follow from odd records placed in the fixture on purpose, so adding or changing a
    // fixture record usually means working out these numbers again. Occupied and vacant add up to
    // 2 of 3 properties because an unknown status is counted in the total alone.
    void figuresOfTheFixture()
    {
        ExportFixture f;
        const Value data = waitForTask(f.service().exportUserData(QStringLiteral("owner1")));
        const Value &s = data["statistics"];
        COMPARE_VALUES(s["totalProperties"], 3);         // the damaged one and the other owner's left out
        COMPARE_VALUES(s["occupiedProperties"], 1);
        COMPARE_VALUES(s["vacantProperties"], 1);        // p2 without status; p3 "works" in neither
        COMPARE_VALUES(s["activeContracts"], 3);         // c2 and c4 stored without status
        COMPARE_VALUES(s["expiringContracts"], 1);       // c4 has less than a whole day left
        COMPARE_VALUES(s["totalPayments"], 6);
        COMPARE_VALUES(s["latePayments"], 2);
        COMPARE_VALUES(s["overduePayments"], 1);
        COMPARE_VALUES(s["tenantsWithLatePayments"], 1); // t1 twice
        COMPARE_VALUES(s["totalCollectedThisMonth"], 1250.75);
        // The window is the current month and the eleven before it: from June 2025 it reaches back
        // to July 2024. Months without revenue still have a key.
        QCOMPARE(keysOf(s["revenueByMonth"]).first(), QStringLiteral("2024-07"));
        QCOMPARE(keysOf(s["revenueByMonth"]).last(), QStringLiteral("2025-06"));
        QCOMPARE(keysOf(s["revenueByMonth"]).size(), 12);
        COMPARE_VALUES(s["revenueByMonth"]["2024-07"], 1000.0);
        COMPARE_VALUES(s["revenueByMonth"]["2025-03"], 0.0); // late, and "2025-3" matches no key
        // The id is compared before the other fields because they only mean something while index
        // 3 still holds pay4.
        const Value &odd = data["payments"][3];
        COMPARE_VALUES(odd["id"], "pay4");
        COMPARE_VALUES(odd["periodLabel"], "Mars 2025");
        COMPARE_VALUES(odd["isLate"], false);
        COMPARE_VALUES(odd["status"], "paid");
        // Index 3 holds c3, so the position in the list does not follow the number in the id.
        const Value &yearLong = data["contracts"][3];
        COMPARE_VALUES(yearLong["id"], "c3");
        COMPARE_VALUES(yearLong["durationInMonths"], 12);
        COMPARE_VALUES(yearLong["isExpired"], true);
        // A contract without an end date is neither expired nor about to expire, and its duration
        // is 0 rather than null.
        const Value &open = data["contracts"][1];
        COMPARE_VALUES(open["endDate"], nullptr);
        COMPARE_VALUES(open["isExpiringSoon"], false);
        COMPARE_VALUES(open["isExpired"], false);
        COMPARE_VALUES(open["durationInMonths"], 0);
        COMPARE_VALUES(open["autoReminders"], true);
    }

    void aDamagedRecordIsLoggedAndLeftOut()
    {
        ExportFixture f;
        // The capture has to exist before the export starts, because the line about p9 is logged
        // while the properties are being read.
        LogCapture capture;
        const Value data = waitForTask(f.service().exportUserData(QStringLiteral("owner1")));
        for (const Value &p : data["properties"])
            QVERIFY(p["id"] != "p9");
        // Exactly one line is expected, so both a silent skip and a repeated message fail. On
        // failure all captured lines are printed.
        QVERIFY2(capture.linesStartingWith(QStringLiteral("❌ ExportService: Error reading property p9: ")).size() == 1,
                 qPrintable(capture.lines().join('\n')));
    }

    // With no user document the user keys are still present, holding null except for uid. Lists
    // come out as empty arrays and counts as 0, so a reader of the export finds the same shape as
    // for a full account.
    void aLandlordWithoutRecordsOrDocument()
    {
        ExportFixture f(false);
        const Value data = waitForTask(f.service().exportUserData(QStringLiteral("owner1")));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        COMPARE_VALUES(data["user"], (Value{{"uid", "owner1"}, {"email", nullptr}, {"fullName", nullptr},
                                            {"phone", nullptr}, {"country", nullptr}, {"currency", nullptr},
                                            {"createdAt", nullptr}, {"updatedAt", nullptr}}));
        const Value &s = data["statistics"];
        for (const char *count : {"totalProperties", "occupiedProperties", "vacantProperties", "totalTenants",
                                  "activeContracts", "expiringContracts", "totalPayments", "latePayments",
                                  "overduePayments", "tenantsWithLatePayments"})
            COMPARE_VALUES(s[count], 0);
        // The type matters as well as the value: an integer zero would be written as 0, while the
        // text checked below needs 0.0.
        QVERIFY(s["totalCollectedThisMonth"].is_number_float());
        QCOMPARE(s["revenueByMonth"].size(), size_t(12));
        for (const auto &month : s["revenueByMonth"])
            QVERIFY(month.is_number_float() && month.get<double>() == 0.0);
        for (const char *list : {"properties", "tenants", "contracts", "payments", "latePayments", "documents"})
            COMPARE_VALUES(data[list], Value::array());
        QVERIFY(ExportService::encodeJson(data).contains(QStringLiteral("\"properties\": [],")));
        QVERIFY(ExportService::encodeJson(data).contains(QStringLiteral("\"totalCollectedThisMonth\": 0.0,")));
    }

    // January puts eleven of the twelve months in the previous year, while December keeps all
    // twelve in one. The 31st also tests stepping back into months that have no such day, such as
    // November.
    void theTwelveMonthsCrossTheYear_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("january") << QDateTime(QDate(2025, 1, 10), QTime(12, 0)) << "2024-02" << "2025-01";
        QTest::newRow("december") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << "2025-01" << "2025-12";
    }
    void theTwelveMonthsCrossTheYear()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, first);
        QFETCH(QString, last);
        ExportFixture f(false);
        // The clock is moved after the fixture is built, because a fixture alone already gives the
        // other tests a fixed date, and before the export reads the time.
        Clock::setNow(now);
        const Value data = waitForTask(f.service().exportUserData(QStringLiteral("owner1")));
        const QStringList keys = keysOf(data["statistics"]["revenueByMonth"]);
        QCOMPARE(keys.size(), 12);
        QCOMPARE(keys.first(), first);
        QCOMPARE(keys.last(), last);
    }

    // Signing in with an empty user makes the store refuse the reads. The message keeps the cause
    // behind the export's own prefix, and exportAsJson passes it on without adding a second one.
    void aFailedReadFailsTheExportWithItsCause()
    {
        ExportFixture f(false);
        f.store.signIn(QString());
        const QString failure = failureOf(f.service().exportUserData(QStringLiteral("owner1")));
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: Erreur lors de l'export des données: ")), qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("permission")), qPrintable(failure));
        QCOMPARE(failureOf(f.service().exportAsJson(QStringLiteral("owner1"))), failure);
    }

    // Rows give JSON text to parse and the text expected back: two spaces per level, empty
    // containers on one line, and 1200.0 kept apart from 12. Quotes, backslashes and control
    // characters are escaped, while accented letters, the slash and the euro sign stay as they
    // are.
    void jsonForm_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        // Qt Test stores a bare string literal as a QString, so values for the QByteArray column
        // have to be wrapped explicitly.
        QTest::newRow("whole double") << QByteArray("{\"a\":1200.0}") << "{\n  \"a\": 1200.0\n}";
        QTest::newRow("integer") << QByteArray("{\"a\":12}") << "{\n  \"a\": 12\n}";
        QTest::newRow("shortest") << QByteArray("{\"a\":0.1}") << "{\n  \"a\": 0.1\n}";
        QTest::newRow("empty") << QByteArray("{\"a\":{},\"b\":[]}") << "{\n  \"a\": {},\n  \"b\": []\n}";
        QTest::newRow("nested") << QByteArray("[[1]]") << "[\n  [\n    1\n  ]\n]";
        QTest::newRow("escapes") << QByteArray("[\"q\\\"b\\\\n\\nt\\tc\\u0001é/€\"]")
                                 << QString::fromUtf8("[\n  \"q\\\"b\\\\n\\nt\\tc\\u0001é/€\"\n]");
    }
    void jsonForm()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(ExportService::encodeJson(Value::parse(value.toStdString())), text);
    }

    // Rounding to two decimals must come before the thousands are grouped: 999.996 becomes 1000.00
    // and only then needs its comma. Without a currency the separating space remains at the end.
    void amountText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");
        // Says whether a currency is passed at all, since the text column has a string in every
        // row and cannot express a missing one.
        QTest::addColumn<bool>("hasCurrency");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 1234.5 << "EUR" << true << "1,234.50 EUR";
        QTest::newRow("millions negative") << -1234567.891 << "USD" << true << "-1,234,567.89 USD";
        QTest::newRow("rounded up") << 999.996 << "TRY" << true << "1,000.00 TRY";
        QTest::newRow("zero without code") << 0.0 << "" << false << "0.00 ";
    }
    void amountText()
    {
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(bool, hasCurrency);
        QFETCH(QString, text);
        // The explicit optional gives both branches a common type; a plain QString and nullopt
        // have none.
        QCOMPARE(ExportService::amountText(amount, hasCurrency ? std::optional<QString>(currency) : std::nullopt), text);
    }

    // isoTime takes seconds, so its milliseconds are always 000 here, and dateText puts the day
    // before the month. Both results hold only while the local time zone is Paris, which this test
    // does not set.
    void isoAndDateTexts()
    {
        // 10:00 UTC on 1 March 2024 is 11:00 in Paris.
        QCOMPARE(ExportService::isoTime(1709287200), QStringLiteral("2024-03-01T11:00:00.000"));
        QCOMPARE(ExportService::dateText(QDateTime::fromSecsSinceEpoch(1709287200)), QStringLiteral("01/03/2024"));
    }

    // --- Cloud backup ----------------------------------------------------------------------------

    void aBackupStoresTheJsonAndRecordsIt()
    {
        ExportFixture f;
        ExportService service = f.service();
        const QString url = waitForTask(service.backupToCloud(QStringLiteral("owner1")));
        const QString expectedName = QStringLiteral("backup_owner1_");
        const fb::QuerySnapshot records = waitForTask(
            f.store.store()->collection(QStringLiteral("backups")).where(QStringLiteral("uid"), fb::Op::isEqualTo, Value("owner1")).get());
        QCOMPARE(records.size(), 1);
        const Value record = records.docs()[0].data();
        QCOMPARE(keysOf(record), QStringList({"uid", "fileName", "downloadUrl", "size", "createdAt"}));
        const QString fileName = value::toQString(record["fileName"]);
        QVERIFY2(fileName.startsWith(expectedName) && fileName.endsWith(QStringLiteral(".json")), qPrintable(fileName));
        COMPARE_VALUES(record["downloadUrl"], url.toStdString());
        // The record keeps whole seconds, whereas the object's exportDate keeps the milliseconds.
        COMPARE_VALUES(record["createdAt"], ExportFixture::kNowSeconds);

        // Asking for the storage of the same app as the store reaches the files that the service
        // wrote, under the same signed-in user.
        fb::Storage *storage = fb::Storage::instanceFor(f.store.app());
        const fb::Reference ref = storage->ref(QStringLiteral("backups/owner1/") + fileName);
        const fb::FullMetadata meta = waitForTask(ref.getMetadata());
        QCOMPARE(meta.contentType, QStringLiteral("application/json"));
        QCOMPARE(meta.customMetadata.value(QStringLiteral("uid")), QStringLiteral("owner1"));
        QCOMPARE(meta.customMetadata.value(QStringLiteral("exportDate")), QStringLiteral("2025-06-15T17:06:40.123"));
        QFile object(storage->localFileForDownloadUrl(url));
        QVERIFY(object.open(QIODevice::ReadOnly));
        const QByteArray bytes = object.readAll();
        // Exporting again gives identical bytes only because the clock stands still, which keeps
        // exportDate the same, and because the new backup record does not enter the export.
        const QString json = waitForTask(service.exportAsJson(QStringLiteral("owner1")));
        QCOMPARE(bytes, json.toUtf8());
        // Characters, not bytes: the accented letters make the bytes more.
        COMPARE_VALUES(record["size"], qint64(json.size()));
        // Makes sure the fixture really holds text beyond ASCII. An é counts 1 in the record and 2
        // in the file; with plain ASCII both sizes would be equal and the check above would prove
        // little.
        QVERIFY(record["size"].get<qint64>() < bytes.size());
    }

    // The fixed clock gives both backups the same time, so a name made from the time alone would
    // let the second replace the first.
    void twoBackupsInOneMillisecondKeepTwoObjects()
    {
        ExportFixture f(false);
        ExportService service = f.service();
        const QString first = waitForTask(service.backupToCloud(QStringLiteral("owner1")));
        const QString second = waitForTask(service.backupToCloud(QStringLiteral("owner1")));
        QVERIFY(first != second);
        fb::Storage *storage = fb::Storage::instanceFor(f.store.app());
        QVERIFY(!storage->localFileForDownloadUrl(first).isEmpty());
        QVERIFY(!storage->localFileForDownloadUrl(second).isEmpty());
        // Two different urls could still lead to one object, so the files behind them are compared
        // too.
        QVERIFY(storage->localFileForDownloadUrl(first) != storage->localFileForDownloadUrl(second));
    }

    // The upload comes before the record, so a refused record would leave an object that nothing
    // refers to. Two separate stores allow one to be signed out while the other goes on accepting
    // files.
    void aBackupWhoseRecordFailsRemovesItsObject()
    {
        // The records' store signs out while the file store takes the upload.
        ExportFixture records(false);
        TempStore files;
        // This is 15:06:40.123 UTC on 15 June 2025, or 17:06:40.123 in Paris summer time.
        Clock::setNowMs(1750000000123);
        fb::Storage *storage = fb::Storage::instanceFor(files.app());
        QString uploaded;
        // The policy serves as a hook at the right moment: the export has already read its data
        // and the record is not yet written. Signing out any earlier would make the export itself
        // fail. The lambda captures locals by reference, so they must outlive its use by the
        // storage.
        storage->setAccessPolicy([&](QString uid, QString path) -> QCoro::Task<bool> {
            uploaded = path;
            records.store.signIn(QString());
            co_return uid == QLatin1String("owner1");
        });
        ExportService service(records.store.store(), storage);
        const QString failure = failureOf(service.backupToCloud(QStringLiteral("owner1")));
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: Erreur lors de la sauvegarde: ")), qPrintable(failure));
        QVERIFY(uploaded.startsWith(QStringLiteral("backups/owner1/backup_owner1_")));
        // The file store's user is still owner1 and passes the policy, so the answer is about the
        // missing object and not about permission.
        const QString gone = failureOf(storage->ref(uploaded).getMetadata());
        QVERIFY2(gone.contains(QStringLiteral("object-not-found")), qPrintable(gone));
    }

    // The export step fails first, so its complete message, prefix included, appears behind the
    // prefix of the backup.
    void aFailedExportStoresNothing()
    {
        ExportFixture f(false);
        f.store.signIn(QString());
        const QString failure = failureOf(f.service().backupToCloud(QStringLiteral("owner1")));
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: Erreur lors de la sauvegarde: Exception: Erreur lors de l'export des données: ")),
                 qPrintable(failure));
    }

    void backupsAreReadableByTheirOwnerOnly()
    {
        ExportFixture f(false);
        const QString url = waitForTask(f.service().backupToCloud(QStringLiteral("owner1")));
        fb::Storage *storage = fb::Storage::instanceFor(f.store.app());
        // Recovers the object path from the url: take what follows /o/, cut it at the question
        // mark, then decode it, so that backups%2Fowner1%2Fa.json becomes backups/owner1/a.json.
        // Cutting before decoding keeps an encoded question mark in a name from ending the path
        // early.
        const QString path = QUrl::fromPercentEncoding(url.section(QStringLiteral("/o/"), 1).section(QLatin1Char('?'), 0, 0).toUtf8());
        QVERIFY(path.startsWith(QStringLiteral("backups/owner1/")));
        f.store.signIn(QStringLiteral("owner2"));
        QVERIFY(failureOf(storage->ref(path).getMetadata()).contains(QStringLiteral("permission")));
        QVERIFY(failureOf(storage->ref(path).getDownloadURL()).contains(QStringLiteral("permission")));
        const QString listing = failureOf(f.store.store()->collection(QStringLiteral("backups")).where(QStringLiteral("uid"), fb::Op::isEqualTo, Value("owner1")).get());
        QVERIFY2(listing.contains(QStringLiteral("permission")), qPrintable(listing));
        // Back as the owner, the same read succeeds, with an empty failure text. This shows that
        // the refusals above came from the user and not from a wrong path.
        f.store.signIn(QStringLiteral("owner1"));
        QVERIFY(failureOf(storage->ref(path).getMetadata()).isEmpty());
    }
};

// Supplies main and runs the slots. The moc file is included after it because the class is defined
// in this source file and the generated code needs the full definition.
QTEST_MAIN(TestExportService)
#include "tst_export_service.moc"
