/*
 * Puts a three-page step form into a window and checks its bars, buttons, page slide and the room
 * it claims from a floating snack bar. Each test sets the frame's properties as a state class
 * would and reads the result from child items found by object name. The frame reports clicks
 * through signals and leaves the step alone, so the tests move currentStep themselves. Harness and
 * frame are built anew before each test and data row, so nothing set in one carries over to the
 * next.
 */
#include "app/shell/snack_bar_messenger.h"
#include "support/view_harness.h"
#include "theme/theme_controller.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {
// The three Items become the pages, which is where the expected step count of 3 comes from; their
// object names let a test find them.
const char *kFrame = "import QtQuick\nimport Zelvo512\n"
                     "StepFormFrame { previousText: \"previous\"; nextText: \"next\"; finishText: \"finish\"\n"
                     "  Item { objectName: \"page0\" } Item { objectName: \"page1\" } Item { objectName: \"page2\" } }\n";

QColor argb(QRgb v) { return QColor::fromRgba(v); }
} // namespace

class TestStepFormFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> harness;
    // Declared after the harness so that it is destroyed before it: the frame was created by the
    // harness's engine.
    std::unique_ptr<QQuickItem> frame;

    QQuickItem *find(const char *name) { return harness->find(QString::fromLatin1(name)); }
    // Colours in the order findAll gives the bars; the comparisons rely on that being step order.
    // Comparing whole lists also checks the number of bars.
    QList<QColor> barColours()
    {
        QList<QColor> out;
        for (QQuickItem *bar : harness->findAll("stepBar"))
            out << bar->property("color").value<QColor>();
        return out;
    }

private slots:
    void init()
    {
        harness = std::make_unique<ViewHarness>();
        QQmlComponent component(&harness->engine());
        component.setData(kFrame, QUrl());
        frame.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(frame, qPrintable(component.errorString()));
        // The visual parent puts the frame on the window so it can be laid out and clicked; it
        // does not take ownership, which stays with the unique_ptr.
        frame->setParentItem(harness->window().contentItem());
        frame->setSize(harness->window().size());
    }
    void cleanup()
    {
        // The frame has to go while the engine that made it is still there.
        frame.reset();
        harness.reset();
    }

    void barsMarkTheStepsUpToTheCurrentOne_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("faded");
        // An alpha of 51 out of 255 is one fifth opacity: the light theme fades a blue, the dark
        // one fades white.
        QTest::newRow("light") << false << QColor(0x00, 0x4A, 0xAD, 51);
        QTest::newRow("dark") << true << QColor(255, 255, 255, 51);
    }
    void barsMarkTheStepsUpToTheCurrentOne()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, faded);
        auto *theme = harness->theme();
        // The frame exists already, so its colours must follow the theme through bindings.
        theme->setDark(dark);
        QCOMPARE(frame->property("stepCount").toInt(), 3);
        const QColor amber = argb(0xFFFBB040);
        QCOMPARE(barColours(), (QList<QColor>{amber, faded, faded}));
        // Steps count from 0 and the current one is marked too: step 1 gives two amber bars and
        // one faded.
        frame->setProperty("currentStep", 1);
        QCOMPARE(barColours(), (QList<QColor>{amber, amber, faded}));
        frame->setProperty("currentStep", 2);
        QCOMPARE(barColours(), (QList<QColor>{amber, amber, amber}));
        for (QQuickItem *bar : harness->findAll("stepBar"))
            QTRY_VERIFY(bar->width() > 0 && bar->height() == 4);
    }

    void buttonsFollowTheStep()
    {
        // The frame is a QML type whose signals have no C++ declaration, hence the string form of
        // SIGNAL.
        QSignalSpy next(frame.get(), SIGNAL(nextClicked()));
        QSignalSpy previous(frame.get(), SIGNAL(previousClicked()));
        QVERIFY(!find("stepPrevious")->isVisible());
        QCOMPARE(find("stepNext")->property("text").toString(), QStringLiteral("next"));
        // With the previous button hidden, the next button fills the whole row.
        QCOMPARE(find("stepNext")->width(), find("stepPrevious")->parentItem()->width());
        ViewHarness::click(find("stepNext"));
        QCOMPARE(next.count(), 1);
        // The frame only reports; the state class moves the step.
        QCOMPARE(frame->property("currentStep").toInt(), 0);

        frame->setProperty("currentStep", 2);
        QVERIFY(find("stepPrevious")->isVisible());
        QCOMPARE(find("stepNext")->property("text").toString(), QStringLiteral("finish"));
        // Side by side, the next button is twice as wide as the previous one; less than a pixel of
        // difference is allowed for rounding, so 200.5 against 100 passes.
        QVERIFY(qAbs(find("stepNext")->width() - 2 * find("stepPrevious")->width()) < 1.0);
        ViewHarness::click(find("stepPrevious"));
        QCOMPARE(previous.count(), 1);
    }

    void savingDisablesTheMainButtonWithAProgressCircle()
    {
        // The last step shows both buttons, so the state of each can be checked.
        frame->setProperty("currentStep", 2);
        QVERIFY(!find("buttonBusy")->isVisible());
        frame->setProperty("saving", true);
        QVERIFY(!find("stepNext")->isEnabled());
        QVERIFY(find("buttonBusy")->isVisible());
        QSignalSpy next(frame.get(), SIGNAL(nextClicked()));
        // A second click during a save must not report another step, or the form could be
        // submitted twice.
        ViewHarness::click(find("stepNext"));
        QCOMPARE(next.count(), 0);
        // The previous button has its own switch, which is set here separately from saving.
        frame->setProperty("previousEnabled", false);
        QVERIFY(!find("stepPrevious")->isEnabled());
        frame->setProperty("saving", false);
        QVERIFY(find("stepNext")->isEnabled());
        QVERIFY(!find("buttonBusy")->isVisible());
    }

    void pagesSlideToTheCurrentStep()
    {
        QSignalSpy finished(frame.get(), SIGNAL(moveFinished(int)));
        const double pageWidth = find("page0")->width();
        QCOMPARE(pageWidth, frame->width());
        // Pages lie side by side, the second starting one page width to the right; the wait lets
        // the layout settle.
        QTRY_COMPARE(find("page1")->x(), pageWidth);
        frame->setProperty("currentStep", 1);
        // The move is animated, not a jump.
        QCOMPARE(frame->property("pageX").toDouble(), 0.0);
        // The signal comes once, at the end of the slide, and carries the step reached.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 1500);
        QCOMPARE(finished.last().first().toInt(), 1);
        // The strip moves left by one width per step: at step 1 with pages 400 wide, pageX ends at
        // -400.
        QCOMPARE(frame->property("pageX").toDouble(), -pageWidth);
    }

    // A floating snack bar (a failed step check) floats above the buttons, not over them; once the
    // frame is gone it sits at the bottom again.
    void aFloatingSnackBarLeavesTheButtonsFree()
    {
        QQmlComponent component(&harness->engine());
        component.setData("import QtQuick\nimport Zelvo512\nSnackBarHost {}\n", QUrl());
        std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(host, qPrintable(component.errorString()));
        host->setParentItem(harness->window().contentItem());
        host->setSize(harness->window().size());
        // Host and frame share the window and the harness's container, so the host learns of the
        // buttons without the test passing anything between them.
        SnackBarMessenger &messenger = harness->container().read(snackBarMessengerProvider);
        messenger.showError(QStringLiteral("Veuillez entrer un nom"), true);
        QQuickItem *bar = find("snackBar");
        QTRY_VERIFY(bar->isVisible());
        // Bar and buttons have different parents, so they are compared in scene coordinates, where
        // y grows downwards.
        const auto bottomOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); };
        const qreal buttonsTop = find("stepNext")->mapToScene(QPointF(0, 0)).y();
        // Above the buttons means a smaller y: a bar ending at 540 is clear of buttons starting at
        // 550. The wait allows for the bar still moving into place.
        QTRY_VERIFY2(bottomOf(bar) <= buttonsTop, qPrintable(QStringLiteral("%1 > %2").arg(bottomOf(bar)).arg(buttonsTop)));
        // Removing the frame must give the room back while the same message is up: in a window 600
        // high the bar's bottom returns to 590.
        frame.reset();
        QTRY_COMPARE(bottomOf(bar), harness->window().height() - 10.0);
    }
};

QTEST_MAIN(TestStepFormFrame)
#include "tst_step_form_frame.moc"
