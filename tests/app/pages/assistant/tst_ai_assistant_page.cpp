/*
 * Drives the assistant page through its real QML window, with a loopback HTTP server in place of
 * the AI service, and checks what is shown and what is sent. init() builds a fresh session, server
 * and view harness for each data row, and cleanup() takes them down in reverse. A test normally
 * stores the service settings, signs in, sets the server's reply and opens the page, then types
 * and presses Enter. The settings must be stored before signing in, because storing them clears
 * the current user. Answers arrive asynchronously, so results are polled with the QTRY macros,
 * while plain checks mark effects that must already hold.
 */
#include "app/pages/assistant/ai_assistant_page.h"
#include "app/shell/navigator.h"
#include "platform/async/clock.h"
#include "platform/async/wait.h"
#include "providers/auth_notifier.h"
#include "providers/openai_service_provider.h"
#include "providers/settings_providers.h"
#include "support/loopback_http_server.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"
#include "translate/ai_assistant_translations.h"

#include <QAbstractItemModelTester>
#include <QQuickWindow>
#include <QTest>

using Reply = LoopbackHttpServer::Reply;

namespace {

// The directory macro is a string literal, so the preprocessor joins the three pieces into one
// file URL. This plain screen is the first route, which gives the assistant something to be pushed
// over and to go back to.
const QString kScreen = QStringLiteral("file://" ZELVO_SOURCE_DIR "/tests/app/qml/TestScreen.qml");
const QString kEmail = QStringLiteral("ana@example.com");

// Builds the smallest successful reply the tests need: the text lies at
// choices[0].message.content. The outer braces after "choices" make the array, the next ones its
// single object.
QByteArray completion(const QString &content)
{
    return QByteArray::fromStdString(Value{{"choices", {{{"message", {{"role", "assistant"}, {"content", content.toStdString()}}}}}}}.dump());
}

// The document that putSettings() stores. Only the switch and the key vary between callers; the
// remaining fields keep one set of values.
Value settings(bool enabled, const char *key = "sk-view-test-key")
{
    return Value{{"apiKey", key}, {"model", "gpt-3.5-turbo"}, {"maxTokens", 500}, {"temperature", 0.7}, {"enabled", enabled}};
}

// Every text an item shows (texts and hints), visible ones only.
void collectTexts(QQuickItem *item, QStringList &out)
{
    // A hidden item ends the walk for its whole subtree, so texts inside a closed banner are not
    // collected.
    if (!item || !item->isVisible())
        return;
    for (const char *name : {"text", "placeholderText"}) {
        // An item without the property gives an invalid QVariant, whose type is not QString, so
        // every item can be asked without knowing its class.
        const QVariant v = item->property(name);
        if (v.metaType().id() == QMetaType::QString && !v.toString().isEmpty())
            out.append(v.toString());
    }
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

} // namespace

class TestAIAssistantPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionFixture> session;
    // Must outlive the harness, whose page may still have a request open to it.
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<ViewHarness> harness;
    // The pending result of the push, which finishes when the page is closed. It is kept here so
    // that a test can wait for it after going back.
    std::optional<QCoro::Task<QVariant>> route;

    Navigator &navigator() { return harness->container().read(navigatorProvider); }
    // Reads the state object from the page's screenState property. Gives null while the page is
    // not there, so callers can poll it until the page has loaded.
    AIAssistantPageState *state()
    {
        QQuickItem *page = harness->find(QStringLiteral("aiAssistantPage"));
        return page ? qobject_cast<AIAssistantPageState *>(page->property("screenState").value<QObject *>()) : nullptr;
    }
    QQuickItem *find(const char *name) { return harness->find(QString::fromLatin1(name)); }

    // Writes the settings as the admin seeded in init(), then clears the current user. Called
    // after signIn() it would leave the app without its user, so it comes first in each test.
    void putSettings(const Value &fields)
    {
        fb::App *app = fb::App::defaultApp();
        app->setCurrentUserId(QStringLiteral("admin"));
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("app_config/openai")).set(fields));
        app->setCurrentUserId(QString());
    }
    void signIn()
    {
        AuthNotifier &auth = harness->container().read(authProvider);
        waitForTask(auth.login(kEmail, QString::fromLatin1(SessionFixture::kPassword)));
        // Finishing the login task is not enough: the question is sent on behalf of the user, so
        // this waits until the notifier really has one.
        QTRY_VERIFY(auth.hasUser());
    }
    void setLanguage(const QString &language)
    {
        waitForTask(harness->container().read(languageProvider).setLanguage(language));
    }
    // Pushes the screen over a plain first route, as the dashboard and the profile do.
    void openAssistant()
    {
        // The stack is loaded once per test. When a test closes the page and opens it again, the
        // depth is still 1 and only the push is repeated.
        if (navigator().depth() == 0) {
            harness->load(QStringLiteral("NavigatorStack"), {{"initialScreen", kScreen}});
            QTRY_COMPARE(navigator().depth(), 1);
        }
        route.emplace(navigator().push(QStringLiteral("AIAssistantPage")));
        QTRY_VERIFY(state());
        // Qt's model tester watches the conversation for as long as the screen lives.
        QAbstractItemModel *messages = state()->messages();
        // The model is the tester's parent, so both are deleted together and nothing has to hold
        // the pointer. A broken model signal or index is reported as a failure of the running
        // test.
        new QAbstractItemModelTester(messages, QAbstractItemModelTester::FailureReportingMode::QtTest, messages);
        QQuickItem *stack = find("navigatorStack");
        // Waits for the push transition to end, so that later clicks and measured positions
        // concern a page at rest.
        QTRY_VERIFY(!stack->property("busy").toBool());
    }
    // Sets the text directly instead of key by key. The focus is needed for pressEnter(), whose
    // key event goes to the window and from there to the item with active focus.
    void type(const QString &text)
    {
        QQuickItem *input = find("assistantInput");
        ViewHarness::setText(input, text);
        input->forceActiveFocus();
    }
    void pressEnter() { QTest::keyClick(&harness->window(), Qt::Key_Return); }
    // A missing item reads as an empty string, so a comparison fails with a readable message
    // instead of dereferencing null.
    QString shown(const char *name) { return find(name) ? find(name)->property("text").toString() : QString(); }
    // The texts of the message bubbles, oldest first.
    QStringList bubbles()
    {
        QStringList out;
        for (QQuickItem *item : harness->findAll(QStringLiteral("assistantMessageText")))
            if (item->isVisible())
                out.append(item->property("text").toString());
        return out;
    }
    QStringList times()
    {
        QStringList out;
        for (QQuickItem *item : harness->findAll(QStringLiteral("assistantMessageTime")))
            out.append(item->property("text").toString());
        return out;
    }
    // No text of the table in another language is shown, unless it reads the same in `language`.
    void verifyOnlyLanguage(const QString &language)
    {
        // Collected once, before the loops, so all the comparisons are made against the same
        // moment of the window.
        QStringList texts;
        collectTexts(harness->window().contentItem(), texts);
        const TranslationTable &table = AIAssistantTranslations::table();
        for (const QString &other : {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("tr")}) {
            if (other == language)
                continue;
            for (auto it = table[other].cbegin(); it != table[other].cend(); ++it) {
                // Two kinds of entry are passed over: those that read the same in both languages,
                // which prove nothing, and those with a placeholder, which are shown filled in and
                // so never match the table's raw text.
                if (it.value() == AIAssistantTranslations::t(language, it.key()) || it.value().contains('{'))
                    continue;
                // The match is on whole texts: a foreign word inside a longer text does not count.
                // A failure returns from this helper only, though the test is still marked as
                // failed.
                QVERIFY2(!texts.contains(it.value()),
                         qPrintable(QStringLiteral("%1 shows the %2 text %3").arg(language, other, it.value())));
            }
        }
    }

    // The assistant opened on a chat of `questions` long answers, taller than its list.
    void openLongChat(int questions)
    {
        putSettings(settings(true));
        signIn();
        server->setReply(200, "application/json",
                         completion(QStringLiteral("Une longue réponse qui prend de la place. ").repeated(12)));
        openAssistant();
        QQuickItem *list = find("assistantMessages");
        QVERIFY(list);
        // Each answer is awaited before the next question, since the page takes one at a time. The
        // welcome message and two bubbles per question give 3 after the first question and 9 after
        // the fourth.
        for (int i = 0; i < questions; ++i) {
            type(QStringLiteral("Question %1").arg(i));
            pressEnter();
            QTRY_COMPARE(bubbles().size(), 3 + 2 * i);
        }
        // The scrolling tests mean nothing if everything fits, so the helper itself proves that
        // the content is taller than the list.
        QVERIFY(list->property("contentHeight").toDouble() > list->height());
    }

private slots:
    void init()
    {
        session = std::make_unique<SessionFixture>();
        // Message times and their labels are read from this clock, so the tests set it rather than
        // depend on the moment they run.
        Clock::setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 5)));
        // This document gives putSettings() an admin to write as.
        session->seedBeforeOpen(QStringLiteral("users/admin"), Value{{"uid", "admin"}, {"isAdmin", true}});
        session->createAccountWithDocument(kEmail, QStringLiteral("Ana"));
        server = std::make_unique<LoopbackHttpServer>();
        // The endpoint is known only once the server exists, and it is set before the harness is
        // built so that the app finds it from the start.
        qputenv("ZELVO_OPENAI_ENDPOINT", server->endpoint().toUtf8());
        harness = std::make_unique<ViewHarness>();
    }
    void cleanup()
    {
        // Releases in the reverse order of init(): the page goes before the server it talks to,
        // and the session last. The environment variable and the clock belong to the whole
        // process, so they are restored as well or they would leak into the next row.
        route.reset();
        harness.reset();
        server.reset();
        session.reset();
        qunsetenv("ZELVO_OPENAI_ENDPOINT");
        Clock::useSystemTime();
    }

    void answersInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // The name the system prompt must use when it tells the model which language to answer in.
        QTest::addColumn<QString>("languageName");
        QTest::addColumn<QString>("answer");
        QTest::newRow("fr") << "fr" << "français" << "Vous avez deux biens, dont un libre.";
        QTest::newRow("en") << "en" << "English" << "You have two properties, one of them vacant.";
        QTest::newRow("tr") << "tr" << "Türkçe" << "İki mülkünüz var, biri boş.";
    }
    void answersInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, languageName);
        QFETCH(QString, answer);
        putSettings(settings(true));
        signIn();
        setLanguage(language);
        // The newline before the answer and the spaces after it must not reach the bubble, which
        // is compared with the bare answer below.
        server->setReply(200, "application/json", completion(QStringLiteral("\n") + answer + QStringLiteral("  ")));
        openAssistant();

        QCOMPARE(shown("appBarTitle"), AIAssistantTranslations::t(language, "title"));
        QCOMPARE(find("assistantInput")->property("placeholderText").toString(),
                 AIAssistantTranslations::t(language, "placeholder"));
        QCOMPARE(bubbles(), QStringList{AIAssistantTranslations::t(language, "welcomeMessage")});
        QVERIFY(!find("assistantBanner")->isVisible());
        verifyOnlyLanguage(language);

        type(QStringLiteral("  Combien de biens ?  "));
        pressEnter();
        // Checked without polling: sending empties the field at once, before the answer has come.
        QCOMPARE(find("assistantInput")->property("text").toString(), QString());
        QTRY_COMPARE(bubbles().size(), 3);
        // The question is shown without the blanks typed around it, and the request below carries
        // the same trimmed text.
        QCOMPARE(bubbles(), (QStringList{AIAssistantTranslations::t(language, "welcomeMessage"),
                                         QStringLiteral("Combien de biens ?"), answer}));
        // One label per message: the welcome, the question and the answer are all less than a
        // minute old.
        QCOMPARE(times(), QStringList(3, AIAssistantTranslations::t(language, "now")));
        QVERIFY(!find("assistantBanner")->isVisible());
        QVERIFY(find("assistantInput")->isEnabled());
        verifyOnlyLanguage(language);

        QCOMPARE(int(server->requests().size()), 1);
        const Value sent = Value::parse(server->requests().front().body.toStdString());
        // The request holds the system prompt first and the question second.
        QCOMPARE(sent["messages"].size(), size_t(2));
        COMPARE_VALUES(sent["messages"][1]["content"], Value("Combien de biens ?"));
        const QString system = QString::fromStdString(sent["messages"][0]["content"].get<std::string>());
        QVERIFY(system.contains(QStringLiteral("Always respond in ") + languageName + QLatin1Char('.')));
        // The account made in init() has no properties, so the statistics placed in the prompt
        // count 0.
        QVERIFY(system.contains(QStringLiteral("User context:\nUser Statistics:\n- Total Properties: 0")));

        // The send button asks the next question; only that question is sent.
        server->setReply(200, "application/json", completion(QStringLiteral("OK")));
        type(QStringLiteral("Et les loyers ?"));
        ViewHarness::click(find("assistantSendButton"));
        QTRY_COMPARE(bubbles().size(), 5);
        QCOMPARE(bubbles().last(), QStringLiteral("OK"));
        const Value second = Value::parse(server->requests().back().body.toStdString());
        // Still two messages although the chat now has five bubbles: the earlier question and
        // answer are not sent along.
        QCOMPARE(second["messages"].size(), size_t(2));
        COMPARE_VALUES(second["messages"][1]["content"], Value("Et les loyers ?"));
    }

    void switchedOffSettingsShowTheConfigurationBanner_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("switched off") << R"({"apiKey":"sk-x","enabled":false})";
        QTest::newRow("no key") << R"({"apiKey":"","enabled":true})";
        QTest::newRow("no document") << "";
    }
    void switchedOffSettingsShowTheConfigurationBanner()
    {
        QFETCH(QString, stored);
        // With an empty value nothing is written, so the page has to cope with a settings document
        // that does not exist.
        if (!stored.isEmpty())
            putSettings(Value::parse(stored.toStdString()));
        signIn();
        openAssistant();
        type(QStringLiteral("Bonjour"));
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        // No test language was set here, so the page speaks French, its language at the start of
        // each test.
        QCOMPARE(shown("assistantBannerText"), AIAssistantTranslations::t("fr", "openAINotConfigured"));
        QTRY_COMPARE(bubbles(), (QStringList{AIAssistantTranslations::t("fr", "welcomeMessage"), QStringLiteral("Bonjour"),
                                             AIAssistantTranslations::t("fr", "errorResponse")}));
        // The refusal comes from the stored settings alone; the service is never contacted.
        QVERIFY(server->requests().empty());
        verifyOnlyLanguage("fr");

        ViewHarness::click(find("assistantBannerClose"));
        QTRY_VERIFY(!find("assistantBanner")->isVisible());
        // Closing the banner removes only the banner. The question and the apology stay in the
        // conversation.
        QCOMPARE(bubbles().size(), 3);
    }

    void aFailedRequestShowsTheSendingError()
    {
        putSettings(settings(true));
        signIn();
        setLanguage("tr");
        server->setReply(500, "application/json", R"({"error":{"message":"The server is not configured"}})");
        openAssistant();
        type(QStringLiteral("Merhaba"));
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        // The vendor's own words never decide the banner: it said "not configured" in an API error.
        QCOMPARE(shown("assistantBannerText"), AIAssistantTranslations::t("tr", "openAINotConfigured"));
        QTRY_COMPARE(bubbles().last(), AIAssistantTranslations::t("tr", "errorResponse"));

        // An error body that is HTML and not JSON must also end in the ordinary sending error, not
        // in a parsing failure shown to the user.
        server->setReply(502, "text/html", "<html>Bad gateway</html>");
        type(QStringLiteral("Tekrar"));
        pressEnter();
        QVERIFY(!find("assistantBanner")->isVisible()); // the next send clears it
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        QCOMPARE(shown("assistantBannerText"), AIAssistantTranslations::t("tr", "errorSendingMessage"));
        // The welcome message, then a question and an apology for each of the two attempts: 1 + 2
        // × 2.
        QTRY_COMPARE(bubbles().size(), 5);
        verifyOnlyLanguage("tr");
    }

    // A question over the limit is refused before anything is sent, in the window's language, and
    // stays in the field to be shortened; one at the limit goes.
    void aQuestionOverTheLimitIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }
    void aQuestionOverTheLimitIsRefused()
    {
        QFETCH(QString, language);
        putSettings(settings(true));
        signIn();
        setLanguage(language);
        server->setReply(200, "application/json", completion(QStringLiteral("ok")));
        openAssistant();
        // One character over the limit here and exactly at the limit further down, so both sides
        // of the boundary are tested whatever the limit is.
        const QString tooLong(OpenAIService::maxQuestionChars() + 1, QLatin1Char('a'));
        type(tooLong);
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        const QString refusal = AIAssistantTranslations::t(language, "questionTooLong")
                                    .replace(QStringLiteral("{max}"), QString::number(OpenAIService::maxQuestionChars()));
        // Without this a translation lacking the {max} placeholder would pass: the replacement
        // would change nothing and the banner would still match the table.
        QVERIFY(refusal.contains(QString::number(OpenAIService::maxQuestionChars())));
        QCOMPARE(shown("assistantBannerText"), refusal);
        // The refused question gets no bubble and no apology; only the welcome message is there.
        QCOMPARE(bubbles(), QStringList{AIAssistantTranslations::t(language, "welcomeMessage")});
        QCOMPARE(find("assistantInput")->property("text").toString(), tooLong);
        QVERIFY(server->requests().empty());
        verifyOnlyLanguage(language);

        type(tooLong.left(OpenAIService::maxQuestionChars()));
        pressEnter();
        QTRY_COMPARE(bubbles().size(), 3);
        QCOMPARE(int(server->requests().size()), 1);
    }

    void blankInputIsIgnored()
    {
        putSettings(settings(true));
        signIn();
        openAssistant();
        type(QStringLiteral("   "));
        pressEnter();
        ViewHarness::click(find("assistantSendButton"));
        // Nothing is expected to happen, so there is no condition to poll. The short wait gives a
        // wrongly sent question time to show itself.
        QTest::qWait(50);
        QCOMPARE(bubbles().size(), 1);
        // The blanks stay in the field: ignored input is not cleared the way a sent question is.
        QCOMPARE(find("assistantInput")->property("text").toString(), QStringLiteral("   "));
        QVERIFY(server->requests().empty());
    }

    void oneQuestionAtATime()
    {
        putSettings(settings(true));
        signIn();
        // The last field makes the server hold its reply until release(), which keeps the page in
        // its waiting state for as long as the checks need.
        server->setReply(Reply{200, "application/json", {}, true});
        openAssistant();
        type(QStringLiteral("Première"));
        pressEnter();
        // Waits until the request has reached the server, so that the later release() has one to
        // answer.
        QTRY_COMPARE(int(server->requests().size()), 1);
        QVERIFY(state()->loading());
        QVERIFY(!find("assistantInput")->isEnabled());
        QVERIFY(!find("assistantSendButton")->isEnabled());
        QVERIFY(find("assistantSendProgress")->isVisible());
        QVERIFY(find("assistantTyping"));
        QCOMPARE(harness->findAll(QStringLiteral("assistantTypingDot")).size(), 3);
        // Calls the state directly, past the disabled field and button, to show that the state
        // itself refuses a second question and says so by returning false.
        QVERIFY(!state()->sendMessage(QStringLiteral("Deuxième")));
        // The welcome message and the first question. The typing bubble is not a message and is
        // not counted.
        QCOMPARE(bubbles().size(), 2);

        server->release(Reply{200, "application/json", completion(QStringLiteral("Réponse"))});
        QTRY_COMPARE(bubbles().last(), QStringLiteral("Réponse"));
        QVERIFY(!state()->loading());
        QVERIFY(find("assistantInput")->isEnabled());
        QTRY_VERIFY(!find("assistantTyping"));
        QCOMPARE(int(server->requests().size()), 1);
    }

    void typingDotsSettleAtTheirThreeOpacities()
    {
        putSettings(settings(true));
        signIn();
        // The reply is never released, so the typing bubble and the dots held below stay alive
        // until the test ends.
        server->setReply(Reply{200, "application/json", {}, true});
        openAssistant();
        type(QStringLiteral("?"));
        pressEnter();
        QTRY_COMPARE(harness->findAll(QStringLiteral("assistantTypingDot")).size(), 3);
        const auto dots = harness->findAll(QStringLiteral("assistantTypingDot"));
        // The opacities are read only once the first dot's t has reached 1, its end value; before
        // that they are still moving.
        QTRY_COMPARE_WITH_TIMEOUT(dots[0]->property("t").toDouble(), 1.0, 2000);
        // An absolute tolerance is used because Qt's fuzzy comparison of doubles is relative, and
        // against 0 it would accept hardly anything but an exact 0.
        QVERIFY(qAbs(dots[0]->opacity() - 0.0) < 1e-6);
        QVERIFY(qAbs(dots[1]->opacity() - 0.3) < 1e-6);
        QVERIFY(qAbs(dots[2]->opacity() - 0.6) < 1e-6);
    }

    void aStalledServiceEndsInTheSendingError()
    {
        putSettings(settings(true));
        signIn();
        server->setReply(Reply{200, "application/json", {}, true});
        openAssistant();
        // Shortens the wait before the question is sent. 300 ms falls well inside the polling time
        // of the checks below, and the held reply makes the timeout the only way out.
        harness->container().read(openAIServiceProvider).setRequestTimeoutMs(300);
        type(QStringLiteral("Allô ?"));
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        QCOMPARE(shown("assistantBannerText"), AIAssistantTranslations::t("fr", "errorSendingMessage"));
        QTRY_COMPARE(bubbles().last(), AIAssistantTranslations::t("fr", "errorResponse"));
        // After a timeout the page must be usable again, not stuck in its waiting state.
        QVERIFY(find("assistantInput")->isEnabled());
    }

    void withoutASignedInUserTheQuestionFails()
    {
        // The settings are valid, so the missing user is the only reason left for the failure.
        // Storing them leaves no current user behind.
        putSettings(settings(true));
        openAssistant();
        type(QStringLiteral("Bonjour"));
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        QCOMPARE(shown("assistantBannerText"), AIAssistantTranslations::t("fr", "errorSendingMessage"));
        QTRY_COMPARE(bubbles().size(), 3);
        // The question fails before a request is made, and yet it gets its bubble and an apology.
        QVERIFY(server->requests().empty());
    }

    void closingWhileWaitingDropsTheAnswer()
    {
        putSettings(settings(true));
        signIn();
        server->setReply(Reply{200, "application/json", {}, true});
        openAssistant();
        type(QStringLiteral("Question"));
        pressEnter();
        QTRY_COMPARE(int(server->requests().size()), 1);
        ViewHarness::click(find("appBarBack"));
        // Going back finishes the push with no result. The task is moved out here, and
        // openAssistant() puts a new one in its place.
        QVERIFY(waitForTask(std::move(*route)).isNull());
        // The page must be gone before the answer is released, otherwise this would test an
        // ordinary reply.
        QTRY_VERIFY(!find("aiAssistantPage"));
        server->release(Reply{200, "application/json", completion(QStringLiteral("Trop tard"))});
        // Time for the late answer to arrive while no page is open to receive it.
        QTest::qWait(200);

        openAssistant();
        // The conversation belongs to the page: a new one starts with the welcome message alone,
        // without the old question or the late answer.
        QCOMPARE(bubbles(), QStringList{AIAssistantTranslations::t("fr", "welcomeMessage")});
    }

    void languageChangeFollowsLive()
    {
        putSettings(settings(true));
        signIn();
        server->setReply(500, "application/json", "{}");
        openAssistant();
        type(QStringLiteral("Bonjour"));
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        // More than an hour passes before the switch, so the labels must be both recomputed and
        // translated: 61 minutes are one whole hour, shown as "1 h ago".
        Clock::advanceMs(61 * 60 * 1000);
        setLanguage("en");
        QTRY_COMPARE(shown("appBarTitle"), QStringLiteral("AI Assistant"));
        QCOMPARE(find("assistantInput")->property("placeholderText").toString(), QStringLiteral("Ask your question..."));
        QCOMPARE(times(), QStringList(3, QStringLiteral("1 h ago")));
        // What was made in French stays French.
        QCOMPARE(bubbles().first(), AIAssistantTranslations::t("fr", "welcomeMessage"));
        QTRY_COMPARE(bubbles().last(), AIAssistantTranslations::t("fr", "errorResponse"));
        QCOMPARE(shown("assistantBannerText"), AIAssistantTranslations::t("fr", "errorSendingMessage"));
    }

    void theListScrollsToTheNewestMessage()
    {
        openLongChat(4);
        // A failed check inside openLongChat() returns from the helper only, so the test has to
        // stop itself before it uses a chat that was not built.
        if (QTest::currentTestFailed())
            return;
        QQuickItem *list = find("assistantMessages");
        QTRY_VERIFY(list->property("atYEnd").toBool());
    }

    // After an error in a long chat the apology is in sight: the list follows its last message while
    // the banner above it takes its place.
    void anErrorInALongChatEndsInSight()
    {
        openLongChat(3);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *list = find("assistantMessages");
        server->setReply(500, "application/json", R"({"error":{"message":"down"}})");
        type(QStringLiteral("Et alors ?"));
        pressEnter();
        QTRY_VERIFY(find("assistantBanner")->isVisible());
        QTRY_COMPARE(bubbles().last(), AIAssistantTranslations::t("fr", "errorResponse"));
        // The last bubble lies wholly inside the list's visible part.
        const auto lastInSight = [&] {
            QQuickItem *last = nullptr;
            // Picks the lowest bubble by its position instead of trusting the order of the search.
            // Positions are relative to the list's visible area, so one scrolled off the top has a
            // negative y.
            for (QQuickItem *item : harness->findAll(QStringLiteral("assistantBotMessage")))
                if (item->isVisible() && (!last || item->mapToItem(list, QPointF()).y() > last->mapToItem(list, QPointF()).y()))
                    last = item;
            if (!last)
                return false;
            const QRectF box = last->mapRectToItem(list, QRectF(0, 0, last->width(), last->height()));
            // One pixel of slack on each side absorbs rounding. The list's height is read at each
            // poll because the banner shrinks the list while it appears.
            return box.top() >= -1 && box.bottom() <= list->height() + 1;
        };
        QTRY_VERIFY(lastInSight());
        // And stays there once everything has settled.
        QTest::qWait(400);
        QVERIFY(lastInSight());
        QVERIFY(list->property("atYEnd").toBool());
    }

    // The typing bubble is drawn whole: nothing of it is cut by the list that clips it.
    void theTypingBubbleIsNotCut()
    {
        putSettings(settings(true));
        signIn();
        server->setReply(Reply{200, "application/json", {}, true});
        openAssistant();
        type(QStringLiteral("?"));
        pressEnter();
        QQuickItem *typing = nullptr;
        // The extra parentheses make the assignment the polled condition, so the pointer is kept
        // as soon as the bubble exists.
        QTRY_VERIFY((typing = find("assistantTyping")));
        QQuickItem *list = find("assistantMessages");
        QQuickItem *bubble = find("assistantTypingBubble");
        QVERIFY(bubble);
        // A bubble just created may not be laid out yet, and an empty rectangle would make the
        // containment check meaningless.
        QTRY_VERIFY(bubble->width() > 0);
        // Brings the bubble into the list's coordinates, where the visible part starts at 0,0 and
        // has the list's own size.
        const QRectF box = bubble->mapRectToItem(list, QRectF(0, 0, bubble->width(), bubble->height()));
        const QRectF shown(0, 0, list->width(), list->height());
        QVERIFY2(shown.contains(box), qPrintable(QStringLiteral("bubble %1,%2 %3×%4 in a list of %5×%6")
                                                     .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                                     .arg(list->width()).arg(list->height())));
        // Its outline's round side keeps its two arcs apart: on a bubble of one line, radii of 20 at
        // both right corners would fold the edge over itself.
        QQuickItem *shape = find("assistantTypingShape");
        QVERIFY(shape);
        const qreal stroke = shape->property("strokeWidth").toReal();
        // The two radii on one side share the height left by the stroke. Two of 20 need 40 plus
        // the stroke width, so a lower bubble must have a smaller bottom radius.
        const qreal right = shape->property("big").toReal() + shape->property("rightBottom").toReal();
        const qreal left = shape->property("big").toReal() + shape->property("leftBottom").toReal();
        QVERIFY2(right <= shape->height() - stroke + 1e-9,
                 qPrintable(QStringLiteral("right corners %1 on a bubble %2 high").arg(right).arg(shape->height())));
        QVERIFY(left <= shape->height() - stroke + 1e-9);
        server->release(Reply{200, "application/json", completion(QStringLiteral("ok"))});
        QTRY_VERIFY(!find("assistantTyping"));
    }

    // The rows sit around the changes of unit. Whole units are counted and the rest dropped: 3599
    // s is 59 min, 86399 s is 23 h. Past a day the label is the message's own time of day, and a
    // time in the future counts as now.
    void timeLabels_data()
    {
        QTest::addColumn<qint64>("elapsedSeconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("59 s") << qint64(59) << "fr" << "Maintenant";
        QTest::newRow("1 min") << qint64(60) << "fr" << "Il y a 1 min";
        QTest::newRow("59 min 59 s") << qint64(3599) << "en" << "59 min ago";
        QTest::newRow("61 min") << qint64(61 * 60) << "fr" << "Il y a 1 h";
        QTest::newRow("23 h 59") << qint64(86399) << "tr" << "23 saat önce";
        QTest::newRow("25 h") << qint64(25 * 3600) << "fr" << "9:05";
        QTest::newRow("unknown language") << qint64(10) << "de" << "Now";
        QTest::newRow("in the future") << qint64(-30) << "tr" << "Şimdi";
    }
    void timeLabels()
    {
        QFETCH(qint64, elapsedSeconds);
        QFETCH(QString, language);
        QFETCH(QString, label);
        // The seconds show that the clock label drops them: 9:05:30 is shown as 9:05. Both moments
        // are passed in, so this test does not depend on the clock set in init().
        const QDateTime stamp(QDate(2025, 3, 9), QTime(9, 5, 30));
        QCOMPARE(AIAssistantPageState::formatTime(stamp, stamp.addSecs(elapsedSeconds), language), label);
    }

    void anUnknownLanguageGetsEnglishTexts()
    {
        QCOMPARE(AIAssistantTranslations::t("de", "title"), QStringLiteral("AI Assistant"));
        QCOMPARE(AIAssistantTranslations::t("", "placeholder"), QStringLiteral("Ask your question..."));
        // The same count in all three languages reveals a key added to one table and forgotten in
        // another. Adding a text means raising this number.
        for (const QString &language : {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("tr")})
            QCOMPARE(AIAssistantTranslations::table()[language].size(), 10);
    }
};

// The class is defined in this source file, so the code moc generates for its slots has to be
// included after it.
QTEST_MAIN(TestAIAssistantPage)
#include "tst_ai_assistant_page.moc"
