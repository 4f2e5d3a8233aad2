/*
 * Tests the writing side of the Firestore service: creating, updating and deleting records, and
 * the counters kept under "stats" in the owner's user document. Tests put the starting state into
 * a temporary store, run an operation through the service, and read the stored fields back to
 * compare them. The create and update calls also write their stamps into the caller's map, so the
 * tests pass named variables and some compare them afterwards. A creation or deletion and its
 * counter change belong together: if the counter cannot be changed, no record may be stored.
 * Access rules are checked by working on records of owner2 while owner1 is signed in.
 */
#include "services/firestore_service.h"
#include "support/commit_hold.h"
#include "support/store_fixture.h"

#include <QTest>

// Lets Value travel through QVariant, which addColumn and QFETCH need for columns of this type. It
// has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(Value)

namespace {

constexpr qint64 kNow = 1750000000; // the fixture's clock, in seconds

// Builds owner1's user document. Null stats leave the key out, and the updatedAt of 5 is a mark:
// if it later differs, something has stamped the user.
Value userWithStats(const Value &stats)
{
    Value user{{"uid", "owner1"}, {"updatedAt", 5}};
    if (!stats.is_null())
        user["stats"] = stats;
    return user;
}

} // namespace

class TestFirestoreWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    FirestoreService service() { return FirestoreService(m_store->store()); }
    // Reads the user document from the store again on each call, so the result is what was
    // committed and not a value the test kept.
    Value counter(const char *name) { return m_store->fields(QStringLiteral("users/owner1"))["stats"][name]; }

private slots:
    void init() { m_store = std::make_unique<TempStore>(QStringLiteral("owner1")); }
    void cleanup() { m_store.reset(); }

    void createPropertyStampsAndDefaults_data()
    {
        QTest::addColumn<Value>("given");
        QTest::addColumn<Value>("status");
        QTest::addColumn<Value>("images");
        QTest::newRow("neither") << Value{{"title", "T2"}} << Value("vacant") << Value::array();
        // Keys that are present but null count as missing and get the same defaults, "vacant" and
        // an empty list.
        QTest::newRow("null ones") << Value{{"title", "T2"}, {"status", nullptr}, {"images", nullptr}} << Value("vacant")
                                   << Value::array();
        QTest::newRow("given ones") << Value{{"title", "T2"}, {"status", "occupied"}, {"images", {"u1"}}}
                                    << Value("occupied") << Value{"u1"};
    }
    void createPropertyStampsAndDefaults()
    {
        QFETCH(Value, given);
        QFETCH(Value, status);
        QFETCH(Value, images);
        Value fields = given;
        const QString id = waitForTask(service().createProperty(QStringLiteral("owner1"), fields));
        // With no id given the store generates one, and generated ids are 20 characters long.
        QCOMPARE(id.size(), 20);
        const Value stored = m_store->fields(QStringLiteral("properties/") + id);
        COMPARE_VALUES(stored["status"], status);
        COMPARE_VALUES(stored["images"], images);
        COMPARE_VALUES(stored["ownerId"], Value("owner1"));
        // The clock is fixed, so both stamps can be compared to an exact number. On creation they
        // are equal.
        COMPARE_VALUES(stored["createdAt"], Value(kNow));
        COMPARE_VALUES(stored["updatedAt"], Value(kNow));
        // The caller's map now holds what was stored.
        COMPARE_VALUES(fields, stored);
    }

    void countersFollowCreationsAndDeletions_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("counterName");
        QTest::addColumn<Value>("stats");
        QTest::addColumn<Value>("afterCreate");
        QTest::addColumn<Value>("afterDelete");
        // Both collections run through the same four starting states, each with its own counter
        // name.
        for (const char *c : {"properties", "tenants"}) {
            const QString counter = QLatin1String(c) == QLatin1String("properties") ? QStringLiteral("totalProperties")
                                                                                     : QStringLiteral("totalTenants");
            const std::string key = counter.toStdString();
            // The user document exists but has no stats, so the counter starts from 0: creating
            // makes it 1 and deleting brings it back to 0.
            QTest::addRow("%s: no stats", c) << QString::fromLatin1(c) << counter << Value() << Value(1) << Value(0);
            // The stats hold another key but not this counter. It starts from 0 as well, and the
            // other key must survive.
            QTest::addRow("%s: no counter", c) << QString::fromLatin1(c) << counter << Value{{"other", 7}} << Value(1) << Value(0);
            QTest::addRow("%s: at 3", c) << QString::fromLatin1(c) << counter << Value{{key, 3}} << Value(4) << Value(3);
            // Raising adds one without correcting the start, so -4 becomes -3. Lowering does not
            // go below zero: -3 less one would be -4, and 0 is stored instead.
            QTest::addRow("%s: below zero", c) << QString::fromLatin1(c) << counter << Value{{key, -4}} << Value(-3) << Value(0);
        }
    }
    void countersFollowCreationsAndDeletions()
    {
        QFETCH(QString, collection);
        QFETCH(QString, counterName);
        QFETCH(Value, stats);
        QFETCH(Value, afterCreate);
        QFETCH(Value, afterDelete);
        // The user document has to exist before the creation, because a user without one gets no
        // counter.
        m_store->put(QStringLiteral("users/owner1"), userWithStats(stats));
        FirestoreService s = service();
        Value fields{{"fullName", "Ana"}};
        const bool properties = collection == QLatin1String("properties");
        const QString id = waitForTask(properties ? s.createProperty(QStringLiteral("owner1"), fields)
                                                  : s.createTenant(QStringLiteral("owner1"), fields));
        const std::string key = counterName.toStdString();
        const Value user = m_store->fields(QStringLiteral("users/owner1"));
        COMPARE_VALUES(user["stats"][key], afterCreate);
        COMPARE_VALUES(user["updatedAt"], Value(5)); // a counter change does not stamp the user
        // Applies to the "no counter" rows. The object check comes first because the "no stats"
        // rows carry a null value.
        if (stats.is_object() && stats.contains("other"))
            COMPARE_VALUES(user["stats"]["other"], Value(7));

        // Deletion takes the record's id and the owner's id, since the counter to lower is in the
        // owner's document and not in the record.
        waitForTask(properties ? s.deleteProperty(id, QStringLiteral("owner1")) : s.deleteTenant(id, QStringLiteral("owner1")));
        QVERIFY(m_store->fields(collection + QLatin1Char('/') + id).is_null());
        COMPARE_VALUES(counter(key.c_str()), afterDelete);
    }

    void deletingAtZeroStaysAtZero()
    {
        // The counter is already 0 although a property exists, so the deletion must succeed and
        // leave it at 0 instead of storing -1.
        m_store->put(QStringLiteral("users/owner1"), userWithStats(Value{{"totalProperties", 0}}));
        m_store->put(QStringLiteral("properties/p1"), Value{{"ownerId", "owner1"}});
        waitForTask(service().deleteProperty(QStringLiteral("p1"), QStringLiteral("owner1")));
        COMPARE_VALUES(counter("totalProperties"), Value(0));
    }

    void deletingAMissingRecordChangesNoCounter_data()
    {
        QTest::addColumn<Value>("stats");
        QTest::newRow("counter at 2") << Value{{"totalTenants", 2}};
        // Stats that are not a map make a creation fail, as aFailedCounterStepStoresNoRecord
        // shows. Here the deletion has to succeed, so with no record to delete the counter must
        // not be worked out at all.
        QTest::newRow("stats unreadable") << Value("broken");
    }
    void deletingAMissingRecordChangesNoCounter()
    {
        QFETCH(Value, stats);
        m_store->put(QStringLiteral("users/owner1"), userWithStats(stats));
        // An empty failure text means that deleting a record that is already gone counts as
        // success.
        QCOMPARE(failureOf(service().deleteTenant(QStringLiteral("gone"), QStringLiteral("owner1"))), QString());
        COMPARE_VALUES(m_store->fields(QStringLiteral("users/owner1"))["stats"], stats);
    }

    void aFailedCounterStepStoresNoRecord_data()
    {
        QTest::addColumn<Value>("stats");
        QTest::addColumn<QString>("message");
        // Each row damages the counter in a different way, and the message has to name the exact
        // field and the user.
        QTest::newRow("stats not a map") << Value("broken") << "\"stats\" of user owner1 is not a map";
        QTest::newRow("counter a text") << Value{{"totalProperties", "2"}} << "\"stats.totalProperties\" of user owner1 is not an integer";
        // 2.0 is refused although it is a whole number, because what counts is the stored type and
        // not the value.
        QTest::newRow("counter a double") << Value{{"totalProperties", 2.0}} << "\"stats.totalProperties\" of user owner1 is not an integer";
    }
    void aFailedCounterStepStoresNoRecord()
    {
        QFETCH(Value, stats);
        QFETCH(QString, message);
        m_store->put(QStringLiteral("users/owner1"), userWithStats(stats));
        Value fields{{"title", "T2"}};
        QCOMPARE(failureOf(service().createProperty(QStringLiteral("owner1"), fields)), QStringLiteral("Exception: ") + message);
        // The property must not have been stored without its count. Reading through the service
        // shows that the failed creation left nothing behind.
        QVERIFY(waitForTask(service().getProperties(QStringLiteral("owner1"))).empty());
        // The unreadable stats are left as they were and are not replaced by a fresh counter.
        COMPARE_VALUES(m_store->fields(QStringLiteral("users/owner1"))["stats"], stats);
    }

    void aUserWithoutDocumentGetsNoCounter()
    {
        Value fields{{"fullName", "Ana"}};
        // No user document is put first. The tenant is stored all the same, and neither the
        // creation nor the deletion may create a user document just to hold a counter.
        const QString id = waitForTask(service().createTenant(QStringLiteral("owner1"), fields));
        QVERIFY(!m_store->fields(QStringLiteral("tenants/") + id).is_null());
        QVERIFY(m_store->fields(QStringLiteral("users/owner1")).is_null());
        waitForTask(service().deleteTenant(id, QStringLiteral("owner1")));
        QVERIFY(m_store->fields(QStringLiteral("users/owner1")).is_null());
    }

    void overlappingCreationsCountEach()
    {
        m_store->put(QStringLiteral("users/owner1"), userWithStats(Value{{"totalProperties", 0}}));
        FirestoreService s = service();
        // Each creation gets a map of its own, because the call writes stamps into it. The maps
        // are declared before the tasks and so outlive them.
        Value a{{"title", "A"}}, b{{"title", "B"}}, c{{"title", "C"}};
        // The first creation has read the counter and waits to commit while the others run through.
        CommitHold hold(m_store->store());
        // A QCoro task starts running when it is called, so this creation is already under way
        // before anything waits for it.
        QCoro::Task<QString> ta = s.createProperty(QStringLiteral("owner1"), a);
        // Over the network the attempt reaches the hold after its first reads come back.
        QTRY_VERIFY_WITH_TIMEOUT(hold.holding(), 10000);
        QCoro::Task<QString> tb = s.createProperty(QStringLiteral("owner1"), b);
        QCoro::Task<QString> tc = s.createProperty(QStringLiteral("owner1"), c);
        // Tasks can be moved but not copied. Both later creations must be finished before the hold
        // is released, or the first would commit without a conflict.
        waitForTask(std::move(tb));
        waitForTask(std::move(tc));
        hold.release();
        waitForTask(std::move(ta));
        // The first creation read 0, then the other two raised the counter to 2. Writing its own 0
        // + 1 would leave 1, so it has to take the new value into account to reach 3.
        COMPARE_VALUES(counter("totalProperties"), Value(3));
        QCOMPARE(int(waitForTask(s.getProperties(QStringLiteral("owner1"))).size()), 3);
    }

    // Each name selects one branch of the chain in the test below. "createProperty for them" has
    // no comparison of its own and runs in the final else, so a new name needs a branch before
    // that.
    void anotherOwnersRecordsAreRefused_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *op : {"deleteProperty", "deleteTenant", "updateProperty", "updateTenant", "updateDocument",
                               "deleteDocument", "createDocument over it", "createProperty for them"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void anotherOwnersRecordsAreRefused()
    {
        QFETCH(QString, operation);
        const Value theirs{{"ownerId", "owner2"}, {"title", "theirs"}};
        for (const char *path : {"properties/x", "tenants/x", "documents/x"})
            m_store->put(QString::fromLatin1(path), theirs, QStringLiteral("owner2"));
        // Both counters start at 1, so a raise to 2 or a drop to 0 by a refused operation would
        // show.
        m_store->put(QStringLiteral("users/owner1"), userWithStats(Value{{"totalProperties", 1}, {"totalTenants", 1}}));

        FirestoreService s = service();
        const QString x = QStringLiteral("x");
        Value fields{{"title", "mine now"}};
        QString failure;
        if (operation == QLatin1String("deleteProperty"))
            failure = failureOf(s.deleteProperty(x, QStringLiteral("owner1")));
        else if (operation == QLatin1String("deleteTenant"))
            failure = failureOf(s.deleteTenant(x, QStringLiteral("owner1")));
        else if (operation == QLatin1String("updateProperty"))
            failure = failureOf(s.updateProperty(x, fields));
        else if (operation == QLatin1String("updateTenant"))
            failure = failureOf(s.updateTenant(x, fields));
        else if (operation == QLatin1String("updateDocument"))
            failure = failureOf(s.updateDocument(x, fields));
        else if (operation == QLatin1String("deleteDocument"))
            failure = failureOf(s.deleteDocument(x));
        else if (operation == QLatin1String("createDocument over it"))
            failure = failureOf(s.createDocument(QStringLiteral("owner1"), fields, x));
        else
            failure = failureOf(s.createProperty(QStringLiteral("owner2"), fields));
        QVERIFY2(failure.contains(QLatin1String("permission")), qPrintable(failure));

        // The records belong to owner2, so the test signs in as that user to read them back, and
        // returns to owner1 for the counters.
        m_store->signIn(QStringLiteral("owner2"));
        for (const char *path : {"properties/x", "tenants/x", "documents/x"})
            COMPARE_VALUES(m_store->fields(QString::fromLatin1(path)), theirs);
        m_store->signIn(QStringLiteral("owner1"));
        COMPARE_VALUES(m_store->fields(QStringLiteral("users/owner1"))["stats"],
                       (Value{{"totalProperties", 1}, {"totalTenants", 1}}));
    }

    void updatesStampAndKeepTheOtherKeys()
    {
        m_store->put(QStringLiteral("users/owner1"), userWithStats(Value{{"totalTenants", 1}}));
        m_store->put(QStringLiteral("tenants/t1"),
                     Value{{"ownerId", "owner1"}, {"fullName", "Ana"}, {"phone", "1"}, {"createdAt", 1}, {"updatedAt", 1}});
        // The change holds just the key to update. Afterwards it gains updatedAt but not the
        // record's other fields.
        Value change{{"phone", "2"}};
        waitForTask(service().updateTenant(QStringLiteral("t1"), change));
        COMPARE_VALUES(change, (Value{{"phone", "2"}, {"updatedAt", kNow}}));
        // The stored record keeps ownerId, fullName and its createdAt of 1; phone and updatedAt
        // are the two keys that change.
        COMPARE_VALUES(m_store->fields(QStringLiteral("tenants/t1")),
                       (Value{{"ownerId", "owner1"}, {"fullName", "Ana"}, {"phone", "2"}, {"createdAt", 1}, {"updatedAt", kNow}}));
        // Updating is neither a creation nor a deletion, so the tenant counter stays at 1.
        COMPARE_VALUES(counter("totalTenants"), Value(1));
    }

    // Covers the three kinds of record that have an update call. An update must fail on a missing
    // record and not create it.
    void updatingADeletedRecordFailsNotFound_data()
    {
        QTest::addColumn<QString>("collection");
        for (const char *c : {"properties", "tenants", "documents"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void updatingADeletedRecordFailsNotFound()
    {
        QFETCH(QString, collection);
        FirestoreService s = service();
        Value change{{"notes", "n"}};
        const QString failure = failureOf(collection == QLatin1String("properties") ? s.updateProperty(QStringLiteral("gone"), change)
                                          : collection == QLatin1String("tenants")  ? s.updateTenant(QStringLiteral("gone"), change)
                                                                                    : s.updateDocument(QStringLiteral("gone"), change));
        // The service's rules decide before it looks for the document, and a missing one names no
        // owner: it refuses the update rather than say the record is gone.
        const char *expected = onStoreEmulator() ? "[cloud_firestore/permission-denied]" : "[cloud_firestore/not-found]";
        QVERIFY2(failure.startsWith(QLatin1String(expected)), qPrintable(failure));
    }

    void createDocumentWithOrWithoutId()
    {
        FirestoreService s = service();
        Value fields{{"name", "Bail"}, {"type", "lease"}, {"url", "u"}};
        // An empty id asks for a generated one, which the call returns.
        const QString generated = waitForTask(s.createDocument(QStringLiteral("owner1"), fields, QString()));
        QCOMPARE(generated.size(), 20);
        COMPARE_VALUES(m_store->fields(QStringLiteral("documents/") + generated), fields);

        // The existing d1 has a key "old" and a createdAt of 1. Both must be gone afterwards:
        // creating over an existing id replaces the whole record and stamps it as new, where an
        // update would merge.
        m_store->put(QStringLiteral("documents/d1"), Value{{"ownerId", "owner1"}, {"old", true}, {"createdAt", 1}});
        Value replacement{{"name", "Quittance"}};
        QCOMPARE(waitForTask(s.createDocument(QStringLiteral("owner1"), replacement, QStringLiteral("d1"))), QStringLiteral("d1"));
        COMPARE_VALUES(m_store->fields(QStringLiteral("documents/d1")),
                       (Value{{"name", "Quittance"}, {"ownerId", "owner1"}, {"createdAt", kNow}, {"updatedAt", kNow}}));

        waitForTask(s.deleteDocument(QStringLiteral("d1")));
        QVERIFY(m_store->fields(QStringLiteral("documents/d1")).is_null());
        // The record was deleted two steps earlier, and deleting it again still succeeds.
        QCOMPARE(failureOf(s.deleteDocument(QStringLiteral("d1"))), QString());
    }

    // Runs the three counter routines directly, without a record being created or deleted around
    // them.
    void counterRoutinesOnTheirOwn_data()
    {
        QTest::addColumn<QString>("counterName");
        QTest::newRow("activeContracts") << "activeContracts";
        QTest::newRow("totalProperties") << "totalProperties";
        QTest::newRow("totalTenants") << "totalTenants";
    }
    void counterRoutinesOnTheirOwn()
    {
        QFETCH(QString, counterName);
        const std::string key = counterName.toStdString();
        m_store->put(QStringLiteral("users/owner1"), userWithStats(Value{{key, 1}}));
        FirestoreService s = service();
        // Picks the routine for the row's counter; true raises it and false lowers it. The
        // conditional needs one common type, so the three routines must return the same task type.
        const auto step = [&](bool raise) {
            return counterName == QLatin1String("activeContracts")   ? s._updateUserContractStats(QStringLiteral("owner1"), raise)
                   : counterName == QLatin1String("totalProperties") ? s._updateUserPropertyStats(QStringLiteral("owner1"), raise)
                                                                     : s._updateUserTenantStats(QStringLiteral("owner1"), raise);
        };
        waitForTask(step(true));
        COMPARE_VALUES(counter(key.c_str()), Value(2));
        // Three lowerings from 2 give 1, 0 and 0, so the last one shows that the counter stops at
        // zero.
        for (int i = 0; i < 3; ++i)
            waitForTask(step(false));
        COMPARE_VALUES(counter(key.c_str()), Value(0));
        // Another user's counters are refused.
        if (onStoreEmulator())
            return; // it evaluates no access rules
        m_store->put(QStringLiteral("users/owner2"), userWithStats(Value{{key, 1}}), QStringLiteral("owner2"));
        // The contract routine is called in every row, whatever counter the row names. The refusal
        // concerns the other user's document and not a particular counter.
        QVERIFY(failureOf(s._updateUserContractStats(QStringLiteral("owner2"), true)).contains(QLatin1String("permission")));
    }
};

QTEST_MAIN(TestFirestoreWrites)
#include "tst_firestore_writes.moc"
