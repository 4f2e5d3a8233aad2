// The network backend's calls: each waits for its user's token and ends by its deadline, against a
// peer that accepts a connection and never answers, or none at all; and values written by another tool.
#include "cloud_store_case.h"

#include "platform/async/completer.h"
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace fb;

namespace {

// Accepts every connection and never sends a byte.
class SilentPeer : public QTcpServer {
public:
    SilentPeer()
    {
        // No port is given, so the system picks a free one, which host() reads back through
        // serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // One signal may stand for several queued connections, so the loop drains the queue
            // until it yields null. Nothing here reads from the sockets or closes them: the client
            // sees an open connection and no answer.
            while (QTcpSocket *s = nextPendingConnection())
                m_held.append(s);
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

private:
    QList<QTcpSocket *> m_held;
};

// Takes a callable rather than a task, so that an exception thrown while the call is being made is
// caught like one thrown while it is awaited. "answered" means only that no FirebaseException
// came, whatever the result holds; other exceptions pass through to the test.
template <class Make>
QString codeOf(Make make)
{
    try {
        waitForTask(make());
    } catch (const FirebaseException &e) {
        return e.code();
    }
    return QStringLiteral("answered");
}

// One of the calls the table names, by its row's number.
QString outcomeOf(Firestore *store, int call)
{
    const DocumentReference doc = store->doc(QStringLiteral("properties/p1"));
    const Query mine = store->collection(QStringLiteral("properties"))
                           .where(QStringLiteral("ownerId"), Op::isEqualTo, Value("owner1"));
    switch (call) {
    case 0:
        return codeOf([&] { return doc.get(); });
    case 1:
        return codeOf([&] { return mine.get(); });
    case 2:
        return codeOf([&] { return mine.count(); });
    case 3:
        return codeOf([&] { return doc.set(Value{{"a", 1}}); });
    default:
        // The body reads and writes nothing, so a failure here comes from beginning the
        // transaction, its read or its commit, not from refused data.
        return codeOf([&] {
            return store->runTransaction([doc](Transaction &t) -> QCoro::Task<> { co_await t.get(doc); });
        });
    }
}

} // namespace

class TestCloudDeadlines : public QObject, CloudStoreCase {
    Q_OBJECT

private slots:
    void cleanup()
    {
        close();
        // The time-out is a static setting shared by the stores of the process: without this, the
        // 300 ms that two of the tests set would carry over to the next one.
        cloud::CloudStore::setCallTimeout(cloud::CloudStore::defaultCallTimeout);
    }

    // What the offline cache can answer, it answers; the rest fails.
    void callsToASilentStoreEndByTheirDeadline_data()
    {
        // The number is the case that outcomeOf() switches on, so the rows and that switch must
        // change together; 4 is its default branch.
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("read of a document never served") << 0 << "deadline-exceeded";
        QTest::newRow("query") << 1 << "answered";
        QTest::newRow("count") << 2 << "answered";
        QTest::newRow("write") << 3 << "deadline-exceeded";
        QTest::newRow("transaction") << 4 << "deadline-exceeded";
    }
    void callsToASilentStoreEndByTheirDeadline()
    {
        QFETCH(int, call);
        QFETCH(QString, outcome);
        // Declared before the App and so destroyed after it: the peer stays there for as long as
        // the client can call it.
        SilentPeer peer;
        cloud::CloudStore::setCallTimeout(std::chrono::milliseconds(300));
        const FirebaseOptions options = emulatorOptions(peer.host());
        App app(options, m_dir.path());
        // The same id as in the ownerId filter of outcomeOf(), so the query asks for the user's
        // own properties.
        app.setCurrentUserId(QStringLiteral("owner1"));
        Firestore *store = Firestore::instance(&app);
        QCOMPARE(outcomeOf(store, call), outcome);
    }

    // A call made right after a sign-in goes out once the token is had, not before with none.
    void callsWaitForTheirToken()
    {
        openAsAdmin();
        put(QStringLiteral("properties/p1"), {{"name", "Loft"}});
        // The token source is set on the network backend itself, hence the cast from the store's
        // general backend. It is replaced only after the document has been written, as put() could
        // not finish while tokens are withheld.
        auto backend = std::dynamic_pointer_cast<cloud::CloudStore>(store()->backend());
        auto asked = std::make_shared<std::vector<Completer<QString>>>();
        // Each request for a token leaves a completer in the list and waits on its own copy. The
        // copies share one state, which is how completing those in the list further down releases
        // the waiting calls.
        backend->setIdTokenSource([asked]() -> QCoro::Task<QString> {
            Completer<QString> token;
            asked->push_back(token);
            co_return co_await token;
        });
        auto read = std::make_shared<std::optional<DocumentSnapshot>>();
        // The store and the result are passed as parameters, not captured: the lambda is a
        // temporary that is gone at the end of this statement, while its coroutine is still
        // suspended. Parameters are kept in the coroutine's frame; captures would dangle.
        [](Firestore *db, std::shared_ptr<std::optional<DocumentSnapshot>> into) -> QCoro::Task<> {
            *into = co_await db->doc(QStringLiteral("properties/p1")).get();
        }(store(), read);
        StreamRecorder<DocumentSnapshot> listened(store()->doc(QStringLiteral("properties/p1")).snapshots());
        auto quiet = std::make_shared<int>(0);
        Subscription cancelled =
            store()->doc(QStringLiteral("properties/p1")).snapshots().listen([quiet](const DocumentSnapshot &) { ++*quiet; });
        // Cancelled while its token is still outstanding: the token that comes later must not
        // start deliveries to it.
        cancelled.cancel();

        // Three requests: the read, the recorded listener and the cancelled one.
        QTRY_COMPARE(asked->size(), size_t(3));
        // Leaves time for a call that went out without its token to be answered, which the two
        // checks below would then show.
        QTest::qWait(300);
        QVERIFY(!read->has_value());
        QCOMPARE(listened.count(), 0);

        for (Completer<QString> &token : *asked)
            token.complete(emulatorIdToken(QStringLiteral("admin1")));
        QTRY_VERIFY_WITH_TIMEOUT(read->has_value(), 10000);
        QCOMPARE((*read)->get(QStringLiteral("name")), Value("Loft"));
        QTRY_COMPARE_WITH_TIMEOUT(listened.count(), 1, 10000);
        // Checked last, once the read and the other listener have had their answers, so a delivery
        // to the cancelled one has had time to show.
        QCOMPARE(*quiet, 0);
    }

    // Port 1 of the loopback address is expected to have no listener, so the connection fails
    // outright instead of staying silent. The call then ends as unavailable, not as
    // deadline-exceeded, and needs no shortened time-out.
    void unreachableServiceFails()
    {
        FirebaseOptions options = emulatorOptions(QStringLiteral("127.0.0.1:1"));
        App app(options, m_dir.path());
        const QString failure = failureOf(Firestore::instance(&app)->doc(QStringLiteral("a/b")).get());
        QVERIFY2(failure.startsWith(QStringLiteral("[cloud_firestore/unavailable]")), qPrintable(failure));
    }

    // With a silent peer, the listener's first event is the cache's state, marked as such, and not
    // an error. The comparison is with the whole list, so it holds only while exactly one event
    // has come.
    void aListenerGetsTheCachesStateWhenNoneComes()
    {
        SilentPeer peer;
        cloud::CloudStore::setCallTimeout(std::chrono::milliseconds(300));
        const FirebaseOptions options = emulatorOptions(peer.host());
        App app(options, m_dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        // The callbacks hold both lists by reference, so these are declared before the
        // subscription and outlive it.
        QStringList errors;
        QList<bool> fromCache;
        Subscription s = Firestore::instance(&app)
                             ->collection(QStringLiteral("properties"))
                             .snapshots()
                             .listen([&](const QuerySnapshot &q) { fromCache << q.metadata().isFromCache; },
                                     [&](std::exception_ptr) { errors << QStringLiteral("error"); });
        QTRY_COMPARE_WITH_TIMEOUT(fromCache, QList<bool>{true}, 5000);
        QCOMPARE(errors, QStringList());
    }

    // A timestamp set by the web console or a script reads as whole Unix seconds, as the records
    // keep their times.
    void aTimestampWrittenByAnotherToolReadsAsSeconds()
    {
        const QString host = storeEmulatorHost();
        if (host.isEmpty())
            QSKIP("the store emulator is not running");
        const FirebaseOptions options = emulatorOptions(host);
        QProcess node;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), host);
        // A script given with -e has no file of its own to find modules from, so the functions'
        // modules are named here.
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(ZELVO_SOURCE_DIR "/functions/node_modules"));
        node.setProcessEnvironment(env);
        node.setProcessChannelMode(QProcess::ForwardedChannels);
        // With -e there is no script path among the arguments, so the project id that follows the
        // script is process.argv[1], not argv[2].
        node.start(QStringLiteral("node"), {QStringLiteral("-e"), QStringLiteral(R"(
            const { initializeApp } = require('firebase-admin/app');
            const { getFirestore, Timestamp } = require('firebase-admin/firestore');
            const db = getFirestore(initializeApp({ projectId: process.argv[1] }));
            db.doc('properties/p1').set({ ownerId: 'owner1', title: 'T2', createdAt: Timestamp.fromMillis(1750000000987) })
              .then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
        )"), options.projectId});
        // The write must be over before the App below reads the document; a rejected write ends
        // the script with exit code 1.
        QVERIFY(node.waitForFinished(60000));
        QCOMPARE(node.exitCode(), 0);

        App app(options, m_dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        callAsSignedInUser(&app);
        FirestoreService service(Firestore::instance(&app));
        const std::optional<RecordMap> property = waitForTask(service.getProperty(QStringLiteral("p1")));
        QVERIFY(property);
        // 1750000000987 ms is 1750000000.987 s: the fraction is dropped, where rounding would give
        // 1750000001.
        QCOMPARE((*property)["createdAt"], Value(qint64(1750000000)));
    }
};

QTEST_GUILESS_MAIN(TestCloudDeadlines)
#include "tst_cloud_deadlines.moc"
