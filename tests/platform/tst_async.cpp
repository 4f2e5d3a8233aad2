/*
 * Pins down how values travel on the event loop: streams and their subscriptions, waiting for a
 * first value, calls put off to the next turn, and the clock that tests can set. A value added to
 * a controller is queued and reaches its listeners only when the loop runs, so the tests add first
 * and then let QTRY_COMPARE, qWait or waitForTask turn the loop. A Subscription owns its
 * listening: cancelling or destroying it ends delivery. The clock is shared by the whole process,
 * so the test that sets it also puts it back.
 */
#include "platform/async/clock.h"
#include "platform/async/event_loop.h"
#include "platform/async/first_value.h"
#include "platform/async/stream.h"
#include "platform/async/wait.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {

// A value that counts its copies.
struct Counted {
    // One counter for all objects, so a test must set it to zero before it starts to count.
    static inline int copies = 0;
    QString text;
    explicit Counted(QString t) : text(std::move(t)) {}
    Counted(const Counted &other) : text(other.text) { ++copies; }
    // Moves are left out of the count on purpose: handing a value on by moving is what the stream
    // is expected to do.
    Counted(Counted &&) noexcept = default;
    Counted &operator=(const Counted &other)
    {
        text = other.text;
        ++copies;
        return *this;
    }
    Counted &operator=(Counted &&) noexcept = default;
};

} // namespace

class TestAsync : public QObject {
    Q_OBJECT
private slots:
    void controllerDeliversInOrderOnTheLoop()
    {
        StreamController<int> controller;
        QList<int> seen;
        Subscription sub = controller.stream().listen([&](const int &v) { seen.append(v); });
        controller.add(1);
        controller.add(2);
        controller.add(3);
        QVERIFY(seen.isEmpty()); // never inside the adding call
        QTRY_COMPARE(seen, (QList<int>{1, 2, 3}));
    }

    // The value 1 is already queued when the subscription is cancelled, so delivery has to look
    // again whether the listener still wants it.
    void cancellationStopsDeliveryEvenOfQueuedValues()
    {
        StreamController<int> controller;
        QList<int> seen;
        Subscription sub = controller.stream().listen([&](const int &v) { seen.append(v); });
        controller.add(1);
        sub.cancel();
        controller.add(2);
        // Nothing is expected to happen, so there is no condition to wait for; the loop simply
        // gets time to deliver a value wrongly.
        QTest::qWait(20);
        QVERIFY(seen.isEmpty());
        QVERIFY(!sub.active());
        QVERIFY(!controller.hasListeners());
    }

    // Leaving the inner block destroys the subscription, which must do the same as cancel().
    // Adding to a controller without listeners is allowed and reaches nobody.
    void destroyingTheSubscriptionCancels()
    {
        StreamController<int> controller;
        int count = 0;
        {
            Subscription sub = controller.stream().listen([&](const int &) { ++count; });
            QVERIFY(controller.hasListeners());
        }
        controller.add(1);
        QTest::qWait(20);
        QCOMPARE(count, 0);
    }

    // An error takes its place in the same queue as the values: it arrives between a and b, and b
    // still comes after it.
    void errorsDoNotEndTheStream()
    {
        StreamController<QString> controller;
        QStringList events;
        Subscription sub = controller.stream().listen(
            [&](const QString &v) { events.append(v); },
            [&](std::exception_ptr e) { events.append(QStringLiteral("error:") + errorText(e)); });
        controller.add(QStringLiteral("a"));
        controller.addError(std::make_exception_ptr(Exception(QStringLiteral("boom"))));
        controller.add(QStringLiteral("b"));
        QTRY_COMPARE(events, (QStringList{"a", "error:Exception: boom", "b"}));
    }

    void replayLatestGivesTheCurrentValueFirst()
    {
        StreamController<int> state(/*replayLatest=*/true);
        state.add(7);
        QList<int> seen;
        Subscription sub = state.stream().listen([&](const int &v) { seen.append(v); });
        // Added before the loop has delivered anything. The replayed value must be the 7 that was
        // current on listening; reading it only at delivery would show 8 twice.
        state.add(8);
        QTRY_COMPARE(seen, (QList<int>{7, 8}));
    }

    // The function's exception goes to the listener's error handler in the place of the value, and
    // the next value is mapped as usual: 2, -1, 5 become "4", the error, "10".
    void mapTransformsAndTurnsThrowsIntoErrors()
    {
        StreamController<int> controller;
        QStringList events;
        auto mapped = controller.stream().map([](const int &v) {
            if (v < 0)
                throw Exception(QStringLiteral("negative"));
            return QString::number(v * 2);
        });
        Subscription sub = mapped.listen([&](const QString &v) { events.append(v); },
                                         [&](std::exception_ptr e) { events.append(errorText(e)); });
        controller.add(2);
        controller.add(-1);
        controller.add(5);
        QTRY_COMPARE(events, (QStringList{"4", "Exception: negative", "10"}));
    }

    void aMappedValueIsHandedToItsListenerUncopied()
    {
        StreamController<int> controller;
        auto mapped = controller.stream().map([](const int &v) { return Counted(QString::number(v)); });
        QStringList taken;
        Counted::copies = 0;
        // The listener gets an rvalue and moves out of it, so any copy counted was made on the way
        // through the stream.
        Subscription sub = mapped.listenTaking([&](Counted &&v) { taken.append(Counted(std::move(v)).text); });
        controller.add(1);
        controller.add(2);
        QTRY_COMPARE(taken, (QStringList{"1", "2"}));
        // Added by a timer because the controller does not replay: a value sent before firstValue
        // listens would be lost and the wait would time out.
        QTimer::singleShot(10, [&] { controller.add(3); });
        const Counted first = waitForTask(firstValue(mapped, 2000));
        QCOMPARE(first.text, QStringLiteral("3"));
        QCOMPARE(Counted::copies, 0);
    }

    void listenersOfOneValueEachGetTheirOwn()
    {
        // The controller keeps its latest value and gives it to every listener: a taking listener
        // gets a copy it may change, the others see the value unchanged.
        StreamController<QStringList> controller(/*replayLatest=*/true);
        QStringList firstTaken, secondTaken, looked;
        Subscription a = controller.stream().listenTaking([&](QStringList &&v) {
            v.append(QStringLiteral("changed"));
            firstTaken = std::move(v);
        });
        Subscription b = controller.stream().listen([&](const QStringList &v) { looked = v; });
        controller.add({QStringLiteral("x")});
        QTRY_COMPARE(firstTaken, (QStringList{"x", "changed"}));
        QTRY_COMPARE(looked, QStringList{"x"});
        // This listener comes late and gets the kept value by replay. It sees "x" alone, which
        // shows that the first listener's append changed its own copy and not the controller's.
        Subscription c = controller.stream().listenTaking([&](QStringList &&v) { secondTaken = std::move(v); });
        QTRY_COMPARE(secondTaken, QStringList{"x"});
        QCOMPARE(*controller.latest(), QStringList{"x"});
        // A looking listener of a mapped stream sees each mapped value too.
        QStringList mappedSeen;
        Subscription d = controller.stream().map([](const QStringList &v) { return v.join(QLatin1Char('+')); })
                             .listen([&](const QString &v) { mappedSeen.append(v); });
        QTRY_COMPARE(mappedSeen, QStringList{"x"});
    }

    // Both values are added in one go while the task waits: 41 ends it, 42 must not replace it,
    // and the listening is over when the task returns.
    void firstValueTakesTheFirstAndUnsubscribes()
    {
        StreamController<int> controller;
        QTimer::singleShot(10, [&] {
            controller.add(41);
            controller.add(42);
        });
        const int v = waitForTask(firstValue(controller.stream(), 2000));
        QCOMPARE(v, 41);
        QVERIFY(!controller.hasListeners());
    }

    // The stream stays silent, so the 30 ms run out. waitForTask rethrows the task's exception
    // here, and the listener must be gone on this path too.
    void firstValueTimesOut()
    {
        StreamController<int> silent;
        bool timedOut = false;
        try {
            waitForTask(firstValue(silent.stream(), 30));
        } catch (const TimeoutException &) {
            timedOut = true;
        }
        QVERIFY(timedOut);
        QVERIFY(!silent.hasListeners());
    }

    void firstValueRaisesTheFirstError()
    {
        auto failing = Stream<int>::failure(std::make_exception_ptr(Exception(QStringLiteral("denied"))));
        QString text;
        try {
            waitForTask(firstValue(failing, 1000));
        } catch (const std::exception &e) {
            text = errorText(e);
        }
        QCOMPARE(text, QStringLiteral("Exception: denied"));
    }

    void firstValueOfAnEmptyStreamFails()
    {
        // A stream made by hand: the function runs when somebody listens, gets the sink to feed
        // and returns the subscription, whose own function runs on cancelling.
        Stream<int> empty([](Stream<int>::SinkPtr sink) {
            // Posted, so that the end comes after the listening call has returned, as with a
            // controller's values.
            postToLoop([sink] { sink->done(); });
            return Subscription([sink] { sink->cancel(); });
        });
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(firstValue(empty, 1000)));
    }

    void nextTurnLetsWaitingEventsRunFirst()
    {
        QStringList order;
        // The coroutine uses the lambda's captures after it resumes, so the lambda must outlive
        // it: it has a name and waitForTask runs the task to its end.
        auto work = [&]() -> QCoro::Task<> {
            order << QStringLiteral("before");
            postToLoop([&] { order << QStringLiteral("event"); });
            co_await nextTurn();
            order << QStringLiteral("after");
        };
        waitForTask(work());
        QCOMPARE(order, (QStringList{"before", "event", "after"}));
    }

    // Asked for three times in one turn, the call runs once, later; one cancelled meanwhile does not run.
    void nextTurnCallRunsOnceLater()
    {
        QObject context;
        int runs = 0;
        NextTurnCall call(&context, [&] { ++runs; });
        call.request();
        call.request();
        call.request();
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        // Turns the loop once more, so that a second or third run left in the queue would show.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);

        call.request();
        call.cancel();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        // Cancelling drops only the pending run; the object can be asked again afterwards.
        call.request();
        QTRY_COMPARE(runs, 2);
    }

    void clockCanBeSetAndTruncatesSeconds()
    {
        // 999 ms into the second: rounding would give 1'700'000'001, cutting off gives
        // 1'700'000'000. One more millisecond then reaches the next second.
        Clock::setNowMs(1'700'000'000'999);
        QCOMPARE(Clock::nowSeconds(), 1'700'000'000);
        Clock::advanceMs(1);
        QCOMPARE(Clock::nowSeconds(), 1'700'000'001);
        QCOMPARE(Clock::now().toMSecsSinceEpoch(), 1'700'000'001'000);
        // The set time would otherwise stay for whatever runs later in this process.
        Clock::useSystemTime();
        QVERIFY(!Clock::isFixed());
        QVERIFY(qAbs(Clock::nowMs() - QDateTime::currentMSecsSinceEpoch()) < 1000);
    }
};

QTEST_MAIN(TestAsync)
#include "tst_async.moc"
