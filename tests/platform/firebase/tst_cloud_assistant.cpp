#include "cloud_emulators.h"
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/functions.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/log.h"
#include "services/openai_service.h"
#include "support/loopback_http_server.h"
#include "support/store_fixture.h"
#include "support/test_keychains.h"

#include <QTemporaryDir>
#include <QTest>

// The assistant on a cloud project: the function `chatCompletion` on the functions emulator reads the
// administrators' settings and sends the chat request to the tests' own chat server.
namespace {

using Reply = LoopbackHttpServer::Reply;

const QString kKey = QStringLiteral("sk-test-0123456789abcdef");

Value settings(bool enabled = true, const Value &apiKey = Value(kKey.toStdString()))
{
    Value s = Value::object();
    s["apiKey"] = apiKey;
    s["model"] = "gpt-4";
    s["maxTokens"] = 250;
    s["temperature"] = 0.7;
    s["enabled"] = enabled;
    return s;
}

QByteArray completion(const QByteArray &content)
{
    return R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":")" + content + R"("}}]})";
}

QString outcome(const OpenAIService &service, const QString &question = QStringLiteral("Combien ai-je de biens ? é"))
{
    try {
        return waitForTask(service.sendMessage(QStringLiteral("User Statistics:\n- Total Properties: 2"),
                                               QStringLiteral("fr"), question));
    } catch (...) {
        return QStringLiteral("raised ") + errorText(std::current_exception());
    }
}

} // namespace

class TestCloudAssistant : public QObject {
    Q_OBJECT

    CloudEmulators m_emulators = CloudEmulators::load();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fb::App> m_app;
    std::unique_ptr<LoopbackHttpServer> m_chat;

    fb::Firestore *cloudStore() const { return fb::Firestore::instance(m_app.get()); }
    void signUp()
    {
        waitForTask(fb::Auth::instanceFor(m_app.get())
                        ->createUserWithEmailAndPassword(CloudEmulators::uniqueEmail(), QStringLiteral("secret-1")));
    }
    void putSettings(const Value &fields)
    {
        QVERIFY(m_emulators.setDocument(QStringLiteral("app_config/openai"), fields));
    }

private slots:
    void initTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<RefusingKeychain>()); }
    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }
    void init()
    {
        REQUIRE_EMULATORS(m_emulators);
        m_chat = std::make_unique<LoopbackHttpServer>(m_emulators.chatPort);
        QVERIFY(m_chat->listening());
        m_dir = std::make_unique<QTemporaryDir>();
        fb::FirebaseOptions o;
        o.apiKey = QStringLiteral("demo-api-key");
        o.projectId = QString::fromLatin1(CloudEmulators::kProject);
        o.authEmulatorHost = m_emulators.auth;
        o.functionsEmulatorHost = m_emulators.functions;
        o.firestoreEmulatorHost = m_emulators.firestore;
        m_app = std::make_unique<fb::App>(o, m_dir->path());
    }
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
        m_chat.reset();
    }

    // The server sends byte for byte what this process sends on the embedded store, with the same
    // two headers and nothing of the caller's.
    void theServerSendsTheApplicationsOwnRequest()
    {
        putSettings(settings());
        signUp();
        m_chat->setReply(200, "application/json", completion("\\n  Vous avez 2 biens. "));
        const OpenAIService cloud(cloudStore());
        QCOMPARE(outcome(cloud), QStringLiteral("Vous avez 2 biens."));
        QCOMPARE(int(m_chat->requests().size()), 1);
        const LoopbackHttpServer::Request sent = m_chat->requests().front();

        LoopbackHttpServer local;
        local.setReply(200, "application/json", completion("ok"));
        TempStore embedded(QStringLiteral("owner1"));
        embedded.seedBeforeOpen(QStringLiteral("users/admin"), Value{{"isAdmin", true}});
        embedded.put(QStringLiteral("app_config/openai"), settings(), QStringLiteral("admin"));
        qputenv("ZELVO_OPENAI_ENDPOINT", local.endpoint().toUtf8());
        const QString embeddedAnswer = outcome(OpenAIService(embedded.store()));
        qunsetenv("ZELVO_OPENAI_ENDPOINT");
        QCOMPARE(embeddedAnswer, QStringLiteral("ok"));
        const LoopbackHttpServer::Request mine = local.requests().front();

        QCOMPARE(sent.method, mine.method);
        QCOMPARE(sent.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(sent.body, mine.body);
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), ("Bearer " + kKey).toUtf8());
        const QList<QByteArray> transport{"host", "content-length", "connection", "content-type", "authorization"};
        for (const auto &[name, value] : sent.headers)
            QVERIFY2(transport.contains(name.toLower()), name.constData());
    }

    // The vendor's failures reach the screen with the texts of the embedded path, and the key that a
    // vendor's message echoes reaches neither the caller nor its log.
    void vendorFailuresReadAsOnTheEmbeddedStore_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("401 echoing the key")
            << 401 << ("{\"error\":{\"message\":\"Incorrect API key provided: " + kKey.toUtf8() + "\"}}")
            << "raised Exception: OpenAI API error: Incorrect API key provided: ***"
            << "❌ OpenAIService: OpenAI API error: 401 - Incorrect API key provided: ***";
        QTest::newRow("500 without error") << 500 << QByteArray(R"({"detail":"x"})")
                                           << "raised Exception: OpenAI API error: Unknown error"
                                           << "❌ OpenAIService: OpenAI API error: 500 - Unknown error";
    }
    void vendorFailuresReadAsOnTheEmbeddedStore()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        QFETCH(QString, logLine);
        putSettings(settings());
        signUp();
        m_chat->setReply(status, "application/json", body);
        LogCapture log;
        QCOMPARE(outcome(OpenAIService(cloudStore())), result);
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join(u'\n')));
        QVERIFY(!log.anyContains(kKey));
    }

    void aStalledVendorEndsAtTheTimeLimit()
    {
        putSettings(settings());
        signUp();
        m_chat->setReply(Reply{200, "application/json", {}, true});
        OpenAIService service(cloudStore());
        service.setRequestTimeoutMs(300);
        QCOMPARE(outcome(service), QStringLiteral("raised TimeoutException: No reply within 0.3 seconds"));
        QCOMPARE(int(m_chat->requests().size()), 1);
    }

    // Refused before any request, with the texts the screen shows its settings banner for.
    void settingsThatCannotServeRefuseTheQuestion_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QString>("result");
        QTest::newRow("disabled") << settings(false) << "raised Exception: OpenAI is not configured or disabled";
        QTest::newRow("no key") << settings(true, Value()) << "raised Exception: OpenAI API key is not set";
        QTest::newRow("empty key") << settings(true, Value("")) << "raised Exception: OpenAI API key is not set";
        QTest::newRow("wrong kind") << Value{{"enabled", "yes"}, {"apiKey", kKey.toStdString()}}
                                    << "raised Exception: OpenAI is not configured or disabled";
    }
    void settingsThatCannotServeRefuseTheQuestion()
    {
        QFETCH(Value, stored);
        QFETCH(QString, result);
        putSettings(stored);
        signUp();
        QCOMPARE(outcome(OpenAIService(cloudStore())), result);
        QVERIFY(m_chat->requests().empty());
    }

    // What the function hands back holds the vendor's reply without the key, even where the reply
    // echoes it; a caller who is not signed in is refused before anything is read.
    void theKeyNeverReachesTheLandlord()
    {
        putSettings(settings());
        const fb::HttpsCallable call =
            fb::Functions::instanceFor(m_app.get())->httpsCallable(QStringLiteral("chatCompletion"));
        const Value messages = Value::parse(R"([{"role":"system","content":"s"},{"role":"user","content":"q"}])");
        try {
            waitForTask(call.call(Value{{"messages", messages}}));
            QFAIL("a signed-out caller was answered");
        } catch (const fb::FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("unauthenticated"));
        }
        QVERIFY(m_chat->requests().empty());

        signUp();
        m_chat->setReply(200, "text/plain", "your key is " + kKey.toUtf8() + ", " + kKey.toUtf8());
        const Value data = waitForTask(call.call(Value{{"messages", messages}})).data;
        QCOMPARE(int(m_chat->requests().size()), 1);
        QVERIFY(!QString::fromStdString(data.dump()).contains(kKey));
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(data.value("body", std::string()))),
                 QByteArray("your key is ***, ***"));
        QCOMPARE(data.value("status", 0), 200);
    }

    // The function sends only the instruction and the question, nothing the caller adds.
    void otherMessagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("messages");
        QTest::newRow("a third message")
            << QByteArray(R"([{"role":"system","content":"s"},{"role":"user","content":"q"},{"role":"user","content":"x"}])");
        QTest::newRow("roles swapped") << QByteArray(R"([{"role":"user","content":"q"},{"role":"system","content":"s"}])");
        QTest::newRow("an extra key")
            << QByteArray(R"([{"role":"system","content":"s","name":"n"},{"role":"user","content":"q"}])");
        QTest::newRow("not texts") << QByteArray(R"([{"role":"system","content":1},{"role":"user","content":"q"}])");
    }
    void otherMessagesAreRefused()
    {
        QFETCH(QByteArray, messages);
        putSettings(settings());
        signUp();
        const fb::HttpsCallable call =
            fb::Functions::instanceFor(m_app.get())->httpsCallable(QStringLiteral("chatCompletion"));
        try {
            waitForTask(call.call(Value{{"messages", Value::parse(messages.toStdString())}}));
            QFAIL("the call was answered");
        } catch (const fb::FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("invalid-argument"));
        }
        QVERIFY(m_chat->requests().empty());
    }
};

QTEST_MAIN(TestCloudAssistant)
#include "tst_cloud_assistant.moc"
