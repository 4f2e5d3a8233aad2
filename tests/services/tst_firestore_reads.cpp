/*
 * Tests the reading side of the Firestore service: one-time lists, single records, live streams
 * and the lookup of the tenant assigned to a property. Each test puts records into a temporary
 * store opened for owner1, then reads them back through a service built on that store. Streams are
 * watched with a StreamRecorder, whose events hold either a value or an error; a test waits for
 * one event before it makes the next change, so that each change can be matched to its event.
 * Records of owner2 are mixed in to show that they are filtered out or refused. Failures that the
 * service swallows are checked through the captured log.
 */
#include "platform/log.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"

#include <QTest>

namespace {

// Builds a full property record. The one time given fills both createdAt and updatedAt, so a test
// sets the expected list order with a single number. Some tests also store these fields in other
// collections, where the read returns a plain map.
Value propertyFields(const QString &owner, qint64 createdAt, const QString &title = QStringLiteral("T2"))
{
    return Value{{"title", title.toStdString()}, {"address", "1 rue Haute"}, {"city", "Lyon"}, {"country", "FR"},
                 {"type", "apartment"}, {"rooms", 2}, {"area", 45}, {"monthlyRent", 750.0}, {"currency", "EUR"},
                 {"ownerId", owner.toStdString()}, {"createdAt", createdAt}, {"updatedAt", createdAt}};
}

// Builds a payment whose paidAt, createdAt and updatedAt are all the same time. It sets neither
// "status" nor "isLate"; the filter test relies on that, and the parsing test adds "isLate"
// itself.
Value payment(const QString &owner, qint64 paidAt)
{
    return Value{{"ownerId", owner.toStdString()}, {"contractId", "c1"}, {"propertyId", "p1"}, {"tenantId", "t1"},
                 {"period", "2025-03"}, {"amount", 750}, {"currency", "EUR"}, {"paidAt", paidAt},
                 {"paymentMethod", "cash"}, {"createdAt", paidAt}, {"updatedAt", paidAt}};
}

// Builds a contract. A null status leaves the key out altogether, which is a different case from
// storing an empty or null status.
Value contract(const QString &owner, qint64 createdAt, const char *status)
{
    Value c{{"ownerId", owner.toStdString()}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 750},
            {"currency", "EUR"}, {"dueDay", 5}, {"startDate", 1700000000}, {"deposit", 1500},
            {"createdAt", createdAt}, {"updatedAt", createdAt}};
    if (status)
        c["status"] = status;
    return c;
}

// Collects the ids in list order, so that one comparison checks both which records came back and
// how they are sorted. This overload reads the "id" key of plain record maps.
QStringList idsOf(const RecordList &list)
{
    QStringList ids;
    for (const Value &v : list)
        ids << value::toQString(v["id"]);
    return ids;
}

// The same for lists of parsed models, which offer id() instead of a map key.
template <class M>
QStringList idsOf(const std::vector<M> &list)
{
    QStringList ids;
    for (const M &m : list)
        ids << m.id();
    return ids;
}

} // namespace

class TestFirestoreReads : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Each call builds a new service on the current test's store, so a stream taken from a
    // temporary service has to keep working after that service is gone.
    FirestoreService service() { return FirestoreService(m_store->store()); }

private slots:
    // Runs before each test function and each data row, which gives every row a store of its own
    // with owner1 as the user.
    void init() { m_store = std::make_unique<TempStore>(QStringLiteral("owner1")); }
    void cleanup() { m_store.reset(); }

    void ownerWithoutPropertiesGetsEmptyLists()
    {
        // A foreign record is stored so that the empty result comes from the owner filter and not
        // from an empty store.
        m_store->put(QStringLiteral("properties/other"), propertyFields(QStringLiteral("owner2"), 10), QStringLiteral("owner2"));
        QVERIFY(waitForTask(service().getProperties(QStringLiteral("owner1"))).empty());
        StreamRecorder<RecordList> rec(service().getPropertiesStream(QStringLiteral("owner1")));
        // Even an empty list has to arrive as an event; otherwise a listener could not tell "no
        // properties" from "still loading".
        QTRY_COMPARE(rec.count(), 1);
        QVERIFY(rec.at(0).value && rec.at(0).value->empty());
    }

    void listsAreTheOwnersNewestFirst_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::newRow("properties") << QStringLiteral("properties");
        QTest::newRow("tenants") << QStringLiteral("tenants");
    }
    void listsAreTheOwnersNewestFirst()
    {
        QFETCH(QString, collection);
        // The times are 100, 300 and 200 for a, b and c, so newest first gives b, c, a. That
        // differs from both the id order and the order of insertion. Record d is the newest at 400
        // but belongs to owner2 and must not appear.
        m_store->put(collection + QStringLiteral("/a"), propertyFields(QStringLiteral("owner1"), 100));
        m_store->put(collection + QStringLiteral("/b"), propertyFields(QStringLiteral("owner1"), 300));
        m_store->put(collection + QStringLiteral("/c"), propertyFields(QStringLiteral("owner1"), 200));
        m_store->put(collection + QStringLiteral("/d"), propertyFields(QStringLiteral("owner2"), 400), QStringLiteral("owner2"));

        FirestoreService s = service();
        const bool tenants = collection == QLatin1String("tenants");
        const RecordList once = waitForTask(tenants ? s.getTenants(QStringLiteral("owner1")) : s.getProperties(QStringLiteral("owner1")));
        QCOMPARE(idsOf(once), (QStringList{"b", "c", "a"}));
        // A record map is "id" first, then the stored fields as stored.
        QCOMPARE(QString::fromStdString(once[0].begin().key()), QStringLiteral("id"));
        COMPARE_VALUES(once[0]["area"], Value(45));

        StreamRecorder<RecordList> rec(tenants ? s.getTenantsStream(QStringLiteral("owner1"))
                                               : s.getPropertiesStream(QStringLiteral("owner1")));
        // Wait for the first event before storing e. If e were stored earlier, the first event
        // could already contain it and a second one might not come.
        QTRY_COMPARE(rec.count(), 1);
        m_store->put(collection + QStringLiteral("/e"), propertyFields(QStringLiteral("owner1"), 500));
        QTRY_COMPARE(rec.count(), 2);
        // Every event is the complete list, never a difference.
        QCOMPARE(idsOf(*rec.at(1).value), (QStringList{"e", "b", "c", "a"}));
    }

    void anotherOwnersListIsRefused()
    {
        FirestoreService s = service();
        // The one-time read reports the refusal as a failed task, while the stream below reports
        // it as an event that has an error and no value.
        QVERIFY(failureOf(s.getProperties(QStringLiteral("owner2"))).contains(QLatin1String("permission")));
        StreamRecorder<RecordList> rec(s.getTenantsStream(QStringLiteral("owner2")));
        QTRY_COMPARE(rec.count(), 1);
        QVERIFY(!rec.at(0).value);
        QVERIFY(rec.at(0).error.contains(QLatin1String("permission")));
    }

    void singleReads_data()
    {
        QTest::addColumn<QString>("collection");
        for (const char *c : {"properties", "tenants", "contracts", "payments", "documents"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void singleReads()
    {
        QFETCH(QString, collection);
        // The same property fields go into all five collections. That works because single reads
        // return the stored map and do not parse it into a model.
        Value fields = propertyFields(QStringLiteral("owner1"), 100);
        m_store->put(collection + QStringLiteral("/r1"), fields);
        // From here on the map has an "id" of its own, which r1, stored just before, does not
        // have.
        fields["id"] = "stored-id";
        m_store->put(collection + QStringLiteral("/r2"), fields);
        m_store->put(collection + QStringLiteral("/r3"), propertyFields(QStringLiteral("owner2"), 100), QStringLiteral("owner2"));

        FirestoreService s = service();
        // Picks the getter that belongs to the collection. The lambda has no declared return type,
        // so all five getters must return the same task type for it to compile.
        const auto read = [&](const QString &id) {
            if (collection == QLatin1String("properties"))
                return s.getProperty(id);
            if (collection == QLatin1String("tenants"))
                return s.getTenant(id);
            if (collection == QLatin1String("contracts"))
                return s.getContract(id);
            if (collection == QLatin1String("payments"))
                return s.getPayment(id);
            return s.getDocument(id);
        };
        // A record that does not exist is an empty answer, not a failure.
        QVERIFY(!waitForTask(read(QStringLiteral("missing"))));
        const std::optional<RecordMap> r1 = waitForTask(read(QStringLiteral("r1")));
        QVERIFY(r1);
        COMPARE_VALUES((*r1)["id"], Value("r1"));
        COMPARE_VALUES((*r1)["title"], Value("T2"));
        // A stored "id" replaces the document id.
        COMPARE_VALUES((*waitForTask(read(QStringLiteral("r2"))))["id"], Value("stored-id"));
        // Another owner's record is refused, not answered.
        if (onStoreEmulator())
            return; // it evaluates no access rules
        QVERIFY(failureOf(read(QStringLiteral("r3"))).contains(QLatin1String("permission")));
    }

    void propertyStreamEmitsNullOnceDeleted()
    {
        m_store->put(QStringLiteral("properties/p1"), propertyFields(QStringLiteral("owner1"), 100));
        StreamRecorder<std::optional<RecordMap>> rec(service().getPropertyStream(QStringLiteral("p1")));
        QTRY_COMPARE(rec.count(), 1);
        // Two dereferences are needed: the first opens the event's value, the second the optional
        // record inside it.
        COMPARE_VALUES((**rec.at(0).value)["id"], Value("p1"));
        waitForTask(m_store->store()->doc(QStringLiteral("properties/p1")).remove());
        QTRY_COMPARE(rec.count(), 2);
        // The deletion arrives as an event that has a value, and that value is an empty optional.
        // An error event would have no value at all.
        QVERIFY(rec.at(1).value && !*rec.at(1).value);
    }

    void tenantAssignedToProperty_data()
    {
        QTest::addColumn<QString>("exclude");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QString>("expectedName");
        // The null QString is turned into std::nullopt by the test below, so this row passes no
        // exclusion.
        QTest::newRow("no exclusion: smallest id") << QString() << "t1" << "Ana";
        // With t1 excluded the answer moves on to t2, which has no fullName and therefore gets the
        // substitute name.
        QTest::newRow("edited tenant left out") << "t1" << "t2" << "Locataire inconnu";
        QTest::newRow("unrelated exclusion") << "zz" << "t1" << "Ana";
    }
    void tenantAssignedToProperty()
    {
        QFETCH(QString, exclude);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedName);
        // t2 is stored before t1, so the expected t1 cannot come from insertion order. t0 has a
        // smaller id than both but belongs to p2, so it must not be picked.
        m_store->put(QStringLiteral("tenants/t2"), Value{{"ownerId", "owner1"}, {"propertyId", "p1"}});
        m_store->put(QStringLiteral("tenants/t1"), Value{{"ownerId", "owner1"}, {"propertyId", "p1"}, {"fullName", "Ana"}});
        m_store->put(QStringLiteral("tenants/t0"), Value{{"ownerId", "owner1"}, {"propertyId", "p2"}, {"fullName", "Bo"}});
        const std::optional<Value> answer = waitForTask(service().getTenantAssignedToProperty(
            QStringLiteral("owner1"), QStringLiteral("p1"), exclude.isNull() ? std::nullopt : std::optional(exclude)));
        QVERIFY(answer);
        COMPARE_VALUES(*answer, (Value{{"tenantId", expectedId.toStdString()}, {"tenantName", expectedName.toStdString()},
                                 {"isAssigned", true}}));
    }

    void tenantAssignedOnlyToTheEditedTenantIsFree()
    {
        m_store->put(QStringLiteral("tenants/t1"), Value{{"ownerId", "owner1"}, {"propertyId", "p1"}, {"fullName", "Ana"}});
        // The tenant being edited is the only one on p1. Leaving it out makes the property count
        // as free, so saving the tenant unchanged does not conflict with itself.
        QVERIFY(!waitForTask(service().getTenantAssignedToProperty(QStringLiteral("owner1"), QStringLiteral("p1"),
                                                                   QStringLiteral("t1"))));
        // No tenant refers to p9, so the answer is empty without an exclusion as well.
        QVERIFY(!waitForTask(service().getTenantAssignedToProperty(QStringLiteral("owner1"), QStringLiteral("p9"),
                                                                   std::nullopt)));
    }

    void tenantAssignmentFailuresAnswerNullAndLog_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("logged");
        // Two different causes, a fullName stored as the number 42 and a query for another owner,
        // have to end the same way: an empty answer and one log line.
        QTest::newRow("name not a text") << "owner1" << "is not a text";
        QTest::newRow("refused query") << "owner2" << "permission";
    }
    void tenantAssignmentFailuresAnswerNullAndLog()
    {
        QFETCH(QString, owner);
        QFETCH(QString, logged);
        m_store->put(QStringLiteral("tenants/t1"), Value{{"ownerId", "owner1"}, {"propertyId", "p1"}, {"fullName", 42}});
        LogCapture log;
        QVERIFY(!waitForTask(service().getTenantAssignedToProperty(owner, QStringLiteral("p1"), std::nullopt)));
        const QStringList lines = log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error checking property assignment: "));
        // Exactly one line is expected. Since the caller gets the same empty answer as for a free
        // property, the log is the one place where the failure shows.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(logged), qPrintable(lines[0]));
    }

    void paymentsStreamFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("listed");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("paid") << "paid" << true;
        // An unknown filter text hides nothing; it behaves like no filter.
        QTest::newRow("other text") << "everything" << true;
        // The payments stored by the test carry no late or pending mark, so these two filters must
        // give empty lists.
        QTest::newRow("late") << "late" << false;
        QTest::newRow("pending") << "pending" << false;
    }
    void paymentsStreamFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, listed);
        m_store->put(QStringLiteral("payments/a"), payment(QStringLiteral("owner1"), 100));
        m_store->put(QStringLiteral("payments/b"), payment(QStringLiteral("owner1"), 300));
        StreamRecorder<std::vector<PaymentModel>> rec(service().getPaymentsStream(
            QStringLiteral("owner1"), filter.isNull() ? std::nullopt : std::optional(filter)));
        QTRY_COMPARE(rec.count(), 1);
        m_store->put(QStringLiteral("payments/c"), payment(QStringLiteral("owner1"), 200));
        // The second event is expected for the "late" and "pending" rows too, although their list
        // is empty before and after the change.
        QTRY_COMPARE(rec.count(), 2);
        QCOMPARE(idsOf(*rec.at(0).value), listed ? (QStringList{"b", "a"}) : QStringList());
        // Payment c has the time 200 and lands between b at 300 and a at 100, which shows that the
        // order follows the time and not the arrival.
        QCOMPARE(idsOf(*rec.at(1).value), listed ? (QStringList{"b", "c", "a"}) : QStringList());
    }

    void unreadablePaymentFailsOnlyItself()
    {
        m_store->put(QStringLiteral("payments/a"), payment(QStringLiteral("owner1"), 100));
        StreamRecorder<std::vector<PaymentModel>> rec(service().getPaymentsStream(QStringLiteral("owner1")));
        QTRY_COMPARE(rec.count(), 1);
        LogCapture log;
        Value bad = payment(QStringLiteral("owner1"), 200);
        // A text where a boolean belongs makes this one payment unreadable while its other fields
        // stay valid.
        bad["isLate"] = "yes";
        m_store->put(QStringLiteral("payments/bad"), bad);
        QTRY_COMPARE(rec.count(), 2);
        // The list goes on without it; the log names it.
        QVERIFY(rec.at(1).value);
        QCOMPARE(idsOf(*rec.at(1).value), QStringList{"a"});
        const QStringList lines = log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error parsing payment in stream bad: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QLatin1String("isLate")));

        // With the field repaired the payment comes back on the same stream, so the earlier
        // parsing error has not ended it. Its time of 200 puts it ahead of a at 100.
        bad["isLate"] = true;
        m_store->put(QStringLiteral("payments/bad"), bad);
        QTRY_COMPARE(rec.count(), 3);
        QCOMPARE(idsOf(*rec.at(2).value), (QStringList{"bad", "a"}));
    }

    void contractStreams()
    {
        m_store->put(QStringLiteral("contracts/a"), contract(QStringLiteral("owner1"), 100, "active"));
        m_store->put(QStringLiteral("contracts/b"), contract(QStringLiteral("owner1"), 300, "ended"));
        m_store->put(QStringLiteral("contracts/c"), contract(QStringLiteral("owner1"), 200, nullptr));
        FirestoreService s = service();
        // Both streams are opened before the damaged record is stored, so each has to cope with it
        // while running and not just in its first list.
        StreamRecorder<std::vector<ContractModel>> all(s.getContractsStream(QStringLiteral("owner1")));
        StreamRecorder<std::vector<ContractModel>> active(s.getActiveContractsStream(QStringLiteral("owner1")));
        QTRY_COMPARE(all.count(), 1);
        QTRY_COMPARE(active.count(), 1);
        QCOMPARE(idsOf(*all.at(0).value), (QStringList{"b", "c", "a"}));
        // The active query asks the store for "active"; a missing status is not stored as such.
        QCOMPARE(idsOf(*active.at(0).value), (QStringList{"a"}));

        LogCapture log;
        Value bad = contract(QStringLiteral("owner1"), 400, "active");
        // 5.0 is stored as a floating-point number and is refused where the integer 5 is accepted,
        // even though the two are equal in value.
        bad["dueDay"] = 5.0;
        m_store->put(QStringLiteral("contracts/d"), bad);
        QTRY_COMPARE(all.count(), 2);
        QTRY_COMPARE(active.count(), 2);
        // The damaged lease is left out of both lists, and named in the log.
        QCOMPARE(idsOf(*all.at(1).value), (QStringList{"b", "c", "a"}));
        QCOMPARE(idsOf(*active.at(1).value), (QStringList{"a"}));
        // Two lines for one record: each of the two streams parses contract d itself and logs its
        // own failure.
        QCOMPARE(log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error parsing contract in stream d: ")).size(), 2);

        bad["dueDay"] = 5;
        m_store->put(QStringLiteral("contracts/d"), bad);
        QTRY_COMPARE(all.count(), 3);
        // Once repaired, d has the newest time, 400, and leads the list. The other three keep
        // their order.
        QCOMPARE(idsOf(*all.at(2).value), (QStringList{"d", "b", "c", "a"}));
    }

    void documentsStreamByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        // A missing type and the text "all" both mean no filter. The other rows ask for a type by
        // its exact text.
        QTest::newRow("null") << QString() << QStringList{"d3", "d2", "d1"};
        QTest::newRow("all") << "all" << QStringList{"d3", "d2", "d1"};
        QTest::newRow("receipt") << "receipt" << QStringList{"d3", "d1"};
        QTest::newRow("none of that type") << "lease" << QStringList{};
    }
    void documentsStreamByType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        const auto doc = [](const char *t, qint64 at) {
            return Value{{"ownerId", "owner1"}, {"name", "n"}, {"type", t}, {"url", "u"}, {"createdAt", at}, {"updatedAt", at}};
        };
        m_store->put(QStringLiteral("documents/d1"), doc("receipt", 100));
        m_store->put(QStringLiteral("documents/d2"), doc("id", 200));
        m_store->put(QStringLiteral("documents/d3"), doc("receipt", 300));
        // This receipt has the newest time, 900, but belongs to owner2. Without the owner filter
        // it would come first in three of the four rows.
        m_store->put(QStringLiteral("documents/x"), Value{{"ownerId", "owner2"}, {"type", "receipt"}, {"createdAt", 900}},
                     QStringLiteral("owner2"));
        StreamRecorder<RecordList> rec(service().getDocumentsStream(
            QStringLiteral("owner1"), type.isNull() ? std::nullopt : std::optional(type)));
        QTRY_COMPARE(rec.count(), 1);
        QCOMPARE(idsOf(*rec.at(0).value), expected);
    }

    void userDocumentIsTheStoredFields()
    {
        // Before the document exists the read succeeds with an empty answer.
        QVERIFY(!waitForTask(service().getUserDocument(QStringLiteral("owner1"))));
        const Value fields{{"uid", "owner1"}, {"fullName", "Ana"}, {"stats", {{"totalProperties", 2}}}};
        m_store->put(QStringLiteral("users/owner1"), fields);
        // The comparison covers the whole map, so unlike the record reads above this one must not
        // add an "id".
        COMPARE_VALUES(*waitForTask(service().getUserDocument(QStringLiteral("owner1"))), fields);
    }
};

QTEST_MAIN(TestFirestoreReads)
#include "tst_firestore_reads.moc"
