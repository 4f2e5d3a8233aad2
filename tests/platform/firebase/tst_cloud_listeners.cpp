// The network backend's listeners: on Google's store emulator, and against a peer whose listen
// streams end in every way a stream can.
#include "cloud_store_case.h"

#include "platform/firebase/cloud/cloud_store.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QElapsedTimer>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

using namespace fb;

namespace {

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

} // namespace

class TestCloudListeners : public QObject, CloudStoreCase {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(emulatorsKnown(), "the store or accounts emulator's address is missing");
        QVERIFY2(routeOverTls(), "the TLS route to the store emulator could not be set up");
    }
    void cleanup()
    {
        close();
        QVERIFY2(tookTheRoute(), "the store was not reached through the TLS route");
    }

    void documentListener()
    {
        openAsAdmin();
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p1"));
        StreamRecorder<DocumentSnapshot> rec(ref.snapshots());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 1, 10000);
        QVERIFY(rec.at(0).value && !rec.at(0).value->exists());

        waitForTask(ref.set({{"name", "Loft"}}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 2, 10000);
        COMPARE_VALUES(rec.at(1).value->data(), (Value{{"name", "Loft"}}));

        // A write elsewhere changes nothing this listener sees.
        waitForTask(store()->doc(QStringLiteral("properties/p2")).set({{"name", "Other"}}));
        waitForTask(ref.update({{"name", "Loft 2"}}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 3, 10000);
        COMPARE_VALUES(rec.at(2).value->data(), (Value{{"name", "Loft 2"}}));

        waitForTask(ref.remove());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 4, 10000);
        QVERIFY(!rec.at(3).value->exists());
    }

    void queryListener()
    {
        openAsAdmin();
        m_app->setCurrentUserId(QStringLiteral("u1"));
        const Query q = store()->collection(QStringLiteral("payments")).where(QStringLiteral("ownerId"), Op::isEqualTo, "u1")
                            .orderBy(QStringLiteral("amount"), true);
        put(QStringLiteral("payments/a"), {{"ownerId", "u1"}, {"amount", 10}});
        StreamRecorder<QuerySnapshot> rec(q.snapshots());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 1, 10000);
        QCOMPARE(idsOf(*rec.at(0).value), QStringList{QStringLiteral("a")});

        put(QStringLiteral("payments/b"), {{"ownerId", "u1"}, {"amount", 30}});
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 2, 10000);
        QCOMPARE(idsOf(*rec.at(1).value), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));

        // Someone else's payment and another collection leave the answer as it was.
        putAs(QStringLiteral("u2"), QStringLiteral("payments/x"), {{"ownerId", "u2"}, {"amount", 99}});
        putAs(QStringLiteral("admin1"), QStringLiteral("leases/l"), {{"ownerId", "u1"}});
        waitForTask(store()->doc(QStringLiteral("payments/a")).update({{"amount", 40}}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 3, 10000);
        QCOMPARE(idsOf(*rec.at(2).value), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(rec.at(2).value->docs().front().get(QStringLiteral("amount")).get<int>(), 40);

        waitForTask(store()->doc(QStringLiteral("payments/b")).remove());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 4, 10000);
        QCOMPARE(idsOf(*rec.at(3).value), QStringList{QStringLiteral("a")});
    }

    void cancelledListenerStaysQuiet()
    {
        openAsAdmin();
        const DocumentReference ref = store()->doc(QStringLiteral("properties/p1"));
        auto seen = std::make_shared<int>(0);
        Subscription sub = ref.snapshots().listen([seen](const DocumentSnapshot &) { ++*seen; });
        QTRY_COMPARE_WITH_TIMEOUT(*seen, 1, 10000);
        sub.cancel();
        waitForTask(ref.set({{"name", "Loft"}}));
        // The next listener's first state comes after anything the first could still deliver.
        StreamRecorder<DocumentSnapshot> after(ref.snapshots());
        QTRY_COMPARE_WITH_TIMEOUT(after.count(), 1, 10000);
        QCOMPARE(*seen, 1);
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
};

QTEST_GUILESS_MAIN(TestCloudListeners)
#include "tst_cloud_listeners.moc"
