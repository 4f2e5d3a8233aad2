/*
 * Drives a Navigator through a real QML stack and checks its depth, its current screen and the
 * result each navigation ends with. init() loads a fresh stack whose first route is labelled
 * "first" and fetches the navigator from the harness's container, so the tests start at depth 1. A
 * push or replace hands back a task that stays open until its route leaves. The tests keep that
 * task, make the route leave by pop, key, mouse or a call into the view, and then wait for the
 * task. Depth and label are often read at once, while the views are polled because they come and
 * go later.
 */
#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/event_loop.h"
#include "platform/async/wait.h"
#include "platform/exception.h"
#include "support/view_harness.h"

#include <QTest>

namespace {
// Read from the source tree at run time, so ZELVO_SOURCE_DIR has to be an absolute path for this
// to form a valid file URL.
const QString kScreen = QStringLiteral("file://" ZELVO_SOURCE_DIR "/tests/app/qml/TestScreen.qml");

// A null item gives an empty label, so a comparison fails with a readable mismatch instead of
// crashing.
QString labelOf(QQuickItem *item)
{
    return item ? item->property("label").toString() : QString();
}
// Opens the test screen and keeps what it closes with; its frame holds `held` until it ends.
QCoro::Task<> awaitScreen(Navigator &navigator, QVariantMap args, std::shared_ptr<int> held, std::optional<QVariant> &result)
{
    // Taken by value, so the reference moves into the coroutine frame and is released only when
    // that frame is destroyed. `navigator` and `result` are references and must outlive the wait.
    Q_UNUSED(held);
    // The optional is filled only when the push ends. An optional holding an invalid QVariant
    // therefore means "ended with no result", while an empty one means "still open".
    result = co_await navigator.push(kScreen, args);
}
} // namespace

class TestNavigator : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> harness;
    // Borrowed from the harness's container; it dangles as soon as the harness is gone.
    Navigator *nav = nullptr;

private slots:
    void init()
    {
        harness = std::make_unique<ViewHarness>();
        QQuickItem *stack = harness->load(QStringLiteral("NavigatorStack"),
                                          {{"initialScreen", kScreen}, {"initialArgs", QVariantMap{{"label", "first"}}}});
        QVERIFY(stack);
        nav = &harness->container().read(navigatorProvider);
        // QML code reaches the navigator through this singleton. Were it another object than the
        // container's, views would move a stack that the C++ side does not see.
        QCOMPARE(harness->engine().singletonInstance<Navigator *>(qmlTypeId("Zelvo512", 1, 0, "Navigator")), nav);
        QVERIFY(nav->isAttached());
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("first"));
    }
    void cleanup()
    {
        harness.reset();
        nav = nullptr;
    }

    // `false` and "no result" are separate rows because a caller must be able to tell
    // QVariant(false) from an invalid QVariant.
    void pushCompletesWithTheResultGivenToPop_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::newRow("saved") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("no result") << QVariant();
    }
    void pushCompletesWithTheResultGivenToPop()
    {
        QFETCH(QVariant, result);
        auto task = nav->push(kScreen, {{"label", "second"}});
        // No event loop has run since the push: the route counts as soon as push() returns, before
        // anything awaits the task.
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("second"));
        QTRY_VERIFY(harness->find("testScreen_second"));

        QVERIFY(nav->pop(result));
        QCOMPARE(waitForTask(std::move(task)), result);
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("first"));
        // The depth drops at once, but the view may linger while it leaves, so its absence is
        // polled.
        QTRY_VERIFY(!harness->find("testScreen_second"));
    }

    void aScreenClosesItselfFromItsView()
    {
        auto task = nav->push(kScreen, {{"label", "form"}});
        // The argument is wrapped as a QVariant because an untyped parameter of a QML function has
        // that type; with another type invokeMethod would find no match and return false.
        QVERIFY(QMetaObject::invokeMethod(nav->currentScreen(), "closeWith", Q_ARG(QVariant, QVariant(true))));
        QCOMPARE(waitForTask(std::move(task)), QVariant(true));
    }

    // Escape and the mouse's back button leave a pushed route as its back control does; the
    // first route stays.
    void escapeAndTheBackButtonPopAPushedRoute_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("escape") << false;
        QTest::newRow("mouse back button") << true;
    }
    void escapeAndTheBackButtonPopAPushedRoute()
    {
        QFETCH(bool, mouse);
        QQuickWindow &window = harness->window();
        // Sent to the window and not to an item, so the event has to find its own way to whatever
        // handles going back.
        const auto goBack = [&] {
            if (mouse)
                QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(100, 100));
            else
                QTest::keyClick(&window, Qt::Key_Escape);
        };
        auto task = nav->push(kScreen, {{"label", "second"}});
        QTRY_VERIFY(harness->find("testScreen_second"));
        goBack();
        QCOMPARE(nav->depth(), 1);
        // Going back carries no value, so the waiting caller gets an invalid QVariant.
        QCOMPARE(waitForTask(std::move(task)), QVariant());
        QTRY_VERIFY(!harness->find("testScreen_second"));
        // The same press with only the first route left: it must be swallowed without emptying the
        // stack.
        goBack();
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("first"));
    }

    // A dialog open on a pushed route closes first; the route leaves on the next press.
    void aDialogClosesBeforeItsRoute_data() { escapeAndTheBackButtonPopAPushedRoute_data(); }
    void aDialogClosesBeforeItsRoute()
    {
        QFETCH(bool, mouse);
        QQuickWindow &window = harness->window();
        const auto goBack = [&] {
            if (mouse)
                QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(5, 5));
            else
                QTest::keyClick(&window, Qt::Key_Escape);
        };
        auto task = nav->push(kScreen, {{"label", "second"}});
        QTRY_VERIFY(harness->find("testScreen_second"));
        // Lets the push transition finish, so that the dialog opens on a screen at rest.
        QTRY_VERIFY(!harness->find("navigatorStack")->property("busy").toBool());
        QVERIFY(QMetaObject::invokeMethod(nav->currentScreen(), "openDialog"));
        QObject *dialog = nav->currentScreen()->findChild<QObject *>(QStringLiteral("testDialog_second"));
        QVERIFY(dialog);
        // `opened` turns true only after the enter transition, later than `visible`, so the press
        // meets a dialog that is fully open.
        QTRY_VERIFY(dialog->property("opened").toBool());
        goBack();
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The first press was used up by the dialog: still two routes, and the task is still open.
        QCOMPARE(nav->depth(), 2);
        goBack();
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(waitForTask(std::move(task)), QVariant());
    }

    void viewsFollowTheResultOfWhatTheyOpen()
    {
        // This pointer stays usable while the child is on top, because the route below is kept and
        // not rebuilt.
        QQuickItem *first = nav->currentScreen();
        QVERIFY(QMetaObject::invokeMethod(first, "openChild", Q_ARG(QVariant, QVariant("child"))));
        QTRY_COMPARE(labelOf(nav->currentScreen()), QStringLiteral("child"));
        QVERIFY(QMetaObject::invokeMethod(nav->currentScreen(), "closeWith", Q_ARG(QVariant, QVariant("saved"))));
        // The result comes back to the view that opened the child, which stores it in its own
        // property; that may take some event-loop turns.
        QTRY_COMPARE(first->property("lastResult").toString(), QStringLiteral("saved"));
    }

    void replaceTakesTheTopRoutesPlace()
    {
        auto second = nav->push(kScreen, {{"label", "second"}});
        // The third argument is the result for the route being replaced, not for the new one.
        // `second` ends with "replaced", while `third` stays open until the pop below.
        auto third = nav->replace(kScreen, {{"label", "third"}}, QVariant(QStringLiteral("replaced")));
        QCOMPARE(waitForTask(std::move(second)), QVariant(QStringLiteral("replaced")));
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("third"));
        QVERIFY(nav->pop(true));
        QCOMPARE(waitForTask(std::move(third)), QVariant(true));
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("first"));
    }

    void removeAllAndPushLeavesTheNewScreenAlone()
    {
        auto second = nav->push(kScreen, {{"label", "second"}});
        auto third = nav->push(kScreen, {{"label", "third"}});
        // Three routes become one. The two pushed ones end with no result, and `home` is not
        // awaited because its route never leaves in this test.
        auto home = nav->removeAllAndPush(kScreen, {{"label", "home"}});
        QCOMPARE(waitForTask(std::move(second)), QVariant());
        QCOMPARE(waitForTask(std::move(third)), QVariant());
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(labelOf(nav->currentScreen()), QStringLiteral("home"));
        QTRY_VERIFY(!harness->find("testScreen_first"));
        QVERIFY(harness->find("testScreen_home"));
        // The only route is never popped.
        QVERIFY(!nav->pop(true));
        QCOMPARE(nav->depth(), 1);
    }

    void anUnknownScreenFailsAndLeavesTheStack()
    {
        // Without this flag, a push that did not throw would skip the catch block and the test
        // would pass.
        bool failed = false;
        try {
            waitForTask(nav->push(QStringLiteral("NoSuchScreenAnywhere")));
        } catch (const Exception &e) {
            failed = true;
            QVERIFY(e.toString().contains(QStringLiteral("NoSuchScreenAnywhere")));
        }
        QVERIFY(failed);
        QCOMPARE(nav->depth(), 1);
    }

    // A navigation still open when its navigator or its stack goes ends with no result: the
    // coroutine awaiting it runs to its end, and its frame is freed with what it holds.
    void aNavigationOpenAtTheEndIsFreed_data()
    {
        QTest::addColumn<bool>("navigatorGoes");
        QTest::newRow("the navigator goes") << true;
        QTest::newRow("its stack goes") << false;
    }
    void aNavigationOpenAtTheEndIsFreed()
    {
        QFETCH(bool, navigatorGoes);
        // A navigator apart from the container's, attached to the stack that init() loaded, so
        // that it can be destroyed on its own.
        auto own = std::make_unique<Navigator>(nullptr);
        own->attach(harness->root());
        auto held = std::make_shared<int>(0);
        // The only strong reference is moved into the coroutine below, so this one expires exactly
        // when the frame is freed.
        const std::weak_ptr<int> frameHolds = held;
        std::optional<QVariant> result;
        // The returned task is dropped at once, leaving the suspended coroutine to finish by
        // itself.
        awaitScreen(*own, QVariantMap{{"label", "second"}}, std::move(held), result);
        QCOMPARE(own->depth(), 1);
        if (navigatorGoes)
            own.reset();
        else
            delete harness->root();
        // The waiting coroutine is resumed from queued work, so that work has to run before the
        // checks.
        runQueuedWork();
        QVERIFY(frameHolds.expired());
        // Compared with an optional that holds an invalid QVariant: an empty one would mean the
        // line after co_await never ran.
        QCOMPARE(result, std::optional<QVariant>(QVariant()));
    }

    void aSnackBarOutlivesTheScreenThatShowedIt()
    {
        ViewHarness shell;
        QQmlComponent component(&shell.engine());
        // The snack bar host is a sibling of the stack, not part of a screen, so replacing the
        // screen does not take the bar along.
        component.setData(QStringLiteral("import QtQuick\nimport Zelvo512\nThemedRoot { themeMode: \"dark\"\n"
                                         "  NavigatorStack { anchors.fill: parent; initialScreen: \"%1\"; initialArgs: ({label: \"login\"}) }\n"
                                         "  SnackBarHost { anchors.fill: parent } }\n").arg(kScreen).toUtf8(), QUrl());
        // Declared after the harness and the component, so it is destroyed before the engine it
        // was created in.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        // Sets the visual parent only; the unique_ptr still owns the item.
        root->setParentItem(shell.window().contentItem());
        root->setSize(shell.window().size());
        Navigator &navigator = shell.container().read(navigatorProvider);
        QCOMPARE(labelOf(navigator.currentScreen()), QStringLiteral("login"));

        // Shown while the login screen is still current; the checks below run only once that
        // screen is gone.
        shell.container().read(snackBarMessengerProvider).showSuccess("ok", true, SnackBarMessenger::kShortMs);
        auto home = navigator.replace(kScreen, {{"label", "home"}});
        QTRY_VERIFY(!shell.find("testScreen_login"));
        QVERIFY(shell.find("testScreen_home"));
        QVERIFY(shell.find("snackBar")->isVisible());
        QCOMPARE(shell.find("snackBarText")->property("text").toString(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
