#include "support/store_peer.h"
#include "support/store_fixture.h"
#include "own_store_emulator.h"

#include "platform/firebase/cloud/cloud_store.h"

#include <QSignalSpy>

using namespace fb;

// Whether the network backend's service answers, as the application is told it: a call that finds it
// gone says so, and the channel connecting to it again says it is back, with no call made meanwhile;
// a listener answered from the cache meanwhile hears the service again.
class TestCloudReachability : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!accountsEmulatorHost().isEmpty(), "the accounts emulator's address is missing"); }

    void theServiceIsSeenGoingAndComingBack()
    {
        OwnEmulator emulator;
        QVERIFY2(emulator.start(), "the store emulator did not start: run scripts/install-deps.sh");
        QTemporaryDir dir;
        App app(emulatorOptions(emulator.host()), dir.path());
        app.setCurrentUserId(QStringLiteral("o1"));
        callAsSignedInUser(&app);
        Firestore *store = Firestore::instance(&app);
        const DocumentReference mine = store->doc(QStringLiteral("properties/a"));
        waitForTask(mine.set({{"ownerId", "o1"}, {"name", "A"}}));
        QVERIFY(store->serviceReachable());
        StreamRecorder<QuerySnapshot> list(
            store->collection(QStringLiteral("properties")).where(QStringLiteral("ownerId"), Op::isEqualTo, "o1").snapshots());
        QTRY_VERIFY_WITH_TIMEOUT(list.count() > 0 && list.last().value && !list.last().value->metadata().isFromCache, 10000);
        QSignalSpy changed(store, &Firestore::serviceReachableChanged);

        emulator.stop();
        QVERIFY(waitForTask(mine.get()).metadata().isFromCache);
        QVERIFY(!store->serviceReachable());
        QCOMPARE(changed.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(list.last().value && list.last().value->metadata().isFromCache, 10000);

        // Started again, it is found by the channel alone: nothing here calls it.
        QVERIFY(emulator.start());
        QTRY_VERIFY_WITH_TIMEOUT(store->serviceReachable(), 60000);
        QCOMPARE(changed.count(), 2);
        // The listener that waited listens again and hears the service (started empty).
        QTRY_VERIFY_WITH_TIMEOUT(list.last().value && !list.last().value->metadata().isFromCache, 30000);
        QCOMPARE(list.last().value->size(), 0);
        for (int i = 0; i < list.count(); ++i)
            QVERIFY2(list.at(i).value, qPrintable(list.at(i).error));
    }
};

QTEST_GUILESS_MAIN(TestCloudReachability)
#include "tst_cloud_reachability.moc"
