/*
 * Drives the snack bar queue through its C++ calls and getters, then through the QML host that
 * draws it. Most tests build a messenger of their own, call it and read back text, colour,
 * duration and visibility straight away, since a message shows at once when nothing else is up. A
 * message sent while another is up waits its turn, so the tests close or clear the current one
 * before they look at the next. The host test takes its messenger from the harness's container
 * instead, so that the loaded item and the test work on the same queue.
 */
#include "app/shell/snack_bar_messenger.h"
#include "support/view_harness.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Keeps the top byte as alpha, which the plain QColor(QRgb) constructor ignores; with 0xFF there
// the expected colours are opaque.
QColor argb(QRgb v) { return QColor::fromRgba(v); }
}

class TestSnackBarMessenger : public QObject {
    Q_OBJECT
private slots:
    void kindsGiveTheirColoursAndDurations_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("action");
        QTest::newRow("confirmation after sign-in")
            << QVariantMap{{"text", "ok"}, {"kind", "success"}, {"floating", true}, {"duration", 2000}}
            << argb(0xFF4CAF50) << true << 2000 << "";
        QTest::newRow("sign-in failure with dismiss")
            << QVariantMap{{"text", "ko"}, {"kind", "error"}, {"floating", true}, {"duration", 5000}, {"action", "Fermer"}}
            << argb(0xFFF44336) << true << 5000 << "Fermer";
        // No duration is given: an error falls back to 4000 ms like a plain message, so being an
        // error does not lengthen it.
        QTest::newRow("form error keeps the default")
            << QVariantMap{{"text", "ko"}, {"kind", "error"}, {"floating", true}}
            << argb(0xFFF44336) << true << 4000 << "";
        QTest::newRow("plain fixed") << QVariantMap{{"text", "x"}} << argb(0xFF323232) << false << 4000 << "";
        // A colour given directly replaces the background, with no kind needed.
        QTest::newRow("own colour") << QVariantMap{{"text", "x"}, {"color", QColor(0xFF004AAD)}}
                                    << argb(0xFF004AAD) << false << 4000 << "";
    }
    void kindsGiveTheirColoursAndDurations()
    {
        QFETCH(QVariantMap, options);
        SnackBarMessenger messenger(nullptr);
        messenger.showSnackBar(options);
        QVERIFY(messenger.isVisible());
        QCOMPARE(messenger.text(), options.value("text").toString());
        // QTEST compares with the named column of the current data row, so the type returned must
        // be the column's type.
        QTEST(messenger.background(), "background");
        QTEST(messenger.floating(), "floating");
        QTEST(messenger.durationMs(), "duration");
        QTEST(messenger.actionLabel(), "action");
        QCOMPARE(messenger.textColor(), QColor(Qt::white));
    }

    void cppHelpersMatchTheConventions()
    {
        SnackBarMessenger messenger(nullptr);
        messenger.showSuccess("saved");
        QCOMPARE(messenger.background(), argb(0xFF4CAF50));
        QCOMPARE(messenger.durationMs(), SnackBarMessenger::kDefaultMs);
        QVERIFY(!messenger.floating());
        // Without this the error would wait behind "saved", and the getters below would still
        // describe the success message.
        messenger.hideCurrent();
        messenger.showError("failed", true, SnackBarMessenger::kLongMs, "dismiss");
        QCOMPARE(messenger.background(), argb(0xFFF44336));
        // A literal rather than kLongMs, so that a change of the constant is noticed here.
        QCOMPARE(messenger.durationMs(), 5000);
        QVERIFY(messenger.floating());
        QCOMPARE(messenger.actionLabel(), QStringLiteral("dismiss"));
    }

    void snackBarsShowOneAtATimeInOrder()
    {
        SnackBarMessenger messenger(nullptr);
        messenger.showSuccess("first");
        messenger.showError("second");
        QCOMPARE(messenger.text(), QStringLiteral("first"));
        // The count covers the waiting messages and leaves out the one on show: two sent, one
        // queued.
        QCOMPARE(messenger.queued(), 1);
        messenger.hideCurrent();
        QCOMPARE(messenger.text(), QStringLiteral("second"));
        QCOMPARE(messenger.background(), argb(0xFFF44336));
        messenger.hideCurrent();
        QVERIFY(!messenger.isVisible());
        // Hiding with nothing on show must do no harm: a third call after two messages leaves the
        // bar hidden.
        messenger.hideCurrent();
        QVERIFY(!messenger.isVisible());
    }

    void aSnackBarClosesWhenItsTimeIsUp()
    {
        SnackBarMessenger messenger(nullptr);
        // Both messages get 60 ms to keep the test short. "next" can appear only when the first
        // one's time has closed it, as nothing here calls hideCurrent; the 1000 ms limits leave
        // room for a slow machine.
        messenger.showSnackBar({{"text", "brief"}, {"duration", 60}});
        messenger.showSnackBar({{"text", "next"}, {"duration", 60}});
        QVERIFY(messenger.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(messenger.text(), QStringLiteral("next"), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!messenger.isVisible(), 1000);
    }

    void theActionClosesTheSnackBar()
    {
        SnackBarMessenger messenger(nullptr);
        QSignalSpy triggered(&messenger, &SnackBarMessenger::actionTriggered);
        messenger.showPlain("no action");
        // Without an action label there is nothing to trigger: no signal goes out and the message
        // stays up.
        messenger.triggerAction();
        QCOMPARE(triggered.count(), 0);
        QVERIFY(messenger.isVisible());
        // Takes away the message without an action; otherwise the error would be queued behind it
        // and triggerAction would again find no label.
        messenger.clearAll();
        messenger.showError("ko", true, SnackBarMessenger::kLongMs, "dismiss");
        messenger.triggerAction();
        QCOMPARE(triggered.count(), 1);
        QVERIFY(!messenger.isVisible());
    }

    void hostShowsTheSnackBar_data()
    {
        QTest::addColumn<bool>("floating");
        QTest::newRow("floating") << true;
        QTest::newRow("fixed") << false;
    }
    void hostShowsTheSnackBar()
    {
        QFETCH(bool, floating);
        ViewHarness harness;
        QQuickItem *host = harness.load(QStringLiteral("SnackBarHost"));
        QVERIFY(host);
        // The same messenger that the loaded host listens to, so a message shown here has to
        // appear in the item.
        auto &messenger = harness.container().read(snackBarMessengerProvider);
        QQuickItem *bar = harness.find("snackBar");
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());

        messenger.showError("Mot de passe incorrect", floating, SnackBarMessenger::kLongMs, "Fermer");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->property("color").value<QColor>(), argb(0xFFF44336));
        QCOMPARE(harness.find("snackBarText")->property("text").toString(), QStringLiteral("Mot de passe incorrect"));
        QCOMPARE(bar->property("radius").toDouble(), floating ? 4.0 : 0.0);
        // The positions are relative to the bar's parent, so these gaps are right as long as that
        // parent covers the host.
        const double bottomGap = host->height() - (bar->y() + bar->height());
        const double sideGap = bar->x();
        if (floating) {
            QVERIFY(bottomGap > 0);
            QVERIFY(sideGap > 0);
        } else {
            QCOMPARE(bottomGap, 0.0);
            QCOMPARE(sideGap, 0.0);
            QCOMPARE(bar->width(), host->width());
        }

        QQuickItem *action = harness.find("snackBarAction");
        QVERIFY(action->isVisible());
        // A real click on the item must reach the messenger and come back as a hidden bar, which
        // checks both directions of the link.
        ViewHarness::click(action);
        QVERIFY(!messenger.isVisible());
        QVERIFY(!bar->isVisible());

        // The same bar is used again without a label: the action button of the message before it
        // must not stay visible.
        messenger.showSuccess("Connexion réussie", true, SnackBarMessenger::kShortMs);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->property("color").value<QColor>(), argb(0xFF4CAF50));
        QVERIFY(!harness.find("snackBarAction")->isVisible());
        QCOMPARE(messenger.durationMs(), 2000);
    }
};

QTEST_MAIN(TestSnackBarMessenger)
#include "tst_snack_bar_messenger.moc"
