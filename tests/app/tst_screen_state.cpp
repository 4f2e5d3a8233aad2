#include "app/shell/screen_state.h"
#include "providers/settings_providers.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <coroutine>
#include <stdexcept>

namespace {

// An awaitable that completes when the test opens it, as a late reply does.
struct Gate {
    std::coroutine_handle<> waiting;
    int value = 0;
    bool opened = false;

    void open(int v)
    {
        value = v;
        opened = true;
        if (auto h = std::exchange(waiting, {}))
            h.resume();
    }

    struct Wait {
        Gate &gate;
        bool await_ready() const { return gate.opened; }
        void await_suspend(std::coroutine_handle<> h) { gate.waiting = h; }
        int await_resume() const { return gate.value; }
    };
    Wait wait() { return Wait{*this}; }
};

QCoro::Task<int> reply(Gate &gate, bool fails)
{
    const int value = co_await gate.wait();
    if (fails)
        throw std::runtime_error("refused");
    co_return value;
}

// What a step got to do; written outside the state, which may be gone when it is read.
struct Trace {
    int result = -1;
    QString failure;
    bool after = false;
};

} // namespace

class ProbeState : public ScreenState {
    Q_OBJECT
public:
    using ScreenState::ScreenState;

    QCoro::Task<> readOnce(Gate &gate, bool fails, std::shared_ptr<int> token, Trace *trace)
    {
        const ScreenGuard whileOpen = guard();
        try {
            trace->result = co_await whileOpen(reply(gate, fails));
        } catch (const std::exception &e) {
            trace->failure = QString::fromUtf8(e.what());
        }
        trace->after = true;
    }

    QCoro::Task<int> inner(Gate &gate, std::shared_ptr<int> token, Trace *trace)
    {
        const ScreenGuard whileOpen = guard();
        const int value = co_await whileOpen(gate.wait());
        trace->result = value;
        co_return value * 2;
    }

    QCoro::Task<> outer(Gate &gate, std::shared_ptr<int> token, Trace *innerTrace, Trace *outerTrace)
    {
        const ScreenGuard whileOpen = guard();
        outerTrace->result = co_await whileOpen(inner(gate, token, innerTrace));
        outerTrace->after = true;
    }

    // A save: the write is awaited unguarded so that it is carried out when the screen closes
    // meanwhile; what follows it asks the guard (or awaits through it) before touching the screen.
    QCoro::Task<> save(Gate &write, Gate &reread, bool asks, std::shared_ptr<int> token, Trace *trace)
    {
        const ScreenGuard whileOpen = guard();
        trace->result = co_await write.wait();
        if (asks && !whileOpen.isOpen())
            co_return;
        const int again = co_await whileOpen(reread.wait());
        m_saved = again;
        trace->after = true;
    }

    int saved() const { return m_saved; }
    void useTable(const QString &name) { setTextTable(name); }

private:
    int m_saved = -1;
};

class TestScreenState : public QObject {
    Q_OBJECT

private slots:
    void aStepGoesOnWhileTheScreenIsOpen_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("alreadyOpen");
        QTest::newRow("late result") << false << false;
        QTest::newRow("ready result") << false << true;
        QTest::newRow("late failure") << true << false;
    }
    void aStepGoesOnWhileTheScreenIsOpen()
    {
        QFETCH(bool, fails);
        QFETCH(bool, alreadyOpen);
        ProbeState state;
        Gate gate;
        if (alreadyOpen)
            gate.open(7);
        Trace trace;
        state.readOnce(gate, fails, std::make_shared<int>(0), &trace);
        if (!alreadyOpen) {
            QVERIFY(!trace.after);
            gate.open(7);
        }
        QVERIFY(trace.after);
        QCOMPARE(trace.result, fails ? -1 : 7);
        QCOMPARE(trace.failure, fails ? QStringLiteral("refused") : QString());
    }

    // The screen closes while the reply is on its way: nothing after the wait runs, not even the
    // failure handling, and the step's frame is freed when the reply arrives.
    void aStepIsDroppedWhenTheScreenClosedDuringTheWait_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("result") << false;
        QTest::newRow("failure") << true;
    }
    void aStepIsDroppedWhenTheScreenClosedDuringTheWait()
    {
        QFETCH(bool, fails);
        auto state = std::make_unique<ProbeState>();
        Gate gate;
        Trace trace;
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> frame = token;
        state->readOnce(gate, fails, std::move(token), &trace);
        state.reset();
        QVERIFY(!frame.expired());
        gate.open(7);
        QVERIFY(!trace.after);
        QCOMPARE(trace.result, -1);
        QVERIFY(trace.failure.isEmpty());
        QVERIFY(frame.expired());
    }

    void aStepAwaitedByAnotherOneIsDroppedWithIt()
    {
        auto state = std::make_unique<ProbeState>();
        Gate gate;
        Trace innerTrace;
        Trace outerTrace;
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> frame = token;
        state->outer(gate, std::move(token), &innerTrace, &outerTrace);
        state.reset();
        gate.open(3);
        QCOMPARE(innerTrace.result, -1);
        QCOMPARE(outerTrace.result, -1);
        QVERIFY(!outerTrace.after);
        QVERIFY(frame.expired());
    }

    // The screen is freed while a save's write is on its way: the write's end is still seen, and
    // nothing after it reads the freed state, whether the next wait is pending or already done.
    void aSaveOutlivesItsScreenWithoutTouchingIt_data()
    {
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("rereadDone");
        QTest::newRow("awaits, pending") << false << false;
        QTest::newRow("awaits, done") << false << true;
        QTest::newRow("asks first") << true << false;
    }
    void aSaveOutlivesItsScreenWithoutTouchingIt()
    {
        QFETCH(bool, asks);
        QFETCH(bool, rereadDone);
        auto state = std::make_unique<ProbeState>();
        Gate write;
        Gate reread;
        if (rereadDone)
            reread.open(2);
        Trace trace;
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> frame = token;
        state->save(write, reread, asks, std::move(token), &trace);
        state.reset();
        write.open(5);
        QCOMPARE(trace.result, 5);
        if (!rereadDone)
            reread.open(2);
        QVERIFY(!trace.after);
        QVERIFY(frame.expired());
    }

    void aSaveWhileTheScreenStaysOpenGoesToItsEnd()
    {
        ProbeState state;
        Gate write;
        Gate reread;
        Trace trace;
        state.save(write, reread, true, std::make_shared<int>(0), &trace);
        write.open(5);
        QVERIFY(!trace.after);
        reread.open(2);
        QVERIFY(trace.after);
        QCOMPARE(trace.result, 5);
        QCOMPARE(state.saved(), 2);
    }

    void aStepAwaitedByAnotherOneGivesItsResult()
    {
        ProbeState state;
        Gate gate;
        Trace innerTrace;
        Trace outerTrace;
        state.outer(gate, std::make_shared<int>(0), &innerTrace, &outerTrace);
        gate.open(3);
        QCOMPARE(innerTrace.result, 3);
        QCOMPARE(outerTrace.result, 6);
        QVERIFY(outerTrace.after);
    }

    // The view's first bindings ran before the container was known: they are told once.
    void aCompletedStateSignalsItsSettingsOnce()
    {
        qmlRegisterType<ProbeState>("ScreenStateProbe", 1, 0, "ProbeState");
        SessionFixture session;
        ViewHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import ScreenStateProbe\nProbeState {}", QUrl());
        QObject *object = component.beginCreate(harness.engine().rootContext());
        QVERIFY2(object, qPrintable(component.errorString()));
        std::unique_ptr<QObject> owner(object);
        QSignalSpy language(object, SIGNAL(languageChanged()));
        QSignalSpy currency(object, SIGNAL(currencyChanged()));
        // Told only once the container is known.
        QSignalSpy user(object, SIGNAL(userChanged()));
        component.completeCreate();
        QCOMPARE(language.count(), 1);
        QCOMPARE(currency.count(), 1);
        QCOMPARE(user.count(), 1);
    }

    // A step's texts are a copy taken at its start: they stay in that language when the window's
    // changes, and still read once the screen is gone.
    void aStepsTextsKeepTheirLanguageAndOutliveTheScreen()
    {
        qmlRegisterType<ProbeState>("ScreenStateProbe", 1, 0, "ProbeState");
        SessionFixture session;
        ViewHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import ScreenStateProbe\nProbeState {}", QUrl());
        std::unique_ptr<QObject> owner(component.create(harness.engine().rootContext()));
        QVERIFY2(owner, qPrintable(component.errorString()));
        auto *state = qobject_cast<ProbeState *>(owner.get());
        state->useTable(QStringLiteral("TenantsTranslations"));
        QCOMPARE(state->language(), QStringLiteral("fr"));
        const ScreenTexts say = state->texts();
        waitForTask(state->container()->read(languageProvider).setLanguage(QStringLiteral("en")));
        QCOMPARE(state->t(QStringLiteral("title")), QStringLiteral("Tenants"));
        QCOMPARE(say(QStringLiteral("title")), QStringLiteral("Locataires"));
        owner.reset();
        QCOMPARE(say.language(), QStringLiteral("fr"));
        QCOMPARE(say(QStringLiteral("addTenant")), QStringLiteral("Ajouter un locataire"));
        // Without a table a key reads as itself, so that a missing text shows.
        QCOMPARE(ScreenTexts(QString(), QStringLiteral("en"))(QStringLiteral("title")), QStringLiteral("title"));
    }
};

QTEST_MAIN(TestScreenState)
#include "tst_screen_state.moc"
