// The network backend of the document store against peers that misbehave: one that accepts a
// connection and never answers, one whose listen streams end in every way a stream can, and values
// written by another tool.
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "platform/log.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"
#include "support/store_peer.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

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

namespace v1 = google::firestore::v1;

// A store whose listen streams follow a script: the nth stream sends the nth step's documents as
// one consistent state, then (when the step says so) the service's count of them, then ends with
// the step's status; past the script, a stream stays open until the client leaves.
class ScriptedListens final : public v1::Firestore::Service {
public:
    struct Step {
        QStringList ids;
        grpc::Status end = grpc::Status::OK;
        bool staysOpen = false;
        int count = -1; // the existence filter's count; none when negative
        bool answers = true; // false: the stream ends before any state
    };
    explicit ScriptedListens(QString project) : m_project(std::move(project))
    {
        grpc::ServerBuilder builder;
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
        builder.RegisterService(this);
        m_server = builder.BuildAndStart();
    }
    ~ScriptedListens() override
    {
        m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
        m_server->Wait();
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    void add(Step step)
    {
        std::lock_guard lock(m_mutex);
        m_steps.push_back(std::move(step));
    }
    int streams() const { return m_streams; }

    grpc::Status Listen(grpc::ServerContext *context,
                        grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest> *stream) override
    {
        v1::ListenRequest request;
        if (!stream->Read(&request))
            return grpc::Status::OK;
        ++m_streams;
        Step step{{}, grpc::Status::OK, true, -1};
        {
            std::lock_guard lock(m_mutex);
            if (!m_steps.empty()) {
                step = m_steps.front();
                m_steps.pop_front();
            }
        }
        if (!step.answers)
            return step.end;
        for (const QString &id : step.ids) {
            v1::ListenResponse r;
            auto *change = r.mutable_document_change();
            change->mutable_document()->set_name(
                QStringLiteral("projects/%1/databases/(default)/documents/properties/%2").arg(m_project, id).toStdString());
            (*change->mutable_document()->mutable_fields())["ownerId"].set_string_value("owner1");
            change->mutable_document()->mutable_update_time()->set_seconds(1750000000);
            change->add_target_ids(1);
            stream->Write(r);
        }
        v1::ListenResponse current;
        current.mutable_target_change()->set_target_change_type(v1::TargetChange::CURRENT);
        current.mutable_target_change()->add_target_ids(1);
        stream->Write(current);
        v1::ListenResponse consistent;
        consistent.mutable_target_change()->set_target_change_type(v1::TargetChange::NO_CHANGE);
        stream->Write(consistent);
        if (step.count >= 0) {
            v1::ListenResponse filter;
            filter.mutable_filter()->set_target_id(1);
            filter.mutable_filter()->set_count(step.count);
            stream->Write(filter);
        }
        if (step.staysOpen) {
            while (!context->IsCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return grpc::Status::CANCELLED;
        }
        return step.end;
    }

private:
    QString m_project;
    int m_port = 0;
    std::unique_ptr<grpc::Server> m_server;
    std::mutex m_mutex;
    std::deque<Step> m_steps;
    std::atomic<int> m_streams{0};
};

QStringList idsOf(const QuerySnapshot &s)
{
    QStringList ids;
    for (const auto &d : s.docs())
        ids << d.id();
    return ids;
}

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
        return codeOf([&] {
            return store->runTransaction([doc](Transaction &t) -> QCoro::Task<> { co_await t.get(doc); });
        });
    }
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
        QTest::newRow("transaction") << 4 << "deadline-exceeded";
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
        QCOMPARE(outcomeOf(store, call), outcome);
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

    // A stream that ends in any way but a final one is opened again: the list keeps showing its last
    // state meanwhile, then the service's new one, with no error.
    void aListenerListensAgainAfterAnyPassingEnd_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("ended without an error") << int(grpc::StatusCode::OK);
        QTest::newRow("internal") << int(grpc::StatusCode::INTERNAL);
        QTest::newRow("unknown") << int(grpc::StatusCode::UNKNOWN);
        QTest::newRow("cancelled by the service") << int(grpc::StatusCode::CANCELLED);
        QTest::newRow("token expired") << int(grpc::StatusCode::UNAUTHENTICATED);
        QTest::newRow("dropped connection, often") << int(grpc::StatusCode::UNAVAILABLE);
    }
    void aListenerListensAgainAfterAnyPassingEnd()
    {
        QFETCH(int, code);
        const FirebaseOptions options = emulatorOptions(QString());
        ScriptedListens peer(options.projectId);
        // Dropped connections: more in a row than the quick re-opens that follow one.
        const int ended = code == int(grpc::StatusCode::UNAVAILABLE) ? 4 : 2;
        for (int i = 0; i < ended; ++i)
            peer.add({{QStringLiteral("p1")}, grpc::Status(grpc::StatusCode(code), "ended"), false, -1});
        peer.add({{QStringLiteral("p1"), QStringLiteral("p2")}, grpc::Status::OK, true, -1});
        FirebaseOptions on = options;
        on.firestoreEmulatorHost = peer.host();
        QTemporaryDir dir;
        App app(on, dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        StreamRecorder<QuerySnapshot> rec(Firestore::instance(&app)->collection(QStringLiteral("properties")).snapshots());
        QTRY_VERIFY_WITH_TIMEOUT(rec.count() > 0, 10000);
        QVERIFY(rec.at(0).value);
        QCOMPARE(idsOf(*rec.at(0).value), QStringList{QStringLiteral("p1")});
        QTRY_VERIFY_WITH_TIMEOUT(rec.last().value && idsOf(*rec.last().value) == (QStringList{"p1", "p2"}), 15000);
        for (int i = 0; i < rec.count(); ++i)
            QVERIFY2(rec.at(i).value, qPrintable(rec.at(i).error));
        QCOMPARE(peer.streams(), ended + 1);
    }

    // A stream that keeps ending as unavailable before any state is opened again after a wait that
    // grows (with a jitter of half of it either way), as on other ends; not once a second for ever.
    void aListenerBacksOffWhileTheServiceStaysUnavailable()
    {
        const FirebaseOptions options = emulatorOptions(QString());
        ScriptedListens peer(options.projectId);
        for (int i = 0; i < 20; ++i)
            peer.add({{}, grpc::Status(grpc::StatusCode::UNAVAILABLE, "unavailable"), false, -1, false});
        FirebaseOptions on = options;
        on.firestoreEmulatorHost = peer.host();
        QTemporaryDir dir;
        App app(on, dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        QElapsedTimer clock;
        clock.start();
        StreamRecorder<QuerySnapshot> rec(Firestore::instance(&app)->collection(QStringLiteral("properties")).snapshots());
        // The first stream and its three quick re-opens, then five waits of 1, 1.5, 2.25, 3.4 and 5.1 s
        // at least halved: 6.6 s at the least, where a wait of a second each time would take 5.
        QTRY_VERIFY_WITH_TIMEOUT(peer.streams() >= 9, 40000);
        QVERIFY2(clock.elapsed() >= 6000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        // Meanwhile the listener shows what the cache holds, and is not ended.
        QVERIFY(rec.count() > 0 && rec.last().value && rec.last().value->metadata().isFromCache);
    }

    // A refusal is final: told once, and the listener does not ask again.
    void aListenerStopsOnAFinalEnd()
    {
        const FirebaseOptions options = emulatorOptions(QString());
        ScriptedListens peer(options.projectId);
        peer.add({{}, grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "refused"), false, -1});
        FirebaseOptions on = options;
        on.firestoreEmulatorHost = peer.host();
        QTemporaryDir dir;
        App app(on, dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        StreamRecorder<QuerySnapshot> rec(Firestore::instance(&app)->collection(QStringLiteral("properties")).snapshots());
        QTRY_VERIFY_WITH_TIMEOUT(rec.count() > 0 && !rec.last().value, 10000);
        QVERIFY2(rec.last().error.contains(QStringLiteral("permission-denied")), qPrintable(rec.last().error));
        QTest::qWait(1500);
        QCOMPARE(peer.streams(), 1);
        QVERIFY(!rec.last().value);
    }

    // The service counts fewer documents than the listener holds: it listens again from nothing and
    // shows the service's state.
    void aListenerListensAgainWhenTheCountDisagrees()
    {
        const FirebaseOptions options = emulatorOptions(QString());
        ScriptedListens peer(options.projectId);
        peer.add({{QStringLiteral("p1"), QStringLiteral("gone")}, grpc::Status::OK, true, 1});
        peer.add({{QStringLiteral("p1")}, grpc::Status::OK, true, -1});
        FirebaseOptions on = options;
        on.firestoreEmulatorHost = peer.host();
        QTemporaryDir dir;
        App app(on, dir.path());
        app.setCurrentUserId(QStringLiteral("owner1"));
        StreamRecorder<QuerySnapshot> rec(Firestore::instance(&app)->collection(QStringLiteral("properties")).snapshots());
        QTRY_VERIFY_WITH_TIMEOUT(rec.count() > 0 && rec.last().value && idsOf(*rec.last().value) == QStringList{"p1"}, 10000);
        QCOMPARE(peer.streams(), 2);
        for (int i = 0; i < rec.count(); ++i)
            QVERIFY2(rec.at(i).value, qPrintable(rec.at(i).error));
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
        callAsSignedInUser(&app);
        FirestoreService service(Firestore::instance(&app));
        const std::optional<RecordMap> property = waitForTask(service.getProperty(QStringLiteral("p1")));
        QVERIFY(property);
        QCOMPARE((*property)["createdAt"], Value(qint64(1750000000)));
    }
};

QTEST_GUILESS_MAIN(TestCloudDeadlines)
#include "tst_cloud_deadlines.moc"
