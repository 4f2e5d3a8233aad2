/*
 * Checks the due dates, filters, card contents, number parsing and photo positions by calling free
 * and static functions directly, without a screen, a store or a signed-in user. Most tests are
 * tables: the slot ending in _data fills the rows, and QTest runs the slot of the same name once
 * per row. Records are built from short JSON texts and the current time is passed in, so the
 * results don't depend on the day the tests run.
 */
#include "app/pages/properties/add_edit_property_page.h"
#include "app/pages/properties/property_photos.h"
#include "app/pages/properties/property_rules.h"

#include <QTest>

namespace {

Value record(const char *json)
{
    return Value::parse(json);
}

// Goes through fromFirestore(), as a stored contract would. Only the id, property, due day and
// status matter to the tests; the rest fills the record.
ContractModel lease(const QString &id, const QString &propertyId, qint64 dueDay, const char *status = "active")
{
    Value fields = {{"ownerId", "owner1"}, {"propertyId", propertyId.toStdString()}, {"tenantId", "t1"},
                    {"monthlyRent", 700}, {"currency", "EUR"}, {"dueDay", dueDay}, {"startDate", 1700000000},
                    {"deposit", 700}, {"status", status}, {"createdAt", 1700000000}, {"updatedAt", 1700000000}};
    return ContractModel::fromFirestore(fields, id);
}

// In the machine's own time zone, because due days are counted on the local calendar.
QDateTime local(int y, int m, int d, int h = 10, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Keeps the order of the list, so comparing the result checks the order as well as the selection.
QStringList ids(const std::vector<Value> &list)
{
    QStringList out;
    for (const Value &p : list)
        out << value::toQString(p.at("id"));
    return out;
}

// A download URL of a property photo, as the file store writes it.
QString photoUrl(const char *propertyId, const char *position)
{
    // For "p1" and "0" this stands for the object properties/p1/0.jpg. The %2F must be decoded and
    // everything from the "?" on dropped to get that path back.
    return QStringLiteral("zelvo-storage://storage/v0/b/local/o/properties%2F") + QLatin1String(propertyId) +
           QStringLiteral("%2F") + QLatin1String(position) + QStringLiteral(".jpg?alt=media&token=x");
}

} // namespace

class TestPropertyRules : public QObject {
    Q_OBJECT
private slots:
    void nextDueCountsCalendarDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<QDate>("dueDate");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("due today") << local(2025, 4, 10) << qint64(10) << QDate(2025, 4, 10) << "today"
                                   << "Payment due today";
        // Only half an hour is left until the 11th, yet it counts as 1 day: dates are compared,
        // not hours.
        QTest::newRow("due tomorrow, late at night")
            << local(2025, 4, 10, 23, 30) << qint64(11) << QDate(2025, 4, 11) << "soon" << "1 day until payment";
        QTest::newRow("three days ahead") << local(2025, 4, 10, 0, 5) << qint64(13) << QDate(2025, 4, 13) << "soon"
                                          << "3 days until payment";
        // The 9th of April has passed, so the 9th of May is next: 20 days left in April plus 9
        // make 29.
        QTest::newRow("yesterday's day: next month") << local(2025, 4, 10) << qint64(9) << QDate(2025, 5, 9) << "soon"
                                                     << "29 days until payment";
        // April has 30 days, so day 31 becomes 1 May instead of being cut back to the 30th.
        QTest::newRow("31 in April runs into May") << local(2025, 4, 30) << qint64(31) << QDate(2025, 5, 1) << "soon"
                                                   << "1 day until payment";
        // The month after December is January of the next year: 16 days left in December plus 5
        // make 21.
        QTest::newRow("after December") << local(2025, 12, 15) << qint64(5) << QDate(2026, 1, 5) << "soon"
                                        << "21 days until payment";
        // Day 0 is the last day of the month before. In April, -21 gives 10 March, which has
        // passed, so May is tried once: 30 April minus 21 days is 9 April, still in the past and
        // hence overdue.
        QTest::newRow("a day below 1, one day back") << local(2025, 4, 10) << qint64(-21) << QDate(2025, 4, 9)
                                                     << "overdue" << "Payment overdue (1 day overdue)";
        // The same single move to May: 30 April minus 40 days is 21 March, 20 days before 10
        // April.
        QTest::newRow("a day below 1, twenty days back") << local(2025, 4, 10) << qint64(-40) << QDate(2025, 3, 21)
                                                         << "overdue" << "Payment overdue (20 days overdue)";
    }
    void nextDueCountsCalendarDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, dueDay);
        QFETCH(QDate, dueDate);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const property_rules::NextDue due = property_rules::nextDue(dueDay, now);
        QCOMPARE(due.dueDate, dueDate);
        QCOMPARE(due.kind, kind);
        // The text is built from the computed result alone, here in English.
        QCOMPARE(property_rules::nextDueText(due, QStringLiteral("en")), text);
    }

    void filtersKeepTheSnapshotOrder_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept");
        // "all" switches off a filter, and an empty search keeps everything.
        QTest::newRow("everything") << "all" << "all" << "" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("occupied") << "occupied" << "all" << "" << QStringList{"a"};
        // The filter compares the stored value, so "c", which has no status, is left out even
        // though its card would read as vacant.
        QTest::newRow("vacant leaves the one without status") << "vacant" << "all" << "" << QStringList{"b"};
        QTest::newRow("apartment leaves the one without type") << "all" << "apartment" << "" << QStringList{"a"};
        QTest::newRow("search in the city, any case") << "all" << "all" << "NICE" << QStringList{"a", "c"};
        QTest::newRow("search in the title") << "all" << "all" << "pins" << QStringList{"b"};
        QTest::newRow("search in the address") << "all" << "all" << "lilas" << QStringList{"c"};
        // The search text is not trimmed: " pins" matches because "Les Pins" has a blank before
        // the word.
        QTest::newRow("blanks take part") << "all" << "all" << " pins" << QStringList{"b"};
        // "École" in the address of "d" is not found by "ecole"; only upper and lower case are
        // treated alike.
        QTest::newRow("accents are not folded") << "all" << "all" << "ecole" << QStringList{};
        QTest::newRow("filters and search together") << "occupied" << "apartment" << "nice" << QStringList{"a"};
        QTest::newRow("nothing left") << "vacant" << "garage" << "" << QStringList{};
    }
    void filtersKeepTheSnapshotOrder()
    {
        QFETCH(QString, status);
        QFETCH(QString, type);
        QFETCH(QString, search);
        QFETCH(QStringList, kept);
        // Records "c" and "d" have no title, so the search must also cope with missing fields.
        const std::vector<Value> list{
            record(R"({"id":"a","title":"T2 centre","city":"Nice","status":"occupied","type":"apartment"})"),
            record(R"({"id":"b","title":"Villa Les Pins","city":"Antibes","status":"vacant","type":"villa"})"),
            record(R"({"id":"c","address":"3 rue des Lilas","city":"nice"})"),
            record(R"({"id":"d","address":"Rue de l’École","city":"Lyon","status":"other"})"),
        };
        QCOMPARE(ids(property_rules::filterProperties(list, status, type, search)), kept);
    }

    // CardLookup must answer exactly as the plain scans do, duplicates included, so both run on
    // the same input and are compared.
    void cardLookupAnswersAsTheScans()
    {
        // Two leases name p1 and two share the id l2, so an index that kept the last entry instead
        // of the first would give other answers.
        const std::vector<ContractModel> leases{lease("l1", "other", 5), lease("l2", "p1", 6), lease("l3", "p1", 7),
                                                lease("l2", "p2", 8)};
        // The id t0 appears twice, and the value of n tells which of the two was returned.
        const std::vector<Value> tenants{record(R"({"id":"t0","n":1})"), record(R"({"id":"t1"})"), record(R"({"id":"t0","n":2})")};
        const property_rules::CardLookup lookup(leases, tenants);
        // Covers a match by property, the fallback to currentLeaseId, a duplicated lease id, no
        // lease at all, and a tenant that is found or unknown.
        for (const char *p : {R"({"id":"p1"})", R"({"id":"p2"})", R"({"id":"p9","currentLeaseId":"l1"})",
                              R"({"id":"p9","currentLeaseId":"l2"})", R"({"id":"p9"})", R"({"id":"p1","currentTenantId":"t0"})",
                              R"({"id":"p1","currentTenantId":"t9"})"}) {
            const Value property = record(p);
            const auto scanned = property_rules::leaseFor(property, leases);
            const auto looked = lookup.leaseFor(property);
            QCOMPARE(bool(looked), bool(scanned));
            // Finding nothing on both sides is agreement too. Otherwise the whole content is
            // compared, because the two l2 leases differ only in their fields.
            if (scanned)
                QCOMPARE(looked->id() + QString::fromStdString(looked->toMap().dump()),
                         scanned->id() + QString::fromStdString(scanned->toMap().dump()));
            QCOMPARE(lookup.tenantFor(property), property_rules::tenantFor(property, tenants));
        }
    }

    void leaseByPropertyFirstThenByCurrentLease()
    {
        const std::vector<ContractModel> leases{lease("l1", "other", 5), lease("l2", "p1", 6), lease("l3", "p1", 7)};
        // l2 and l3 both name p1; the first in the list wins.
        QCOMPARE(property_rules::leaseFor(record(R"({"id":"p1"})"), leases)->id(), QStringLiteral("l2"));
        // No lease names p9, so its currentLeaseId decides, even though l1 itself belongs to
        // another property.
        QCOMPARE(property_rules::leaseFor(record(R"({"id":"p9","currentLeaseId":"l1"})"), leases)->id(),
                 QStringLiteral("l1"));
        QVERIFY(!property_rules::leaseFor(record(R"({"id":"p9"})"), leases));
        // Without a currentTenantId there is no tenant, although the list holds one.
        QVERIFY(!property_rules::tenantFor(record(R"({"id":"p1"})"), {record(R"({"id":"t1"})")}));
        QCOMPARE(value::toQString(property_rules::tenantFor(record(R"({"id":"p1","currentTenantId":"t1"})"),
                                                            {record(R"({"id":"t0"})"), record(R"({"id":"t1"})")})
                                      ->at("id")),
                 QStringLiteral("t1"));
    }

    void viewOfACardAppliesTheDefaults_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        // Has only an id and an address, so every other value on the card has to come from a
        // default.
        const QString bare = R"({"id":"p1","address":"3 rue des Lilas"})";
        QTest::newRow("title from the address") << bare << "title" << QVariant("3 rue des Lilas");
        QTest::newRow("missing type is an apartment") << bare << "typeLabel" << QVariant("Appartement");
        QTest::newRow("missing status is vacant") << bare << "statusText" << QVariant("Libre");
        QTest::newRow("missing rooms") << bare << "roomsText" << QVariant("0");
        QTest::newRow("missing rent in the user's currency") << bare << "rentText" << QVariant("0 $");
        // An unknown type falls back differently for the two values: the icon becomes the house,
        // while the label in the next row becomes the apartment.
        QTest::newRow("unknown type shows the house")
            << R"({"id":"p1","type":"castle"})" << "typeIcon" << QVariant("house");
        QTest::newRow("unknown type is labelled apartment")
            << R"({"id":"p1","type":"castle"})" << "typeLabel" << QVariant("Appartement");
        QTest::newRow("a floating area keeps its decimal part")
            << R"({"id":"p1","area":45.0,"rooms":3})" << "areaText" << QVariant("45.0 m²");
        QTest::newRow("whole rooms") << R"({"id":"p1","area":45.0,"rooms":3})" << "roomsText" << QVariant("3");
        // The property's TRY wins over the user's USD, and 749.5 is rounded to 750 because rents
        // show no decimals.
        QTest::newRow("the property's own currency")
            << R"({"id":"p1","monthlyRent":749.5,"currency":"TRY"})" << "rentText" << QVariant("750 ₺");
        QTest::newRow("vacant with an active lease shows no due box")
            << R"({"id":"p1","status":"vacant","currentTenantId":"t1"})" << "showDue" << QVariant(false);
        // The lease falls due on the 10th and the time passed in is 10 April, so the payment is
        // due today.
        QTest::newRow("occupied with its lease shows the due box")
            << R"({"id":"p1","status":"occupied"})" << "dueText" << QVariant("Paiement dû aujourd'hui");
        QTest::newRow("occupied shows the tenant")
            << R"({"id":"p1","status":"occupied","currentTenantId":"t1"})" << "tenantName" << QVariant("Ana Roy");
    }
    void viewOfACardAppliesTheDefaults()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // All rows share one lease for p1, one tenant, French texts and USD as the user's
        // currency; only the property record changes.
        const PropertyView view = property_rules::propertyView(
            record(json.toUtf8().constData()), {lease("l1", "p1", 10)},
            {record(R"({"id":"t1","fullName":"Ana Roy"})")}, QStringLiteral("fr"), QStringLiteral("USD"),
            local(2025, 4, 10));
        const QMetaObject &fields = PropertyView::staticMetaObject;
        // Gives -1 for an unknown name, so a mistyped key fails in the check below with its name
        // instead of reading a wrong property.
        const int field = fields.indexOfProperty(key.toLatin1().constData());
        QVERIFY2(field >= 0, qPrintable(key));
        QCOMPARE(fields.property(field).readOnGadget(&view), expected);
    }

    void datesAreDayMonthYear()
    {
        // Half past midnight in local time is still 4 March in UTC for zones to the east, so the
        // date must be formatted in local time.
        QCOMPARE(property_rules::formatDate(QDateTime(QDate(2025, 3, 5), QTime(0, 30)).toSecsSinceEpoch()),
                 QStringLiteral("05/03/2025"));
    }

    void numbersReadAsTheFormAsksThem_data()
    {
        // The two flags say whether each parser accepts the text; the resulting number isn't
        // compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("decimal");
        QTest::newRow("3 with blanks") << " 3 " << true << true;
        QTest::newRow("2.5") << "2.5" << false << true;
        QTest::newRow("comma") << "85,5" << false << false;
        QTest::newRow("word") << "two" << false << false;
        QTest::newRow("Infinity") << "Infinity" << false << false;
        QTest::newRow("NaN") << "NaN" << false << false;
        // Beyond the range of a double, so it would turn into infinity.
        QTest::newRow("too large to store") << "1e400" << false << false;
        // Worth 1000, yet only the decimal parser accepts this notation.
        QTest::newRow("exponent") << "1e3" << false << true;
        QTest::newRow("empty") << "" << false << false;
    }
    void numbersReadAsTheFormAsksThem()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, decimal);
        // Both parsers are static, so no form has to be opened.
        QCOMPARE(AddEditPropertyPageState::readWholeNumber(text).has_value(), whole);
        QCOMPARE(AddEditPropertyPageState::readDecimal(text).has_value(), decimal);
    }

    void newPhotosTakeAPositionNoKeptPhotoUses_data()
    {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("first");
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("0 and 1") << QStringList{photoUrl("p1", "0"), photoUrl("p1", "1")} << 2;
        // The free position 0 is not reused: the highest kept one is 1, so the next is 2.
        QTest::newRow("0 removed, 1 kept") << QStringList{photoUrl("p1", "1")} << 2;
        // Counts on from the highest position, 5, whatever the order of the list, and leaves the
        // gap from 1 to 4 alone.
        QTest::newRow("gap before 5") << QStringList{photoUrl("p1", "5"), photoUrl("p1", "0")} << 6;
        // The 7 belongs to p2 and is ignored, yet the answer is 1 rather than 0: the start is not
        // below the number of kept photos.
        QTest::newRow("another property's photos") << QStringList{photoUrl("p2", "7")} << 1;
    }
    void newPhotosTakeAPositionNoKeptPhotoUses()
    {
        QFETCH(QStringList, kept);
        QFETCH(int, first);
        QCOMPARE(property_photos::firstFreePosition(kept, QStringLiteral("p1")), first);
    }

    void onlyThePropertysOwnObjectsAreNamed()
    {
        // Only the first may come through. The others are p2's photo, a foreign address, and a
        // path that starts under p1 but contains "..", which could lead out of the folder.
        const QStringList urls{photoUrl("p1", "0"), photoUrl("p2", "1"), QStringLiteral("https://example.org/a.jpg"),
                               QStringLiteral("zelvo-storage://storage/v0/b/local/o/properties%2Fp1%2F..%2Fx?t=1")};
        QCOMPARE(property_photos::objectPathsUnder(urls, QStringLiteral("p1")),
                 QStringList{"properties/p1/0.jpg"});
    }
};

QTEST_MAIN(TestPropertyRules)
#include "tst_property_rules.moc"
