/*
 * Tests the chat service end to end: settings go into a temporary store, a question travels over
 * HTTP to a loopback server, and the answer, the exception text and the log lines are compared
 * with fixed expectations. ChatFixture ties store, server and service together, and its ask()
 * turns an answer or a failure into one string, so both are compared the same way. The endpoint
 * variable, the default keychain and the read-refusal hook are process-wide, so whatever a test
 * sets there has to be undone before the next one. Further tests cover the user summary and the
 * places where the API key must not appear.
 */
#include "platform/firebase/local/local_session_vault.h"
#include "platform/firebase/local/sealed_fields.h"
#include "platform/firebase/read_refusal.h"
#include "platform/log.h"
#include "services/openai_service.h"
#include "support/loopback_http_server.h"
#include "support/store_fixture.h"

#include <QLoggingCategory>
#include <QTest>
#include <sqlite3.h>

using Reply = LoopbackHttpServer::Reply;

namespace {

// Long and distinctive, so that finding it in a file or a log line can only mean that the key
// itself got there.
const QString kKey = QStringLiteral("sk-test-5f3c9a1e7b2d4680abcdef");

// Calls back at once with a default Result and keeps nothing, so a test neither touches nor waits
// for the machine's own credential store.
class NoKeychain : public fb::local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done({});
    }
};

// A credential store that answers, kept in memory.
class MemoryKeychain : public fb::local::KeychainBackend {
public:
    // Reading an unknown key still reports ok, with empty data. The callback runs before start()
    // returns, so the caller needs no event loop to get its result.
    void start(Op op, const QString &, const QString &key, const QByteArray &data, std::function<void(Result)> done) override
    {
        Result r;
        r.ok = true;
        if (op == Op::Write)
            entries[key] = data;
        else if (op == Op::Read)
            r.data = entries.value(key);
        else
            entries.remove(key);
        done(r);
    }
    // Public, so that a test can count the entries and compare a stored value with what lies on
    // disk.
    QHash<QString, QByteArray> entries;
};

// A complete settings document. A test changes or erases single fields of the returned value;
// updatedAt and updatedBy are stored too but are not part of the record that the service returns.
Value settings(bool enabled = true, const QString &key = kKey)
{
    return Value{{"apiKey", key.toStdString()}, {"model", "gpt-4"}, {"maxTokens", 250},
                 {"temperature", 0.7},          {"enabled", enabled}, {"updatedAt", 1750000000},
                 {"updatedBy", "admin"}};
}

// The content is pasted between the JSON quotes without escaping. Callers rely on this to send raw
// Latin-1 bytes or escapes such as \n, and must themselves keep the text free of bare quotes.
QByteArray completion(const QByteArray &content)
{
    return R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":")" + content + R"("}}]})";
}

// Every line Qt itself prints while it lives (the network layer's debug categories switched on).
class QtMessageCapture {
public:
    // Qt takes a plain function pointer as message handler, so the lambda can capture nothing and
    // reaches the list through s_lines. The pointer is therefore set before the handler is
    // installed, and the debug categories are switched on last, when their output can already be
    // caught.
    QtMessageCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            s_lines->append(message);
        });
        QLoggingCategory::setFilterRules(QStringLiteral("qt.network*=true"));
    }
    // The old handler returns before s_lines is cleared; the other way round, a message in between
    // would be appended through a null pointer.
    ~QtMessageCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    // Shared by all instances, so only one capture may live at a time: a second would redirect the
    // first one's lines, and its end would clear the pointer.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

} // namespace

// The landlord "owner1" asks; the administrator "admin" keeps the settings.
class ChatFixture {
public:
    // The members are already built when this body runs. The keychain is replaced before
    // putSettings() first writes a key, and the endpoint may be set after the service is
    // constructed because it is looked up later, which the endpoint tests below also rely on.
    ChatFixture()
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<NoKeychain>());
        store.seedBeforeOpen(QStringLiteral("users/admin"), Value{{"uid", "admin"}, {"isAdmin", true}});
        qputenv("ZELVO_OPENAI_ENDPOINT", server.endpoint().toUtf8());
    }
    // Both settings belong to the process, not to this object; left in place they would reach the
    // next test, and the variable would name a server that no longer exists.
    ~ChatFixture()
    {
        qunsetenv("ZELVO_OPENAI_ENDPOINT");
        fb::local::SessionVault::setDefaultKeychainForTesting(nullptr);
    }
    // Written in the administrator's name, while the questions are asked as "owner1"; the service
    // thus has to obtain settings that the asking user did not write.
    void putSettings(const Value &fields) { store.put(QStringLiteral("app_config/openai"), fields, QStringLiteral("admin")); }
    void putUser(const Value &fields) { store.put(QStringLiteral("users/owner1"), fields); }
    // Gives the answer, or "raised " followed by the exception's text. That prefix is 7 characters
    // long, which is why tests use mid(7) to get the bare text that the log line should end with.
    QString ask(const std::optional<QString> &context = std::nullopt, const QString &language = QStringLiteral("fr"),
                const QString &question = QStringLiteral("Combien ai-je de biens ?"))
    {
        try {
            return waitForTask(service.sendMessage(context, language, question));
        } catch (...) {
            return QStringLiteral("raised ") + errorText(std::current_exception());
        }
    }
    // The index counts the requests received so far, from 0; at() throws when there was no such
    // request, rather than reading past the end.
    Value sentBody(int i = 0) const { return Value::parse(server.requests().at(size_t(i)).body.toStdString()); }

    // The order of these members matters: service is initialised from store and so must come after
    // it, and destruction in reverse order ends the service before the store and the server.
    LoopbackHttpServer server;
    TempStore store;
    OpenAIService service{store.store()};
};

// Qt Test runs the private slots; one named X_data fills a table, and X then runs once per row. A
// failing QVERIFY or QCOMPARE returns from the slot, and as the fixtures are local objects, their
// cleanup still happens.
class TestOpenAIService : public QObject {
    Q_OBJECT

private slots:
    void requestIsExactlyTheChatRequest()
    {
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(200, "application/json", completion("Vous avez 2 biens."));
        const QString context = QStringLiteral("User Statistics:\n- Total Properties: 2");
        QCOMPARE(f.ask(context, "fr", QStringLiteral("Combien ai-je de biens ? é")), QStringLiteral("Vous avez 2 biens."));

        // Checked before front() is used, and also shows that one question makes one request, with
        // no repeat.
        QCOMPARE(int(f.server.requests().size()), 1);
        const LoopbackHttpServer::Request &r = f.server.requests().front();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), ("Bearer " + kKey).toUtf8());
        // Besides the two, only what the HTTP client itself sends.
        const QList<QByteArray> transport{"host", "content-length", "connection", "accept-encoding",
                                          "accept-language", "user-agent", "content-type", "authorization"};
        for (const auto &[name, value] : r.headers)
            QVERIFY2(transport.contains(name.toLower()), name.constData());
        // The JSON text exactly (written without raw strings, which the meta-object compiler misreads).
        const QByteArray expected =
            "{\"model\":\"gpt-4\",\"messages\":[{\"role\":\"system\",\"content\":\"You are an AI assistant for a property "
            "management application called \\\"Zelvo512\\\". \\nYou help property owners manage their properties, "
            "tenants, contracts, and payments.\\n\\nYou must respond ONLY in français.\\n\\nYour role is to:\\n- Help "
            "users understand their property management data\\n- Provide insights about payments, tenants, "
            "contracts\\n- Suggest actions to improve property management\\n- Answer questions about the "
            "application features\\n\\nBe concise, helpful, and professional. Always respond in français.\\n\\n"
            "User context:\\nUser Statistics:\\n- Total Properties: 2\"},{\"role\":\"user\",\"content\":\"Combien ai-je "
            "de biens ? é\"}],\"max_tokens\":250,\"temperature\":0.7}";
        QCOMPARE(r.body, expected);
    }

    // An unknown code and an empty one both fall back to French: "de" gives "français", not an
    // error.
    void instructionNamesTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("fr") << "fr" << "français";
        QTest::newRow("en") << "en" << "English";
        QTest::newRow("tr") << "tr" << "Türkçe";
        QTest::newRow("de") << "de" << "français";
        QTest::newRow("empty") << "" << "français";
    }
    // The language stands in two places of the instruction, and both are checked. As no context is
    // passed, the second one must also be the end of the text.
    void instructionNamesTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(200, "application/json", completion("ok"));
        f.ask(std::nullopt, language);
        // The system instruction is the first message; the user's question follows it.
        const QString system = QString::fromStdString(f.sentBody()["messages"][0]["content"].get<std::string>());
        QVERIFY(system.contains(QStringLiteral("You must respond ONLY in ") + name + QStringLiteral(".\n\n")));
        QVERIFY(system.endsWith(QStringLiteral("Always respond in ") + name + QLatin1Char('.')));
        QVERIFY(!system.contains(QStringLiteral("User context")));
    }

    // A context that is present but empty is a different input from the std::nullopt used above,
    // yet it must not leave a bare "User context:" heading at the end.
    void anEmptyContextAddsNoSection()
    {
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(200, "application/json", completion("ok"));
        f.ask(QString(), "en");
        const std::string system = f.sentBody()["messages"][0]["content"].get<std::string>();
        QVERIFY(QString::fromStdString(system).endsWith("Always respond in English."));
    }

    // The stored temperature is the integer 1 and must be sent as 1.0, while maxTokens stays the
    // integer 4000. Erasing the model also shows that its default, gpt-3.5-turbo, reaches the
    // request.
    void numbersKeepTheirJsonKinds()
    {
        ChatFixture f;
        Value s = settings();
        s["temperature"] = 1;
        s["maxTokens"] = 4000;
        s.erase("model");
        f.putSettings(s);
        f.server.setReply(200, "application/json", completion("ok"));
        f.ask();
        // The raw text is examined because it shows the difference between 1 and 1.0 directly.
        const QByteArray body = f.server.requests().front().body;
        QVERIFY2(body.endsWith(R"("max_tokens":4000,"temperature":1.0})"), body.constData());
        QVERIFY(body.startsWith(R"({"model":"gpt-3.5-turbo","messages":[)"));
    }

    // Three outcomes: no document gives no record and a warning; a readable document gives a
    // record with defaults filled in and no log line; a field of the wrong type gives no record at
    // all and an error line, even if the other fields are good.
    void settingsAreReadWithTheirDefaultsAndTypes_data()
    {
        QTest::addColumn<QString>("stored"); // the document's JSON; empty for no document
        QTest::addColumn<QString>("record"); // the record's JSON; empty for none
        QTest::addColumn<QString>("logLine");
        QTest::newRow("absent") << "" << ""
                                << "⚠️ OpenAIService: OpenAI config not found in Firestore";
        QTest::newRow("empty document")
            << "{}" << R"({"apiKey":null,"model":"gpt-3.5-turbo","maxTokens":500,"temperature":0.7,"enabled":false})" << "";
        // An explicit null counts as a missing field, so the record equals that of the empty
        // document.
        QTest::newRow("nulls")
            << R"({"apiKey":null,"model":null,"maxTokens":null,"temperature":null,"enabled":null})"
            << R"({"apiKey":null,"model":"gpt-3.5-turbo","maxTokens":500,"temperature":0.7,"enabled":false})" << "";
        // The input order differs from the record's on purpose of the comparison: the record has
        // its own fixed order, and the temperature 2 comes out as 2.0.
        QTest::newRow("integer temperature widened")
            << R"({"enabled":true,"temperature":2,"maxTokens":12,"model":"gpt-4","apiKey":"k"})"
            << R"({"apiKey":"k","model":"gpt-4","maxTokens":12,"temperature":2.0,"enabled":true})" << "";
        // 500.0 is a floating-point number in JSON, so it is refused although its value is whole;
        // only the temperature is converted between number kinds.
        QTest::newRow("maxTokens 500.0") << R"({"enabled":true,"maxTokens":500.0})" << ""
                                         << "❌ OpenAIService: Error getting OpenAI config: ";
        QTest::newRow("model not a text") << R"({"model":4})" << "" << "❌ OpenAIService: Error getting OpenAI config: ";
        QTest::newRow("enabled not a boolean") << R"({"enabled":"true"})" << ""
                                               << "❌ OpenAIService: Error getting OpenAI config: ";
        QTest::newRow("temperature not a number") << R"({"temperature":"0.7"})" << ""
                                                  << "❌ OpenAIService: Error getting OpenAI config: ";
        QTest::newRow("apiKey not a text") << R"({"apiKey":12345})" << ""
                                           << "❌ OpenAIService: Error getting OpenAI config: ";
    }
    // An empty record column means that no value may come back, and an empty logLine that nothing
    // may be logged.
    void settingsAreReadWithTheirDefaultsAndTypes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, record);
        QFETCH(QString, logLine);
        ChatFixture f;
        if (!stored.isEmpty())
            f.putSettings(Value::parse(stored.toStdString()));
        // Started after the document is stored, so that only lines from reading it are counted.
        LogCapture log;
        const std::optional<Value> config = waitForTask(f.service.getOpenAIConfig());
        if (record.isEmpty()) {
            QVERIFY(!config);
        } else {
            QVERIFY(config);
            // Comparing the dumped text checks key order and number format as well as the values.
            QCOMPARE(QString::fromStdString(config->dump()), record);
            QVERIFY((*config)["temperature"].is_number_float());
        }
        if (logLine.isEmpty())
            QVERIFY(log.lines().isEmpty());
        else
            QVERIFY2(log.lines().size() == 1 && log.lines().front().startsWith(logLine), qPrintable(log.lines().join('|')));
    }

    // Shows the order of the checks: "enabled" comes first, so a document with a key but no
    // "enabled" is reported as disabled, and the missing key is named only once the service is
    // enabled. Settings of a wrong type end like absent ones, as reading them yields no record.
    void settingsFailuresStopBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("raised");
        const QString off = QStringLiteral("raised Exception: OpenAI is not configured or disabled");
        const QString noKey = QStringLiteral("raised Exception: OpenAI API key is not set");
        QTest::newRow("no document") << "" << off;
        QTest::newRow("enabled missing") << R"({"apiKey":"k"})" << off;
        QTest::newRow("enabled false") << R"({"apiKey":"k","enabled":false})" << off;
        QTest::newRow("enabled a text") << R"({"apiKey":"k","enabled":"yes"})" << off;
        QTest::newRow("maxTokens 500.0") << R"({"apiKey":"k","enabled":true,"maxTokens":500.0})" << off;
        QTest::newRow("key empty") << R"({"apiKey":"","enabled":true})" << noKey;
        QTest::newRow("key missing") << R"({"enabled":true})" << noKey;
        QTest::newRow("key null") << R"({"apiKey":null,"enabled":true})" << noKey;
    }
    // Reading the settings may log a line of its own first, hence last() and not a comparison of
    // the whole log.
    void settingsFailuresStopBeforeAnyRequest()
    {
        QFETCH(QString, stored);
        QFETCH(QString, raised);
        ChatFixture f;
        if (!stored.isEmpty())
            f.putSettings(Value::parse(stored.toStdString()));
        LogCapture log;
        QCOMPARE(f.ask(), raised);
        QVERIFY(f.server.requests().empty());
        // For a missing key, raised.mid(7) is "Exception: OpenAI API key is not set", so the log
        // has to carry the same text as the exception.
        QCOMPARE(log.lines().last(), QStringLiteral("❌ OpenAIService: Error sending message: ") + raised.mid(7));
        // The 📤 line announces a request, so its absence confirms that the failure came earlier,
        // in addition to the server having seen nothing.
        QVERIFY(!log.anyContains(QStringLiteral("📤")));
    }

    void repliesAreHandled_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("logLines"); // after "📤 …"
        // Any failure of sendMessage() is logged with this beginning, so an API error yields two
        // error lines: the one with the status and then this one.
        const QString sent = QStringLiteral("❌ OpenAIService: Error sending message: ");
        // In the raw string \n stays a backslash and a letter, which JSON turns into a line break.
        // The service must therefore trim after decoding, not before.
        QTest::newRow("200, trimmed") << 200 << QByteArray("application/json")
                                      << completion(R"(\n\n  Voici la réponse.  \n)") << "Voici la réponse."
                                      << QStringList{"✅ OpenAIService: Received response from OpenAI"};
        QTest::newRow("200, no choice") << 200 << QByteArray("application/json") << QByteArray(R"({"choices":[]})")
                                        << "raised Exception: No response from OpenAI"
                                        << QStringList{sent + "Exception: No response from OpenAI"};
        // The status code appears in the log line only; the exception carries just the vendor's
        // message.
        QTest::newRow("401 with a message")
            << 401 << QByteArray("application/json; charset=utf-8")
            << QByteArray(R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})")
            << "raised Exception: OpenAI API error: Incorrect API key provided."
            << QStringList{"❌ OpenAIService: OpenAI API error: 401 - Incorrect API key provided.",
                           sent + "Exception: OpenAI API error: Incorrect API key provided."};
        // An error status without an "error" object still has to give a readable text.
        QTest::newRow("500 without error") << 500 << QByteArray("application/json") << QByteArray(R"({"detail":"x"})")
                                           << "raised Exception: OpenAI API error: Unknown error"
                                           << QStringList{"❌ OpenAIService: OpenAI API error: 500 - Unknown error",
                                                          sent + "Exception: OpenAI API error: Unknown error"};
        // JSON without a charset is read as UTF-8, unlike the types below that fall back to
        // Latin-1.
        QTest::newRow("UTF-8 JSON without charset")
            << 200 << QByteArray("application/json") << completion("Très bien, şimdi ödeme.") << "Très bien, şimdi ödeme."
            << QStringList{"✅ OpenAIService: Received response from OpenAI"};
        // The parameter's name in mixed case, its quotes and the underscore spelling all have to
        // be accepted: byte E9 is é in ISO 8859-1 and would be invalid as UTF-8 here.
        QTest::newRow("charset alias in quotes")
            << 200 << QByteArray(R"(application/json; Charset="ISO_8859-1")") << completion("caf\xe9") << "café"
            << QStringList{"✅ OpenAIService: Received response from OpenAI"};
        QTest::newRow("plain text is Latin-1")
            << 200 << QByteArray("text/plain") << completion("d\xe9j\xe0") << "déjà"
            << QStringList{"✅ OpenAIService: Received response from OpenAI"};
        // The two UTF-8 bytes of è, C3 and A8, are read as two Latin-1 characters, so "Très"
        // arrives as "TrÃ¨s".
        QTest::newRow("no content type is Latin-1")
            << 200 << QByteArray() << completion("Tr\xc3\xa8s") << QString::fromUtf8("TrÃ¨s")
            << QStringList{"✅ OpenAIService: Received response from OpenAI"};
        // A charset that is named but not supported is read as Latin-1 even for JSON; E9 stands
        // for é in both encodings.
        QTest::newRow("other charset is Latin-1")
            << 200 << QByteArray("application/json; charset=windows-1252") << completion("\xe9t\xe9") << "été"
            << QStringList{"✅ OpenAIService: Received response from OpenAI"};
        // The list is not empty, so this is reported as a malformed reply and not as "No response
        // from OpenAI".
        QTest::newRow("first choice without message")
            << 200 << QByteArray("application/json") << QByteArray(R"({"choices":[{"text":"x"}]})")
            << "raised Exception: The reply's first choice has no \"message\" object"
            << QStringList{sent + "Exception: The reply's first choice has no \"message\" object"};
        // "choices" is an object here; a wrong type is told apart from an empty list.
        QTest::newRow("no choices list") << 200 << QByteArray("application/json") << QByteArray(R"({"choices":{}})")
                                         << "raised Exception: The reply has no list \"choices\""
                                         << QStringList{sent + "Exception: The reply has no list \"choices\""};
        QTest::newRow("not an object") << 200 << QByteArray("application/json") << QByteArray("[1]")
                                       << "raised Exception: The reply is not a JSON object"
                                       << QStringList{sent + "Exception: The reply is not a JSON object"};
    }
    void repliesAreHandled()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        QFETCH(QStringList, logLines);
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(status, contentType, body);
        LogCapture log;
        QCOMPARE(f.ask(), result);
        // The whole log is compared, so an extra or missing line fails too. The 📤 line comes first
        // in each case because the settings are good and the request does go out.
        QCOMPARE(log.lines(), QStringList{"📤 OpenAIService: Sending request to OpenAI"} + logLines);
    }

    // These replies fail while being turned into text or JSON, before the status is looked at: the
    // 502 is reported as not being JSON, without an API error line.
    void undecodableRepliesReachTheCaller_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failureStart");
        QTest::newRow("502 HTML") << 502 << QByteArray("text/html") << QByteArray("<html><body>Bad gateway</body></html>")
                                  << "raised Exception: The reply is not JSON: ";
        // E9 opens a multi-byte sequence in UTF-8, but a quote follows it, so decoding must fail
        // instead of putting in a replacement character.
        QTest::newRow("invalid UTF-8") << 200 << QByteArray("application/json") << completion("caf\xe9")
                                       << "raised Exception: The reply holds bytes that are not valid UTF-8";
        // US-ASCII ends at 7F, so C3 A9 is refused although it would be a correct é in UTF-8.
        QTest::newRow("invalid US-ASCII") << 200 << QByteArray("application/json; charset=us-ascii")
                                          << completion("caf\xc3\xa9")
                                          << "raised Exception: The reply holds bytes that are not valid US-ASCII";
    }
    void undecodableRepliesReachTheCaller()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, failureStart);
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(status, contentType, body);
        LogCapture log;
        const QString result = f.ask();
        QVERIFY2(result.startsWith(failureStart), qPrintable(result));
        // Just the 📤 line and the final error; an API error line in between would make three.
        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(log.lines().last(), QStringLiteral("❌ OpenAIService: Error sending message: ") + result.mid(7));
    }

    // The server takes the request but leaves it unanswered, so only the time limit can end the
    // wait. The request count proves that the connection was made and that no second attempt
    // followed.
    void aStalledServiceEndsAtTheTimeLimit()
    {
        QCOMPARE(OpenAIService::requestTimeoutMs, 60000);
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(Reply{200, "application/json", {}, true});
        // Shortened from the default of 60000 ms to keep the test quick; the 300 ms show up in the
        // message as "0.3 seconds".
        f.service.setRequestTimeoutMs(300);
        QCOMPARE(f.ask(), QStringLiteral("raised TimeoutException: No reply within 0.3 seconds"));
        QCOMPARE(int(f.server.requests().size()), 1);
    }

    void aRefusedConnectionRaisesTheTransportText()
    {
        ChatFixture f;
        f.putSettings(settings());
        // Port 0 lets the system choose a free port; closing the listener right away leaves a port
        // number at which nobody answers.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        // Replaces the fixture's endpoint; the fixture's destructor unsets the variable in any
        // case.
        qputenv("ZELVO_OPENAI_ENDPOINT", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
        const QString result = f.ask();
        // The wording comes from the transport and can differ by platform, so only the word
        // "refused" is looked for, in either case.
        QVERIFY2(result.startsWith("raised Exception: ") && result.contains("refused", Qt::CaseInsensitive),
                 qPrintable(result));
    }

    // Plain HTTP is refused for a host outside the machine, and a loopback address does not help
    // when the scheme is not HTTP. The fixture's own endpoint, accepted in the other tests, is the
    // opposite case.
    void onlyHttpsOrLoopbackEndpointsGetTheKey_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("plain http") << "http://api.example.com";
        QTest::newRow("no scheme") << "api.example.com";
        QTest::newRow("ftp") << "ftp://127.0.0.1";
    }
    void onlyHttpsOrLoopbackEndpointsGetTheKey()
    {
        QFETCH(QString, endpoint);
        ChatFixture f;
        f.putSettings(settings());
        qputenv("ZELVO_OPENAI_ENDPOINT", endpoint.toUtf8());
        LogCapture log;
        QVERIFY(f.ask().startsWith(QStringLiteral("raised Exception: Refused endpoint ")));
        // The refusal has to come before the request is announced, so the key never leaves in a
        // header.
        QVERIFY(!log.anyContains(QStringLiteral("📤")));
    }

    // Needs no fixture, as only the default is read and nothing is sent; the variable is unset
    // first because it would take precedence.
    void theBuildsEndpointIsTheVendorsHttpsHost()
    {
        qunsetenv("ZELVO_OPENAI_ENDPOINT");
        QCOMPARE(OpenAIService::endpoint(), QStringLiteral("https://api.openai.com"));
    }

    // The summary holds the figures the dashboard shows, worked out from the records; the counters
    // stored in the user document (here all wrong) are not read.
    void userContextFromTheRecords_data()
    {
        QTest::addColumn<bool>("userDocument");
        QTest::addColumn<bool>("secondLease"); // unpaid and late; a third, due later this month, unpaid
        QTest::addColumn<QString>("context");  // empty: none
        QTest::newRow("paid this month")
            << true << false
            << "User Statistics:\n- Total Properties: 1\n- Total Tenants: 1\n- Active Contracts: 1\n- Pending Payments: 0\n"
               "- Late Payments: 0\n- Total Income This Month: 850.0";
        // By the 15th, c1 is paid, c2 was due on the 5th and is late, and c3 is due on the 28th.
        // That makes 3 active contracts, 2 pending payments and 1 late; the income stays at c1's
        // 850.0, and the tenant shared by all three counts once.
        QTest::newRow("one late, one due later")
            << true << true
            << "User Statistics:\n- Total Properties: 1\n- Total Tenants: 1\n- Active Contracts: 3\n- Pending Payments: 2\n"
               "- Late Payments: 1\n- Total Income This Month: 850.0";
        QTest::newRow("no user document") << false << false << "";
    }
    void userContextFromTheRecords()
    {
        QFETCH(bool, userDocument);
        QFETCH(bool, secondLease);
        QFETCH(QString, context);
        ChatFixture f;
        // 15 June 2025.
        Clock::setNowMs(1750000000123);
        // Without this document there is no summary, even though the property, tenant, contract
        // and payment below still exist.
        if (userDocument)
            f.putUser(Value{{"fullName", "Ana"},
                            {"stats", {{"totalProperties", 7}, {"totalTenants", 0}, {"activeContracts", 0},
                                       {"pendingPayments", 4}, {"latePayments", 1}, {"totalIncomeThisMonth", 0}}}});
        f.store.put(QStringLiteral("properties/p1"),
                    Value{{"ownerId", "owner1"}, {"title", "T2"}, {"status", "occupied"}, {"createdAt", 1}, {"updatedAt", 1}});
        f.store.put(QStringLiteral("tenants/t1"), Value{{"ownerId", "owner1"}, {"fullName", "Awa"}, {"createdAt", 1}, {"updatedAt", 1}});
        // All leases are active, open-ended and for the same property and tenant, so only the id
        // and the due day can account for a different figure.
        const auto lease = [&f](const char *id, qint64 dueDay) {
            f.store.put(QStringLiteral("contracts/") + QLatin1String(id),
                        Value{{"ownerId", "owner1"}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 850.0},
                              {"currency", "EUR"}, {"dueDay", dueDay}, {"startDate", 0}, {"endDate", nullptr},
                              {"deposit", 0.0}, {"status", "active"}, {"createdAt", 1}, {"updatedAt", 1}});
        };
        lease("c1", 5);
        if (secondLease) {
            lease("c2", 5);
            lease("c3", 28);
        }
        // Pays c1 for the period 2025-06 and nothing else; paidAt falls on 14 June, within the
        // month of the fixed clock.
        f.store.put(QStringLiteral("payments/m1"),
                    Value{{"ownerId", "owner1"}, {"contractId", "c1"}, {"propertyId", "p1"}, {"tenantId", "t1"},
                          {"period", "2025-06"}, {"amount", 850.0}, {"currency", "EUR"}, {"paidAt", 1749900000},
                          {"paymentMethod", "cash"}, {"isLate", false}, {"createdAt", 1749900000},
                          {"updatedAt", 1749900000}});
        LogCapture log;
        const std::optional<QString> got = waitForTask(f.service.getUserContext(QStringLiteral("owner1")));
        QCOMPARE(got.has_value(), !context.isEmpty());
        if (got)
            QCOMPARE(*got, context);
        // A user without a document is an ordinary case and is not logged as an error.
        QCOMPARE(log.lines().size(), 0);
    }

    // A record that cannot be read fails the figures: no summary rather than a zero taken as true.
    void unreadableFiguresGiveNoContext()
    {
        ChatFixture f;
        // The user document is there, so a missing summary can only come from the refused
        // contracts.
        f.putUser(Value{{"fullName", "Ana"}, {"stats", {{"latePayments", 1}}}});
        fb::setReadRefusal([](const QString &collection) -> std::exception_ptr {
            return collection == QLatin1String("contracts")
                       ? std::make_exception_ptr(fb::FirebaseException(QStringLiteral("unavailable"), QStringLiteral("down")))
                       : nullptr;
        });
        LogCapture log;
        const std::optional<QString> got = waitForTask(f.service.getUserContext(QStringLiteral("owner1")));
        // Cleared before the checks: a failing QVERIFY leaves the function at once, and the
        // refusal would stay in force for later tests.
        fb::setReadRefusal({});
        QVERIFY(!got);
        QVERIFY(!log.lines().isEmpty());
        QVERIFY(log.lines().back().startsWith("❌ OpenAIService: Error getting user context: "));
    }

    // The document does exist and was written by owner2, so the empty result comes from the access
    // rules and not from a lack of data. The caller sees only "no context"; the reason is in the
    // log.
    void anotherUsersContextIsRefused()
    {
        ChatFixture f;
        f.store.put(QStringLiteral("users/owner2"), Value{{"stats", {{"totalProperties", 9}}}}, QStringLiteral("owner2"));
        LogCapture log;
        QVERIFY(!waitForTask(f.service.getUserContext(QStringLiteral("owner2"))));
        QVERIFY(log.lines().front().contains(QStringLiteral("permission-denied")));
    }

    // One service object is used throughout, so a cached copy would show: the second request must
    // carry the new model, and switching the service off must stop the third question before it is
    // sent.
    void eachQuestionReadsTheSettingsAfresh()
    {
        ChatFixture f;
        f.putSettings(settings());
        f.server.setReply(200, "application/json", completion("un"));
        QCOMPARE(f.ask(), QStringLiteral("un"));
        Value changed = settings();
        changed["model"] = "gpt-4-turbo";
        f.putSettings(changed);
        QCOMPARE(f.ask(), QStringLiteral("un"));
        COMPARE_VALUES(f.sentBody(1)["model"], Value("gpt-4-turbo"));
        f.putSettings(settings(false));
        QCOMPARE(f.ask(), QStringLiteral("raised Exception: OpenAI is not configured or disabled"));
        // Still two requests after three questions.
        QCOMPARE(int(f.server.requests().size()), 2);
    }

    // The vendor's key: not readable by a landlord, not in the database file, not in any log.

    void aLandlordCannotReadTheSettingsDirectly()
    {
        ChatFixture f;
        f.putSettings(settings());
        try {
            waitForTask(f.store.store()->doc(QStringLiteral("app_config/openai")).get());
            QFAIL("the landlord read the settings");
        } catch (const fb::FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("permission-denied"));
        }
        // Listing the collection must be refused as well, or it would give away what the single
        // read withholds.
        QCOMPARE(failureOf(f.store.store()->collection(QStringLiteral("app_config")).get()),
                 QStringLiteral("[cloud_firestore/permission-denied] The caller does not have permission to execute the "
                                "specified operation."));
        // The chat's own read passes; another purpose does not.
        QVERIFY(waitForTask(f.service.getOpenAIConfig()).has_value());
        QVERIFY(failureOf(f.store.store()->doc(QStringLiteral("app_config/openai")).getForService("export"))
                    .contains(QStringLiteral("permission-denied")));
        // The purpose alone opens nothing: after this change of user, even "chat-completion" is
        // refused.
        f.store.signIn(QString());
        QVERIFY(failureOf(f.store.store()->doc(QStringLiteral("app_config/openai")).getForService("chat-completion"))
                    .contains(QStringLiteral("permission-denied")));
    }

    // Sealing must be invisible to the administrator: the key is read back exactly as it was
    // written.
    void theAdministratorReadsTheKeyBack()
    {
        ChatFixture f;
        f.putSettings(settings());
        f.store.signIn(QStringLiteral("admin"));
        COMPARE_VALUES(f.store.fields(QStringLiteral("app_config/openai"))["apiKey"], Value(kKey.toStdString()));
        // A merge that leaves the key alone keeps it.
        waitForTask(f.store.store()->doc(QStringLiteral("app_config/openai")).set(Value{{"enabled", false}}, true));
        const Value after = f.store.fields(QStringLiteral("app_config/openai"));
        COMPARE_VALUES(after["apiKey"], Value(kKey.toStdString()));
        COMPARE_VALUES(after["enabled"], Value(false));
        // settings() puts apiKey first, and neither the sealing nor the merge may move it to
        // another place.
        QCOMPARE(after.begin().key(), std::string("apiKey"));
    }

    // Reads the file with SQLite directly, since the store would open the sealed field and hide
    // what is really written. Only the key is sealed; the model stays legible in the same
    // document.
    void theKeyIsNotInTheDatabaseFileInClear()
    {
        ChatFixture f;
        f.putSettings(settings());
        const QString file = QDir(f.store.app()->dataDir()).absoluteFilePath(fb::Firestore::databaseFileName());
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM documents WHERE collection = 'app_config' AND id = 'openai'", -1, &s,
                           nullptr);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        // Copied into a QByteArray here because SQLite's text pointer is no longer valid once the
        // statement is finalized.
        const QByteArray stored(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
        QVERIFY(!stored.contains(kKey.toUtf8()));
        QVERIFY(stored.contains("\"model\":\"gpt-4\""));
        QVERIFY(fb::local::FieldSealer::isSealed(Value::parse(stored.toStdString())["apiKey"]));
        // Nor anywhere else in the folder's files (write-ahead log included).
        for (const QFileInfo &info : QDir(f.store.app()->dataDir()).entryInfoList(QDir::Files)) {
            QFile any(info.absoluteFilePath());
            QVERIFY(any.open(QIODevice::ReadOnly));
            QVERIFY2(!any.readAll().contains(kKey.toUtf8()), qPrintable(info.fileName()));
        }
    }

    void aCopiedDatabaseDoesNotOpenTheKey()
    {
        // Declared outside the inner blocks, as the copy must outlive the fixture it was taken
        // from and the app that later opens it.
        QTemporaryDir elsewhere;
        {
            ChatFixture f;
            f.putSettings(settings());
            const QString data = f.store.app()->dataDir();
            // Takes only the files directly in the data folder. The credentials subfolder stays
            // behind, so the copy has the sealed value without what is needed to open it.
            for (const QString &name : QDir(data).entryList(QDir::Files))
                QFile::copy(QDir(data).filePath(name), elsewhere.filePath(name));
        }
        // The fixture's destructor has just reset the default, so it is set again before the copy
        // is opened.
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<NoKeychain>());
        {
            fb::App app(fb::FirebaseOptions{}, elsewhere.path());
            // Signed in as administrator, so that the access rules cannot be the reason for the
            // missing key.
            app.setCurrentUserId(QStringLiteral("admin"));
            LogCapture log;
            const fb::DocumentSnapshot snap =
                waitForTask(fb::Firestore::instance(&app)->doc(QStringLiteral("app_config/openai")).get());
            // A key that cannot be opened is left out and the rest of the document is still
            // delivered; the read itself does not fail.
            QVERIFY(!snap.data().contains("apiKey"));
            COMPARE_VALUES(snap.data()["model"], Value("gpt-4"));
            QVERIFY(log.anyContains(QStringLiteral("could not be opened on this machine")));
        }
        // Reset by hand after the app is gone, as no fixture is left to do it.
        fb::local::SessionVault::setDefaultKeychainForTesting(nullptr);
    }

    void theBoxKeyGoesToTheCredentialStoreWhenOneAnswers()
    {
        auto memory = std::make_shared<MemoryKeychain>();
        ChatFixture f;
        // Set after the fixture is built, because its constructor installs NoKeychain, and before
        // putSettings(), whose write is the first to need the box key.
        fb::local::SessionVault::setDefaultKeychainForTesting(memory);
        f.putSettings(settings());
        QCOMPARE(memory->entries.size(), 1);
        QFile state(QDir(f.store.app()->dataDir()).filePath(QStringLiteral("credentials/store-key.json")));
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QByteArray kept = state.readAll();
        QVERIFY(kept.contains("keychain"));
        // The state file may say where the box key is kept, but must not hold the key itself.
        QVERIFY(!kept.contains(memory->entries.begin().value()));
        f.server.setReply(200, "application/json", completion("ok"));
        // An answer proves the whole way back: the settings were opened again with the box key
        // from the credential store.
        QCOMPARE(f.ask(), QStringLiteral("ok"));
    }

    // Runs three outcomes in turn, an API error, an answer and a timeout, because each writes
    // different log lines. Qt's own network messages are captured as well, since the key travels
    // in a request header.
    void theKeyIsInNoLogLine()
    {
        ChatFixture f;
        f.putSettings(settings());
        QtMessageCapture qt;
        LogCapture log;
        // A vendor message that echoes the key.
        f.server.setReply(401, "application/json",
                          (R"({"error":{"message":"Incorrect API key provided: )" + kKey + R"(."}})").toUtf8());
        const QString raised = f.ask();
        // The key is replaced by *** within the vendor's text, and the full stop after it stays.
        QCOMPARE(raised, QStringLiteral("raised Exception: OpenAI API error: Incorrect API key provided: ***."));
        f.server.setReply(200, "application/json", completion("ok"));
        QCOMPARE(f.ask(), QStringLiteral("ok"));
        f.server.setReply(Reply{200, "application/json", {}, true});
        f.service.setRequestTimeoutMs(200);
        f.ask();
        // Guards against passing on an empty log: the error should log 3 lines, the answer 2 and
        // the timeout 2, which makes 7.
        QVERIFY(log.lines().size() >= 6);
        for (const QString &line : log.lines() + qt.lines())
            QVERIFY2(!line.contains(kKey), qPrintable(line));
    }
};

// Supplies main(), which runs the slots. The .moc file has to be included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestOpenAIService)
#include "tst_openai_service.moc"
