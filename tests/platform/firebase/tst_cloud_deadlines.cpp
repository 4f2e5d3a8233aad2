// The network backend of the document store against peers that misbehave: one that accepts a
// connection and never answers, and values written by another tool.
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "platform/log.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"
#include "support/store_peer.h"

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
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket *s = nextPendingConnection())
                m_held.append(s);
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

private:
    QList<QTcpSocket *> m_held;
};

QString codeOf(const std::function<QCoro::Task<>()> &call)
{
    try {
        waitForTask(call());
    } catch (const FirebaseException &e) {
        return e.code();
    }
    return QStringLiteral("answered");
}

} // namespace

class TestCloudDeadlines : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void cleanup() { cloud::CloudStore::setCallTimeout(cloud::CloudStore::defaultCallTimeout); }

    // What the offline cache can answer, it answers; the rest fails.
    void callsToASilentStoreEndByTheirDeadline_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("read of a document never served") << 0 << "deadline-exceeded";
        QTest::newRow("query") << 1 << "answered";
        QTest::newRow("count") << 2 << "answered";
        QTest::newRow("write") << 3 << "deadline-exceeded";
        QTest::newRow("transaction") << 4 << "unavailable";
    }
    void callsToASilentStoreEndByTheirDeadline()
    {
        QFETCH(int, call);
        QFETCH(QString, outcome);
        SilentPeer peer;
        cloud::CloudStore::setCallTimeout(std::chrono::milliseconds(300));
        const FirebaseOptions options = emulatorOptions(peer.host());
        App app(options, m_dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        Firestore *store = Firestore::instance(&app);
        const std::function<QCoro::Task<>()> calls[] = {
            [store]() -> QCoro::Task<> { co_await store->doc(QStringLiteral("properties/p1")).get(); },
            [store]() -> QCoro::Task<> {
                co_await store->collection(QStringLiteral("properties"))
                    .where(QStringLiteral("ownerId"), Op::isEqualTo, Value("owner1"))
                    .get();
            },
            [store]() -> QCoro::Task<> { co_await store->collection(QStringLiteral("properties")).count(); },
            [store]() -> QCoro::Task<> { co_await store->doc(QStringLiteral("properties/p1")).set(Value{{"a", 1}}); },
            [store]() -> QCoro::Task<> {
                co_await store->runTransaction([store](Transaction &t) -> QCoro::Task<> {
                    co_await t.get(store->doc(QStringLiteral("properties/p1")));
                });
            },
        };
        QCOMPARE(codeOf(calls[call]), outcome);
    }

    void aListenerGetsTheCachesStateWhenNoneComes()
    {
        SilentPeer peer;
        cloud::CloudStore::setCallTimeout(std::chrono::milliseconds(300));
        const FirebaseOptions options = emulatorOptions(peer.host());
        App app(options, m_dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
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
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(ZELVO_SOURCE_DIR "/functions/node_modules"));
        node.setProcessEnvironment(env);
        node.setProcessChannelMode(QProcess::ForwardedChannels);
        node.start(QStringLiteral("node"), {QStringLiteral("-e"), QStringLiteral(R"(
            const { initializeApp } = require('firebase-admin/app');
            const { getFirestore, Timestamp } = require('firebase-admin/firestore');
            const db = getFirestore(initializeApp({ projectId: process.argv[1] }));
            db.doc('properties/p1').set({ ownerId: 'owner1', title: 'T2', createdAt: Timestamp.fromMillis(1750000000987) })
              .then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
        )"), options.projectId});
        QVERIFY(node.waitForFinished(60000));
        QCOMPARE(node.exitCode(), 0);

        App app(options, m_dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        FirestoreService service(Firestore::instance(&app));
        const std::optional<RecordMap> property = waitForTask(service.getProperty(QStringLiteral("p1")));
        QVERIFY(property);
        QCOMPARE((*property)["createdAt"], Value(qint64(1750000000)));
    }
};

QTEST_GUILESS_MAIN(TestCloudDeadlines)
#include "tst_cloud_deadlines.moc"
