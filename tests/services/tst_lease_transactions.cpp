/*
 * Runs the creation, change, ending and deletion of leases through FirestoreService on a temporary
 * store, then reads the raw records back. A lease is tied to three other records: its property and
 * its tenant, which point to it, and its owner's user record, which counts active leases. The
 * tests check that these move together when an operation succeeds, and that a refused one leaves
 * stored records as they were. Records are put in place directly or through the service, and the
 * signed-in user is switched where access matters. Two tests stop one operation half-way while
 * another runs to its end.
 */
#include "ledger_fixture.h"
#include "support/commit_hold.h"

#include "platform/log.h"

using namespace ledger_test;

namespace {
// Timestamps are compared for equality with this value, which works only because the fixture's
// clock stands still during a test.
constexpr qint64 kNow = 1750000000; // the fixture's clock, in seconds
}

// The seeded counter of active leases is 1 although no lease is stored. That makes each direction
// visible: 2 means raised once, 0 lowered once, and 1 untouched or raised and lowered again.
class TestLeaseTransactions : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Each call builds a new service over the same store, so what one call leaves for the next
    // lies in the store alone. Tests that keep an operation running while they start another hold
    // one named service for its whole length.
    FirestoreService service() { return FirestoreService(m_store->store()); }
    Value stored(const QString &path) { return m_store->fields(path); }
    Value activeCount() { return stored(QStringLiteral("users/owner1"))["stats"]["activeContracts"]; }
    // Counts owner1's leases whatever their status, so an ended lease counts here although
    // activeCount leaves it out.
    int leaseCount()
    {
        const auto snap = waitForTask(m_store->store()->collection(QStringLiteral("contracts"))
                                          .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value("owner1"))
                                          .get());
        return snap.size();
    }

    // owner1 with two vacant properties and two tenants; owner2 with one of each; "boss" administers.
    void seed()
    {
        m_store->put(QStringLiteral("users/owner1"), userDoc());
        m_store->put(QStringLiteral("properties/p1"), propertyDoc("owner1"));
        m_store->put(QStringLiteral("properties/p2"), propertyDoc("owner1"));
        m_store->put(QStringLiteral("tenants/t1"), tenantDoc("owner1"));
        m_store->put(QStringLiteral("tenants/t2"), tenantDoc("owner1", "Jean Martin"));
        // The other landlord's property and tenant are real records, so a refusal that names them
        // comes from the ownership check and not from a record that cannot be found.
        m_store->put(QStringLiteral("properties/q1"), propertyDoc("owner2"), QStringLiteral("owner2"));
        m_store->put(QStringLiteral("tenants/u1"), tenantDoc("owner2"), QStringLiteral("owner2"));
    }

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        // The administrator may read other landlords' records. Rows run as boss therefore get past
        // the access rules and reach the service's own ownership checks.
        m_store->seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}});
        seed();
    }
    // Drops the old store before the next init; otherwise make_unique would build the new one
    // while the old one was still open.
    void cleanup() { m_store.reset(); }

    // The counter column starts from the seeded 1, so an active lease expects 2 and an ended one
    // 1. The nulls row expects the same result as defaults: a null given for status or
    // autoReminders counts as not given.
    void createStoresLeaseAndPointers_data()
    {
        QTest::addColumn<Value>("given");
        QTest::addColumn<Value>("status");
        QTest::addColumn<Value>("autoReminders");
        QTest::addColumn<Value>("counter");
        QTest::newRow("defaults") << Value::object() << Value("active") << Value(true) << Value(2);
        QTest::newRow("nulls") << Value{{"status", nullptr}, {"autoReminders", nullptr}} << Value("active") << Value(true)
                               << Value(2);
        QTest::newRow("given") << Value{{"status", "active"}, {"autoReminders", false}} << Value("active") << Value(false)
                               << Value(2);
        // Only an active lease counts as an active contract.
        QTest::newRow("ended") << Value{{"status", "ended"}} << Value("ended") << Value(true) << Value(1);
    }
    void createStoresLeaseAndPointers()
    {
        QFETCH(Value, given);
        QFETCH(Value, status);
        QFETCH(Value, autoReminders);
        QFETCH(Value, counter);
        Value fields{{"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 650}, {"currency", "EUR"},
                     {"dueDay", 5},        {"startDate", 100}, {"deposit", 1300.0}};
        // Lays the row's keys over the common ones, so a row only has to name what it changes.
        fields.update(given);
        const QString id = waitForTask(service().createContract(QStringLiteral("owner1"), fields));
        // Firestore's generated document ids have 20 characters.
        QCOMPARE(id.size(), 20);
        // The whole record is compared, so a field too many fails as well as one too few. endDate
        // and notes are not given in any row and are still expected, stored as null.
        const Value expected{{"ownerId", "owner1"}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 650},
                             {"currency", "EUR"},   {"dueDay", 5},        {"startDate", 100},   {"endDate", nullptr},
                             {"deposit", 1300.0},   {"status", status},   {"autoReminders", autoReminders},
                             {"notes", nullptr},    {"createdAt", kNow},  {"updatedAt", kNow}};
        COMPARE_VALUES(stored(QStringLiteral("contracts/") + id), expected);
        // These checks hold for each row, the ended one included: a lease created as ended also
        // marks the property occupied and sets the pointers of property and tenant. Only the
        // counter tells it apart.
        const Value p = stored(QStringLiteral("properties/p1"));
        COMPARE_VALUES(p["status"], Value("occupied"));
        COMPARE_VALUES(p["currentTenantId"], Value("t1"));
        COMPARE_VALUES(p["currentLeaseId"], Value(key(id)));
        COMPARE_VALUES(p["updatedAt"], Value(kNow));
        const Value t = stored(QStringLiteral("tenants/t1"));
        COMPARE_VALUES(t["currentLeaseId"], Value(key(id)));
        COMPARE_VALUES(t["propertyId"], Value("p1"));
        COMPARE_VALUES(t["updatedAt"], Value(kNow));
        COMPARE_VALUES(activeCount(), counter);
    }

    // A null in the existing column means that no lease is stored beforehand. The two conflict
    // rows differ in what they share with c0: the same property with another tenant, or the same
    // tenant with another property. Each thus reaches one check only, and the tenant's message has
    // to name c0 and p2.
    void createRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<Value>("fields");
        QTest::addColumn<Value>("existing"); // a lease stored beforehand as contracts/c0
        QTest::addColumn<QString>("propertyStatus");
        QTest::addColumn<QString>("failure");
        const Value p1t1{{"propertyId", "p1"}, {"tenantId", "t1"}};
        QTest::newRow("no property") << "owner1" << Value{{"propertyId", "zz"}, {"tenantId", "t1"}} << Value() << "vacant"
                                     << "Exception: Property not found";
        QTest::newRow("property of another owner")
            << "boss" << Value{{"propertyId", "q1"}, {"tenantId", "t1"}} << Value() << "vacant"
            << "Exception: Property does not belong to this owner";
        QTest::newRow("property held") << "owner1" << p1t1 << leaseDoc("owner1", "p1", "t2") << "occupied"
                                       << "Exception: Property is already occupied by another active contract";
        QTest::newRow("tenant holds another") << "owner1" << p1t1 << leaseDoc("owner1", "p2", "t1") << "vacant"
                                              << "Exception: Tenant already has an active contract (c0) for property p2";
        QTest::newRow("no tenant") << "owner1" << Value{{"propertyId", "p1"}, {"tenantId", "zz"}} << Value() << "vacant"
                                   << "Exception: Tenant not found";
        QTest::newRow("tenant of another owner")
            << "boss" << Value{{"propertyId", "p1"}, {"tenantId", "u1"}} << Value() << "vacant"
            << "Exception: Tenant does not belong to this owner";
        // Signed in as owner1, the caller is stopped by the store's access rules when q1 is
        // touched, so the text is Firestore's own and not one of the service's messages.
        QTest::newRow("another landlord's property and tenant")
            << "owner1" << Value{{"propertyId", "q1"}, {"tenantId", "t1"}} << Value() << "vacant"
            << "[cloud_firestore/permission-denied] The caller does not have permission to execute the specified operation.";
        // Only the start of this message is fixed by the row; the test then asks that some detail
        // follows it.
        QTest::newRow("property id not a text") << "owner1" << Value{{"propertyId", 3}, {"tenantId", "t1"}} << Value()
                                                << "vacant" << "TypeError";
    }
    void createRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(Value, fields);
        QFETCH(Value, existing);
        QFETCH(QString, propertyStatus);
        QFETCH(QString, failure);
        if (!existing.is_null())
            m_store->put(QStringLiteral("contracts/c0"), existing);
        // Kept in a variable because the same value is written now and compared after the refusal.
        // It replaces the seeded p1, so the status is the one the row asks for.
        Value p1 = propertyDoc("owner1", propertyStatus.toUtf8().constData());
        m_store->put(QStringLiteral("properties/p1"), p1);
        const Value tenantBefore = stored(QStringLiteral("tenants/t1"));
        const int leasesBefore = leaseCount();
        // The row's caller is signed in for the refused call only. The reads before and after it
        // run as owner1, whose records they are.
        m_store->signIn(caller);
        const QString text = failureOf(service().createContract(QStringLiteral("owner1"), fields));
        m_store->signIn(QStringLiteral("owner1"));
        QVERIFY2(text.startsWith(failure), qPrintable(text));
        if (failure == QLatin1String("TypeError"))
            QVERIFY(text.size() > failure.size());
        // A refusal has to leave nothing half done: no new lease, property and tenant as before,
        // and the counter still at the seeded 1.
        QCOMPARE(leaseCount(), leasesBefore);
        COMPARE_VALUES(stored(QStringLiteral("properties/p1")), p1);
        COMPARE_VALUES(stored(QStringLiteral("tenants/t1")), tenantBefore);
        COMPARE_VALUES(activeCount(), Value(1));
    }

    // The property says occupied, but its only lease is ended. The stored leases decide, not the
    // status field, so the creation goes through with a warning and points the property to the new
    // lease. With an active lease on the property, the same call is refused, as the table above
    // shows.
    void createOnStaleOccupiedPropertyCorrectsIt()
    {
        m_store->put(QStringLiteral("properties/p1"), propertyDoc("owner1", "occupied"));
        m_store->put(QStringLiteral("contracts/old"), leaseDoc("owner1", "p1", "t2", "ended"));
        LogCapture log;
        const QString id = waitForTask(service().createContract(QStringLiteral("owner1"), Value{{"propertyId", "p1"}, {"tenantId", "t1"}}));
        QVERIFY(log.contains(QStringLiteral(
            "⚠️ FirestoreService: Property p1 marked as occupied but no active contract found. Auto-correcting...")));
        COMPARE_VALUES(stored(QStringLiteral("properties/p1"))["currentLeaseId"], Value(key(id)));
    }

    // Two creations for one tenant on different properties, so neither finds the property taken
    // and only the tenant's leases can tell them apart. The one that commits first wins, even
    // though it started second.
    void overlappingCreatesForOneTenantStoreOne()
    {
        // One named service, so it outlives both operations; a temporary would be gone while the
        // first one still waited.
        FirestoreService svc = service();
        // The first creation has run its lease query and waits before reading the tenant while the
        // second one runs through.
        CommitHold hold(m_store->store(), QStringLiteral("tenants/t1"));
        auto first = svc.createContract(QStringLiteral("owner1"), Value{{"propertyId", "p1"}, {"tenantId", "t1"}});
        // Over the network the attempt reaches the hold after its first reads come back.
        QTRY_VERIFY_WITH_TIMEOUT(hold.holding(), 10000);
        const QString winner =
            waitForTask(svc.createContract(QStringLiteral("owner1"), Value{{"propertyId", "p2"}, {"tenantId", "t1"}}));
        // Has to come before the wait on the first creation, which could not end while it is held.
        hold.release();
        // The message carries the winner's id. The first creation's query ran before that lease
        // existed, so it can only know the id by having looked again after the release.
        QCOMPARE(failureOf(std::move(first)),
                 QStringLiteral("Exception: Tenant already has an active contract (") + winner + QStringLiteral(") for property p2"));
        QCOMPARE(leaseCount(), 1);
        COMPARE_VALUES(stored(QStringLiteral("tenants/t1"))["currentLeaseId"], Value(key(winner)));
        // The losing creation had p1 as its property, which must stay vacant. The counter goes
        // from 1 to 2, not to 3, since one lease alone was stored.
        COMPARE_VALUES(stored(QStringLiteral("properties/p1"))["status"], Value("vacant"));
        COMPARE_VALUES(activeCount(), Value(2));
    }

    // The same race with an activation in place of the first creation. It is held at the user
    // record, whose counter the creation changes, so what it found out about the tenant's leases
    // is out of date when it goes on.
    void activationOverlappingACreationForTheTenantIsRefused()
    {
        m_store->put(QStringLiteral("contracts/c2"), leaseDoc("owner1", "p2", "t1", "ended"));
        FirestoreService svc = service();
        // The activation has checked the tenant's leases and waits before reading the counter.
        CommitHold hold(m_store->store(), QStringLiteral("users/owner1"));
        auto activation = svc.updateContract(QStringLiteral("c2"), Value{{"status", "active"}});
        // Over the network the attempt reaches the hold after its first reads come back.
        QTRY_VERIFY_WITH_TIMEOUT(hold.holding(), 10000);
        const QString created =
            waitForTask(svc.createContract(QStringLiteral("owner1"), Value{{"propertyId", "p1"}, {"tenantId", "t1"}}));
        hold.release();
        QCOMPARE(failureOf(std::move(activation)), QStringLiteral("Exception: Tenant already has another active contract"));
        // The refused activation leaves its own lease ended, and the tenant keeps pointing to the
        // lease created meanwhile.
        COMPARE_VALUES(stored(QStringLiteral("contracts/c2"))["status"], Value("ended"));
        COMPARE_VALUES(stored(QStringLiteral("tenants/t1"))["currentLeaseId"], Value(key(created)));
    }

    // Three ways for a lease to stop being active, each with the property or the tenant already
    // removed, which gives six rows. Deactivate goes through updateContract instead of
    // endContract.
    void endAndDeleteWithPointerRecordGone_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("gone");
        for (const char *op : {"end", "delete", "deactivate"})
            for (const char *gone : {"properties/p1", "tenants/t1"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 gone").arg(QLatin1String(op), QLatin1String(gone))))
                    << QString::fromLatin1(op) << QString::fromLatin1(gone);
    }
    void endAndDeleteWithPointerRecordGone()
    {
        QFETCH(QString, operation);
        QFETCH(QString, gone);
        FirestoreService svc = service();
        const QString id =
            waitForTask(svc.createContract(QStringLiteral("owner1"), Value{{"propertyId", "p1"}, {"tenantId", "t1"}}));
        // Removed directly in the store, so the lease still names a record that no longer exists
        // when the operation runs.
        waitForTask(m_store->store()->doc(gone).remove());
        if (operation == QLatin1String("end"))
            waitForTask(svc.endContract(id, QStringLiteral("owner1")));
        else if (operation == QLatin1String("delete"))
            waitForTask(svc.deleteContract(id, QStringLiteral("owner1")));
        else
            waitForTask(svc.updateContract(id, Value{{"status", "ended"}}));
        const Value lease = stored(QStringLiteral("contracts/") + id);
        if (operation == QLatin1String("delete"))
            QVERIFY(lease.is_null());
        else
            COMPARE_VALUES(lease["status"], Value("ended"));
        // The creation raised the counter from 1 to 2 and the operation lowers it again; the
        // removed record must not keep that from happening.
        COMPARE_VALUES(activeCount(), Value(1));
        QVERIFY(stored(gone).is_null()); // not brought back by the pointer update
        // The record that is still there has its pointer cleared even though its counterpart is
        // gone: with properties/p1 removed, tenants/t1 is the one looked at.
        const QString kept = gone.startsWith(QLatin1String("properties")) ? QStringLiteral("tenants/t1") : QStringLiteral("properties/p1");
        QVERIFY(stored(kept)["currentLeaseId"].is_null());
    }

    // A null lease means that c1 is not stored at all. Rows that move a lease to another property
    // or tenant use an ended one, because an active lease is refused before the new record
    // matters. In the two activation rows c2 shares either the property or the tenant with c1, so
    // that each meets its own check.
    void updateRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<Value>("lease");
        QTest::addColumn<Value>("other"); // a second lease stored as contracts/c2
        QTest::addColumn<Value>("changes");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing") << "owner1" << Value() << Value() << Value{{"monthlyRent", 1}}
                                 << "Exception: Contract not found";
        QTest::newRow("property of an active lease")
            << "owner1" << leaseDoc("owner1", "p1", "t1") << Value() << Value{{"propertyId", "p2"}}
            << "Exception: Cannot change property or tenant for an active contract. Please end the current contract and "
               "create a new one.";
        QTest::newRow("tenant of an active lease")
            << "owner1" << leaseDoc("owner1", "p1", "t1") << Value() << Value{{"tenantId", "t2"}}
            << "Exception: Cannot change property or tenant for an active contract. Please end the current contract and "
               "create a new one.";
        QTest::newRow("missing new property") << "owner1" << leaseDoc("owner1", "p1", "t1", "ended") << Value()
                                              << Value{{"propertyId", "zz"}} << "Exception: New property not found";
        QTest::newRow("new property of another owner")
            << "boss" << leaseDoc("owner1", "p1", "t1", "ended") << Value() << Value{{"propertyId", "q1"}}
            << "Exception: New property does not belong to this owner";
        QTest::newRow("missing new tenant") << "owner1" << leaseDoc("owner1", "p1", "t1", "ended") << Value()
                                            << Value{{"tenantId", "zz"}} << "Exception: New tenant not found";
        QTest::newRow("new tenant of another owner")
            << "boss" << leaseDoc("owner1", "p1", "t1", "ended") << Value() << Value{{"tenantId", "u1"}}
            << "Exception: New tenant does not belong to this owner";
        QTest::newRow("activation on a held property")
            << "owner1" << leaseDoc("owner1", "p1", "t1", "ended") << leaseDoc("owner1", "p1", "t2")
            << Value{{"status", "active"}} << "Exception: Property is already occupied by another active contract";
        QTest::newRow("activation of a tenant's second lease")
            << "owner1" << leaseDoc("owner1", "p1", "t1", "ended") << leaseDoc("owner1", "p2", "t1")
            << Value{{"status", "active"}} << "Exception: Tenant already has another active contract";
    }
    void updateRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(Value, lease);
        QFETCH(Value, other);
        QFETCH(Value, changes);
        QFETCH(QString, failure);
        if (!lease.is_null())
            m_store->put(QStringLiteral("contracts/c1"), lease);
        if (!other.is_null()) {
            m_store->put(QStringLiteral("contracts/c2"), other);
            // Makes the property of the second lease agree with it, occupied and pointing to c2,
            // since put stores the lease alone and leaves other records as they are.
            Value held = propertyDoc("owner1", "occupied");
            held["currentLeaseId"] = "c2";
            m_store->put(QStringLiteral("properties/") + text(other["propertyId"]), held);
        }
        m_store->signIn(caller);
        QCOMPARE(failureOf(service().updateContract(QStringLiteral("c1"), changes)), failure);
        m_store->signIn(QStringLiteral("owner1"));
        // For the row without a lease both sides are null, so this also shows that a refused
        // update does not create the record.
        COMPARE_VALUES(stored(QStringLiteral("contracts/c1")), lease);
    }

    // The active lease is stored directly, so p1 is still vacant and points nowhere. A change of
    // rent must leave it like that: pointers are written when a lease becomes active or stops
    // being so, not brought up to date at each update.
    void updateKeepsPointersUnlessActiveStateChanges()
    {
        m_store->put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1"));
        const Value p1 = stored(QStringLiteral("properties/p1"));
        waitForTask(service().updateContract(QStringLiteral("c1"), Value{{"monthlyRent", 720.0}}));
        Value c1 = stored(QStringLiteral("contracts/c1"));
        COMPARE_VALUES(c1["monthlyRent"], Value(720.0));
        COMPARE_VALUES(c1["updatedAt"], Value(kNow));
        COMPARE_VALUES(stored(QStringLiteral("properties/p1")), p1);

        // An ended lease moves to another property of the owner without re-pointing anything.
        m_store->put(QStringLiteral("contracts/c3"), leaseDoc("owner1", "p1", "t1", "ended"));
        waitForTask(service().updateContract(QStringLiteral("c3"), Value{{"propertyId", "p2"}}));
        COMPARE_VALUES(stored(QStringLiteral("contracts/c3"))["propertyId"], Value("p2"));
        // The property moved to is still exactly as seeded, because an ended lease does not occupy
        // it.
        COMPARE_VALUES(stored(QStringLiteral("properties/p2")), propertyDoc("owner1"));
        COMPARE_VALUES(activeCount(), Value(1));
    }

    // One lease goes from ended to active and back by its status alone. The property, the tenant
    // and the counter, from 1 to 2 and back to 1, have to follow both changes.
    void updateActivationAndDeactivation()
    {
        m_store->put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", "ended"));
        waitForTask(service().updateContract(QStringLiteral("c1"), Value{{"status", "active"}}));
        COMPARE_VALUES(stored(QStringLiteral("properties/p1"))["currentLeaseId"], Value("c1"));
        COMPARE_VALUES(stored(QStringLiteral("properties/p1"))["status"], Value("occupied"));
        COMPARE_VALUES(stored(QStringLiteral("tenants/t1"))["currentLeaseId"], Value("c1"));
        COMPARE_VALUES(activeCount(), Value(2));

        waitForTask(service().updateContract(QStringLiteral("c1"), Value{{"status", "ended"}}));
        COMPARE_VALUES(stored(QStringLiteral("properties/p1"))["status"], Value("vacant"));
        COMPARE_VALUES(stored(QStringLiteral("properties/p1"))["currentLeaseId"], Value());
        COMPARE_VALUES(stored(QStringLiteral("tenants/t1"))["propertyId"], Value());
        COMPARE_VALUES(activeCount(), Value(1));
    }

    // The counter starts at 1, so ending or deleting an active lease expects 0 and doing so with
    // an ended one expects 1. When c2 is active on the same property, the property passes to c2
    // and t2 instead of falling vacant; ending logs that as a warning, deleting does so silently.
    void endAndDeletePointers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Value>("status");
        QTest::addColumn<bool>("otherLeaseOnProperty");
        QTest::addColumn<Value>("propertyStatus");
        QTest::addColumn<Value>("propertyLease");
        QTest::addColumn<Value>("propertyTenant");
        QTest::addColumn<Value>("counter");
        QTest::addColumn<QStringList>("logs");
        QTest::newRow("end alone") << "end" << Value("active") << false << Value("vacant") << Value() << Value() << Value(0)
                                   << QStringList();
        QTest::newRow("end beside another")
            << "end" << Value("active") << true << Value("occupied") << Value("c2") << Value("t2") << Value(0)
            << QStringList{QStringLiteral("⚠️ FirestoreService: Property p1 has other active contracts. Updated to contract c2")};
        // Ending a lease that is already ended still frees a property pointing to it. Deleting an
        // ended lease, in the last row, leaves the property's status and pointers alone.
        QTest::newRow("end an ended lease") << "end" << Value("ended") << false << Value("vacant") << Value() << Value()
                                            << Value(1) << QStringList();
        QTest::newRow("delete alone") << "delete" << Value("active") << false << Value("vacant") << Value() << Value()
                                      << Value(0) << QStringList();
        QTest::newRow("delete beside another") << "delete" << Value("active") << true << Value("occupied") << Value("c2")
                                               << Value("t2") << Value(0) << QStringList();
        QTest::newRow("delete an ended lease") << "delete" << Value("ended") << false << Value("occupied") << Value("c1")
                                               << Value("t1") << Value(1) << QStringList();
    }
    void endAndDeletePointers()
    {
        QFETCH(QString, operation);
        QFETCH(Value, status);
        QFETCH(bool, otherLeaseOnProperty);
        QFETCH(Value, propertyStatus);
        QFETCH(Value, propertyLease);
        QFETCH(Value, propertyTenant);
        QFETCH(Value, counter);
        QFETCH(QStringList, logs);
        m_store->put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1", status));
        if (otherLeaseOnProperty)
            m_store->put(QStringLiteral("contracts/c2"), leaseDoc("owner1", "p1", "t2"));
        // The property points to c1 in each row, also where c1 is ended. This is what lets the
        // table tell an operation that clears such a pointer from one that leaves it.
        Value p1 = propertyDoc("owner1", "occupied");
        p1["currentTenantId"] = "t1";
        p1["currentLeaseId"] = "c1";
        m_store->put(QStringLiteral("properties/p1"), p1);
        LogCapture log;
        if (operation == QLatin1String("end"))
            waitForTask(service().endContract(QStringLiteral("c1"), QStringLiteral("owner1")));
        else
            waitForTask(service().deleteContract(QStringLiteral("c1"), QStringLiteral("owner1")));
        const Value c1 = stored(QStringLiteral("contracts/c1"));
        if (operation == QLatin1String("end"))
            COMPARE_VALUES(c1["status"], Value("ended"));
        else
            QVERIFY(c1.is_null());
        const Value p = stored(QStringLiteral("properties/p1"));
        COMPARE_VALUES(p["status"], propertyStatus);
        COMPARE_VALUES(p["currentLeaseId"], propertyLease);
        COMPARE_VALUES(p["currentTenantId"], propertyTenant);
        // The tenant's pointers are compared only when the lease was active; for an ended one the
        // table makes no statement about them.
        if (status == "active") {
            const Value t = stored(QStringLiteral("tenants/t1"));
            COMPARE_VALUES(t["currentLeaseId"], Value());
            COMPARE_VALUES(t["propertyId"], Value());
        }
        COMPARE_VALUES(activeCount(), counter);
        // Compares the full list of warnings, so a row with an empty list fails if any warning is
        // logged.
        QCOMPARE(log.linesStartingWith(QStringLiteral("⚠️")), logs);
    }

    // The first end takes the counter from 1 to 0. The second end and the deletion then meet a
    // lease that is no longer active: both have to succeed and leave the counter at 0.
    void endThenDeleteLowersTheCounterOnce()
    {
        m_store->put(QStringLiteral("contracts/c1"), leaseDoc("owner1", "p1", "t1"));
        waitForTask(service().endContract(QStringLiteral("c1"), QStringLiteral("owner1")));
        waitForTask(service().endContract(QStringLiteral("c1"), QStringLiteral("owner1")));
        waitForTask(service().deleteContract(QStringLiteral("c1"), QStringLiteral("owner1")));
        COMPARE_VALUES(activeCount(), Value(0));
        QVERIFY(stored(QStringLiteral("contracts/c1")).is_null());
    }

    void endAndDeleteRefusals_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("contractId");
        QTest::addColumn<QString>("failure");
        for (const char *op : {"end", "delete"}) {
            // QTest turns the plain C strings streamed here into QString values, which is the type
            // the columns declare.
            QTest::addRow("%s missing", op) << op << "zz" << "Exception: Contract not found";
            QTest::addRow("%s another owner's", op) << op << "c9" << "Exception: Contract does not belong to this owner";
        }
    }
    void endAndDeleteRefusals()
    {
        QFETCH(QString, operation);
        QFETCH(QString, contractId);
        QFETCH(QString, failure);
        m_store->put(QStringLiteral("contracts/c9"), leaseDoc("owner2", "q1", "u1"), QStringLiteral("owner2"));
        // The administrator can read c9, but the calls name owner1 as the owner, so the service's
        // comparison with the lease's ownerId decides. owner1 itself would meet the access rules
        // first.
        m_store->signIn(QStringLiteral("boss"));
        const QString text = operation == QLatin1String("end")
                                 ? failureOf(service().endContract(contractId, QStringLiteral("owner1")))
                                 : failureOf(service().deleteContract(contractId, QStringLiteral("owner1")));
        QCOMPARE(text, failure);
        // Read in the rows for an unknown id too: whichever id was refused, the other landlord's
        // lease stays active.
        COMPARE_VALUES(stored(QStringLiteral("contracts/c9"))["status"], Value("active"));
    }

private:
    // Values hold text as std::string, so an id has to be converted before it is compared with a
    // stored field.
    static std::string key(const QString &s) { return s.toStdString(); }
    // The way back, for values known to hold text; get throws for another type.
    static QString text(const Value &v) { return QString::fromStdString(v.get<std::string>()); }
};

QTEST_MAIN(TestLeaseTransactions)
#include "tst_lease_transactions.moc"
