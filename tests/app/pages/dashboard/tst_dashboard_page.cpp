/*
 * Loads the dashboard screen in a test window and checks what a signed-in landlord sees and can do
 * there: figures, late and expired leases, chart, recent activity, navigation, themes and
 * languages. A test usually writes its records first, opens the page, waits for the first load to
 * end, then compares the page's state object with the items drawn in the window. Records written
 * after that reach the page through a new load, so a test has to cause one or wait for one. The
 * clock, the read refusal and the activity interval are set through static or free functions and
 * not through the page, so they have to be in place before the step that depends on them.
 */
#include "app/pages/tenants/tenant_screen_fixture.h"
#include "platform/firebase/read_refusal.h"

#include "app/pages/dashboard/dashboard_page.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "providers/settings_providers.h"
#include "theme/theme_controller.h"
#include "translate/dashboard_translations.h"
#include "support/wait_or_fail.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

namespace {

// Searches below one item and not the whole window, because names such as alertCard or statValue
// repeat from card to card. With no match the list is empty, so a caller that takes first() relies
// on the item being there.
QList<QQuickItem *> itemsNamed(QQuickItem *under, const QString &name)
{
    QList<QQuickItem *> found;
    collectItems(under, name, found);
    return found;
}

// Every text shown on screen (visible items with a non-empty "text").
void collectTexts(QQuickItem *item, QStringList &out)
{
    // isVisible() is the effective visibility: a child of a hidden item is hidden too, so stopping
    // here drops the whole branch without losing a shown text. Opacity and scroll position do not
    // count, so texts scrolled out of view are still collected.
    if (!item || !item->isVisible())
        return;
    // Items with no "text" property give an invalid QVariant, which the type check turns away
    // along with texts that are not strings.
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
        out << text.toString();
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// A lease with a chosen creation time, in seconds since the epoch. Within one test the leases made
// here get different times, so their order by creation never depends on a tie.
Value lease(const char *tenantId, const char *propertyId, qint64 dueDay, qint64 createdAt)
{
    Value c = leaseRecord(tenantId, propertyId, dueDay);
    c["createdAt"] = createdAt;
    return c;
}

} // namespace

// Qt Test creates one object for the run and calls init() and cleanup() around each test function
// and each data row, so a test finds none of the records of the one before it.
class TestDashboardPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;
    // Id of the account that init() creates. put() stamps it on records, and a test that switches
    // the current user needs it to switch back.
    QString m_uid;

    // Writes a record of the signed-in landlord.
    void put(const QString &path, Value fields)
    {
        // The record helpers fill in an owner that is not this test's account, so it is replaced
        // here; a record without an ownerId stays without one. A record that must belong to
        // someone else has to go through f->put directly, as in namesTheListsLackAreReadTogether.
        if (fields.contains("ownerId"))
            fields["ownerId"] = m_uid.toStdString();
        f->put(path, fields);
    }

    // Returns once the first load has left the "loading" view, whatever it ended in: content,
    // error or no user. The sections may still be filling at that point, which is why tests read
    // alerts() or expired() with QTRY macros. The result is null when the screen has no state, so
    // callers check it first.
    DashboardPageState *open()
    {
        QQuickItem *screen = f->openAlone(QStringLiteral("DashboardPage"));
        auto *state = TenantScreenFixture::stateOf<DashboardPageState>(screen);
        if (state)
            WAIT_OR_FAIL([state] { return state->view() != QLatin1String("loading"); }, 8000);
        return state;
    }
    QQuickItem *find(const QString &name) { return f->harness->find(name); }

    // Brings an item of the dashboard's scrolling content into view.
    void scrollTo(QQuickItem *item)
    {
        QQuickItem *scroll = find(QStringLiteral("dashboardScroll"));
        QVERIFY(scroll && item);
        auto *contentItem = scroll->property("contentItem").value<QQuickItem *>();
        // Mapped to the content item and not to the window, the position is the same wherever the
        // view is scrolled at the moment.
        const QPointF at = item->mapToItem(contentItem, QPointF(0, 0));
        const double maxY = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
        // Aims to leave the item 150 pixels below the top edge, within the range the view can
        // scroll. With content 1000 high in a view of 600, maxY is 400: an item at 300 gives 150,
        // one at 900 would give 750 and is held to 400, one at 100 would give -50 and is held to
        // 0.
        scroll->setProperty("contentY", std::clamp(at.y() - 150, 0.0, maxY));
        // Lets the event loop apply the new position before a caller works out where to click.
        QTest::qWait(50);
    }
    // For controls inside the scrolling content, which may be below the visible part. A control
    // already in view is clicked through ViewHarness directly.
    void click(QQuickItem *item)
    {
        scrollTo(item);
        ViewHarness::click(item);
    }
    // Drags the scroll view down from its top, as a pull to refresh.
    void pull()
    {
        QQuickWindow &window = f->harness->window();
        QPoint at(640, 120);
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        // Twenty moves of 20 pixels take the pointer from y = 120 to y = 520, 10 ms apart. The
        // view has to see a press followed by gradual moves to take it for a drag; a single jump
        // would not look like a finger pulling.
        for (int i = 0; i < 20; ++i) {
            at.ry() += 20;
            QTest::mouseMove(&window, at, 10);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at, 10);
    }
    // Text of the figure on the stat card at this position, or an empty string when the card holds
    // no figure. Card 0 follows the number of properties, which makes it the tests' usual sign
    // that a load has read new records.
    QString statValue(int index)
    {
        QQuickItem *card = find(QStringLiteral("statCard_%1").arg(index));
        const auto values = itemsNamed(card, QStringLiteral("statValue"));
        return values.isEmpty() ? QString() : values.first()->property("text").toString();
    }
    // The screens the navigator was asked to open, with their arguments.
    struct Opened {
        QString screen;
        QVariantMap args;
    };
    // Empties the spy after taking the newest call, so the next check waits for its own signal and
    // cannot pass on an old one. With nothing recorded it returns an empty screen name, which
    // matches no expected screen.
    Opened lastOpened(QSignalSpy &spy)
    {
        if (spy.isEmpty())
            return {};
        const QList<QVariant> call = spy.takeLast();
        spy.clear();
        return {call.at(0).toString(), call.at(1).toMap()};
    }
    // Pops without a result, unlike aScreenThatSavedReloadsTheDashboard, which passes true to make
    // the dashboard load again. The depth is read after settling, so that a screen still being
    // opened is counted.
    void backToTheDashboard()
    {
        f->settle();
        while (f->navigator().depth() > 1)
            f->navigator().pop();
        f->settle();
    }

    // Three landlord's leases unpaid this month (due the 5th, seen on the 10th), each with its
    // tenant and property, plus a payment of last month.
    void seedThreeLateLeases()
    {
        // The number ties the records together: for i = 2, tenant t2 lives in property p2 under
        // lease c2, created at 1700000002. Tests build on these ids: writing contracts/c1 again
        // replaces the first lease instead of adding a fourth. No payment is written here; tests
        // that need one add it.
        for (int i = 1; i <= 3; ++i) {
            const QByteArray n = QByteArray::number(i);
            put("tenants/t" + n, tenantRecord(("Tenant " + n).constData(), ("p" + n).constData(), 100 + i));
            put("properties/p" + n, propertyRecord(("Home " + n).constData(), ("Street " + n).constData(), 100 + i));
            put("contracts/c" + n, lease(("t" + n).constData(), ("p" + n).constData(), 5, 1700000000 + i));
        }
    }

private slots:
    void init()
    {
        f = std::make_unique<TenantScreenFixture>();
        // The screens take the landlord from the signed-in account.
        const fb::UserCredential credential = waitForTask(fb::Auth::instanceFor()->createUserWithEmailAndPassword(
            QStringLiteral("landlord@mail.fr"), QStringLiteral("secret12")));
        // Has to be known before the first put(), which copies it into the records.
        m_uid = credential.user->uid;
    }
    // A failed check leaves its test function at once, so anything restored at the end of a test
    // could be skipped. cleanup() still runs then, and stops a refusal or a short activity
    // interval from reaching the next test.
    void cleanup()
    {
        DashboardPageState::setActivityClockInterval(60000);
        fb::setReadRefusal({});
        f.reset();
    }

    void loadingThenContent()
    {
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        // Loaded through the harness and not with open(), which would wait until the loading view
        // checked below has gone.
        QQuickItem *screen = f->harness->load(QStringLiteral("DashboardPage"));
        auto *state = TenantScreenFixture::stateOf<DashboardPageState>(screen);
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("loading"));
        QVERIFY(find(QStringLiteral("dashboardLoading"))->isVisible());
        QVERIFY(!find(QStringLiteral("dashboardTopBar"))->isVisible());
        QTRY_COMPARE(state->view(), QStringLiteral("content"));
        QVERIFY(!find(QStringLiteral("dashboardLoading"))->isVisible());
        QVERIFY(find(QStringLiteral("dashboardContent"))->isVisible());
        QCOMPARE(statValue(0), QStringLiteral("1"));
        // No late payment, no tenant at risk: those sections are absent.
        QVERIFY(!find(QStringLiteral("lateAlert"))->isVisible());
        QVERIFY(!find(QStringLiteral("tenantsAtRiskSection"))->isVisible());
        QVERIFY(!find(QStringLiteral("alertCarousel"))->isVisible());
        // A user without a full name sees the table's example name.
        QCOMPARE(find(QStringLiteral("dashboardUserName"))->property("text").toString(),
                 DashboardTranslations::t(QStringLiteral("fr"), QStringLiteral("userName")));
    }

    // The payments cannot be read: the figures fail.
    static void refusePayments()
    {
        // The handler is asked with the name of the collection being read: an exception makes that
        // read fail, null lets it through. It stays in force until another handler, or an empty
        // one, replaces it.
        fb::setReadRefusal([](const QString &collection) {
            return collection == QLatin1String("payments")
                       ? std::make_exception_ptr(fb::FirebaseException(QStringLiteral("unavailable"), QStringLiteral("down")))
                       : nullptr;
        });
    }

    void errorThenPullThenContent()
    {
        // Set before the page opens, because opening starts the first load.
        refusePayments();
        DashboardPageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("error"));
        QVERIFY(find(QStringLiteral("dashboardError"))->isVisible());
        QVERIFY(!find(QStringLiteral("dashboardContent"))->isVisible());

        fb::setReadRefusal({});
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        // The refusal is lifted and the property written before the pull, so the load it starts
        // can succeed and shows 1 and not an empty count.
        pull();
        QTRY_COMPARE(state->view(), QStringLiteral("content"));
        QCOMPARE(statValue(0), QStringLiteral("1"));
    }

    // While the store does not answer, what is read comes from this device's copy of it: with
    // nothing of the landlord's there, the dashboard shows no figures (not zeros), and once the
    // store answers it fills by itself, with no pull.
    void nothingKeptShowsNoFiguresUntilTheStoreAnswers()
    {
        fb::Firestore *store = fb::Firestore::instance();
        // Cut off before the page opens and before any record is written, so there is nothing of
        // this landlord's to show.
        store->setServiceReachable(false);
        DashboardPageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("error"));
        QVERIFY(find(QStringLiteral("dashboardError"))->isVisible());

        // Written before the store is reachable again, so the read that follows its return finds
        // the property.
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        store->setServiceReachable(true);
        QTRY_COMPARE(state->view(), QStringLiteral("content"));
        QCOMPARE(statValue(0), QStringLiteral("1"));
    }

    // Figures read from the copy are shown as they are, and read again once the store answers.
    void keptFiguresAreReadAgainOnceTheStoreAnswers()
    {
        fb::Firestore *store = fb::Firestore::instance();
        // Written while the store still answers and before the page opens: this is the record the
        // page can show once the store is cut off.
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        store->setServiceReachable(false);
        DashboardPageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("content"));
        QCOMPARE(statValue(0), QStringLiteral("1"));

        // The page shows 1 and the store will answer with 2, so the change of the figure proves a
        // second read. Nothing is pulled or pressed in between.
        put(QStringLiteral("properties/p2"), propertyRecord("Loft", "2 rue Basse"));
        store->setServiceReachable(true);
        QTRY_COMPARE(statValue(0), QStringLiteral("2"));
    }

    // A first load that failed is tried again by itself: the store that did not answer in time may
    // answer a little later.
    void aFailedFirstLoadIsTriedAgain()
    {
        refusePayments();
        DashboardPageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("error"));
        // From here on the test neither pulls nor presses refresh, so only the page's own retry
        // can bring the content.
        fb::setReadRefusal({});
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), QStringLiteral("content"), 5000);
        QCOMPARE(statValue(0), QStringLiteral("1"));
    }

    // The second property is written before the refused refresh, so the store and the screen
    // disagree: the figure must stay at 1 with an error message over it, then become 2 at the next
    // refresh that can read.
    void aFailedRefreshKeepsTheFigures()
    {
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        DashboardPageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("content"));
        QCOMPARE(statValue(0), QStringLiteral("1"));

        put(QStringLiteral("properties/p2"), propertyRecord("Loft", "2 rue Basse"));
        refusePayments();
        QQuickItem *refresh = find(QStringLiteral("refreshButton"));
        // The checks after this click do not wait: the load must be marked as running as soon as
        // the click returns.
        ViewHarness::click(refresh);
        // While the load runs the button shows its spinner and cannot be pressed.
        QVERIFY(state->isRefreshing());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(itemsNamed(refresh, QStringLiteral("refreshSpinner")).first()->isVisible());
        QTRY_VERIFY(!state->isRefreshing());
        QVERIFY(refresh->isEnabled());
        QCOMPARE(state->view(), QStringLiteral("content"));
        QCOMPARE(statValue(0), QStringLiteral("1"));
        QVERIFY(f->messenger().isVisible());
        QCOMPARE(f->messenger().text(), QStringLiteral("Erreur de chargement"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));

        // Once the records read again, a refresh replaces the figures.
        fb::setReadRefusal({});
        ViewHarness::click(refresh);
        QTRY_COMPARE(statValue(0), QStringLiteral("2"));
    }

    // Signs out the account that init() created. The page must end in its own view for this case,
    // neither loading nor showing an error.
    void noSignedInUser()
    {
        waitForTask(fb::Auth::instanceFor()->signOut());
        QQuickItem *screen = f->openAlone(QStringLiteral("DashboardPage"));
        auto *state = TenantScreenFixture::stateOf<DashboardPageState>(screen);
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("noUser"));
        // Leaves time for a late load to change the view; the second check would catch it.
        QTest::qWait(100);
        QCOMPARE(state->view(), QStringLiteral("noUser"));
        QVERIFY(find(QStringLiteral("dashboardNoData"))->isVisible());
        QCOMPARE(find(QStringLiteral("dashboardNoData"))->property("text").toString(),
                 QStringLiteral("Aucune donnée disponible"));
    }

    // Calls alertTick() itself instead of waiting for the timer, and checks the index on both
    // sides: in the state object and on the carousel item.
    void threeAlertsCycleAndOneStaysStill()
    {
        seedThreeLateLeases();
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->alerts().size(), 3);
        QTRY_VERIFY(state->alertTimerActive());
        auto *carousel = find(QStringLiteral("alertCarousel"));
        QVERIFY(carousel->isVisible());
        QCOMPARE(carousel->height(), 232.0);
        // Starting from card 0 of three, the ticks lead to 1, then 2, then wrap round to 0. The
        // build count is taken before each tick, since a move must not add a build.
        for (int expected : {1, 2, 0}) {
            const int builds = state->buildCount();
            state->alertTick();
            QTRY_COMPARE(state->currentAlertIndex(), expected);
            QTRY_COMPARE(carousel->property("currentIndex").toInt(), expected);
            // A move only moves: nothing is read again and the timer keeps running.
            QTest::qWait(600);
            QCOMPARE(state->buildCount(), builds);
            QVERIFY(state->alertTimerActive());
        }

        // A swipe to the last card: the next tick goes back to the first.
        carousel->setProperty("currentIndex", 2);
        // The state has to take the index over from the carousel. Had it stayed at 0, the next
        // tick would lead to 1 and not back to 0.
        QTRY_COMPARE(state->currentAlertIndex(), 2);
        state->alertTick();
        QTRY_COMPARE(state->currentAlertIndex(), 0);

        // Two leases paid: one alert, no timer, no move.
        put(QStringLiteral("payments/m1"), paymentRecord("c1", "t1", QStringLiteral("2025-03")));
        put(QStringLiteral("payments/m2"), paymentRecord("c2", "t2", QStringLiteral("2025-03")));
        // The test relies on this choice to have the alerts read again. c1 and c2 now have their
        // payment for 2025-03, so c3 is the one alert left of three.
        state->selectPeriodChip(QStringLiteral("week"));
        QTRY_COMPARE(state->alerts().size(), 1);
        QVERIFY(!state->alertTimerActive());
        // With one card there is nowhere to go: a tick must leave the index at 0, and the wait
        // gives a wrong move time to show.
        state->alertTick();
        QTest::qWait(600);
        QCOMPARE(state->currentAlertIndex(), 0);
    }

    // A change of language draws the cards again in place: the carousel keeps its page and its cards.
    void aChangeOfLanguageKeepsTheCarouselsPage()
    {
        seedThreeLateLeases();
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->alerts().size(), 3);
        state->alertTick();
        QQuickItem *carousel = find(QStringLiteral("alertCarousel"));
        QTRY_COMPARE(carousel->property("currentIndex").toInt(), 1);
        // The card is recognised by its lease and not by its position, as the order of the child
        // items need not be the order of the pages.
        const QString shown = state->alerts().at(1).contractId;
        // A QPointer turns null when its item is destroyed. That is how the wait below tells a
        // card redrawn in place from one that was thrown away and built again.
        QPointer<QQuickItem> card;
        for (QQuickItem *c : itemsNamed(carousel, QStringLiteral("alertCard")))
            if (c->property("contractId").toString() == shown)
                card = c;
        QVERIFY(card);
        const QString before = card->property("statusText").toString();

        f->harness->container().read(languageProvider).apply(QStringLiteral("en"));
        // Passes once the same card carries another status text; if the card had been replaced,
        // the pointer would be null and the wait would run out.
        QTRY_VERIFY(card && card->property("statusText").toString() != before);
        QCOMPARE(card->property("statusText").toString(), state->alerts().at(1).statusText);
        QCOMPARE(carousel->property("currentIndex").toInt(), 1);
        QCOMPARE(state->currentAlertIndex(), 1);
    }

    void expiredLeasesCycle()
    {
        for (int i = 1; i <= 3; ++i) {
            const QByteArray n = QByteArray::number(i);
            Value c = lease(("t" + n).constData(), ("p" + n).constData(), 5, 1700000000 + i);
            // Covers both ways to be expired: the second lease is marked "ended", the first and
            // third are still "active" with an end date in the past.
            c["status"] = i == 2 ? "ended" : "active";
            c["endDate"] = QDateTime(QDate(2025, 1, i), QTime(12, 0)).toSecsSinceEpoch();
            put("contracts/x" + n, c);
        }
        // An open-ended lease is never expired.
        put(QStringLiteral("contracts/open"), lease("t9", "p9", 5, 1700000100));
        put(QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->expired().size(), 3);
        // The lease of t1 is the oldest of the three, by end date as by creation time, and is
        // expected last. The wait is for the name, which may arrive after the row itself.
        QTRY_COMPARE(state->expired().last().tenantName, QStringLiteral("Ana"));
        // The tenant of the others has no record: the fallback name.
        QCOMPARE(state->expired().first().tenantName, QStringLiteral("Locataire"));
        QVERIFY(state->expiredTimerActive());
        // Same wrap as the alerts: from 0 to 1, to 2, and back to 0.
        for (int expected : {1, 2, 0}) {
            state->expiredTick();
            QTRY_COMPARE(state->currentExpiredIndex(), expected);
        }
    }

    // Each carousel keeps its own cadence: a move of one rebuilds nothing and restarts neither
    // timer.
    void bothCarouselsKeepTheirOwnCadence_data()
    {
        // One row for each carousel that moves; the body then checks that the other one stayed
        // where it was.
        QTest::addColumn<bool>("alertMoves");
        QTest::newRow("the alert carousel moves") << true;
        QTest::newRow("the expired carousel moves") << false;
    }
    void bothCarouselsKeepTheirOwnCadence()
    {
        QFETCH(bool, alertMoves);
        seedThreeLateLeases();
        for (int i = 1; i <= 2; ++i) {
            const QByteArray n = QByteArray::number(i);
            Value c = lease(("t" + n).constData(), ("p" + n).constData(), 5, 1700000010 + i);
            c["endDate"] = QDateTime(QDate(2025, 1, i), QTime(12, 0)).toSecsSinceEpoch();
            put("contracts/x" + n, c);
        }
        DashboardPageState *state = open();
        QVERIFY(state);
        // The expired leases are late too: five alerts.
        QTRY_COMPARE(state->alerts().size(), 5);
        QTRY_COMPARE(state->expired().size(), 2);
        QTRY_VERIFY(state->alertTimerActive() && state->expiredTimerActive());
        QTest::qWait(300);
        const int builds = state->buildCount();
        // The time left on both timers is noted before the move. A timer left alone goes on
        // counting down, while a restarted one jumps back to its full interval.
        const int alertLeft = state->alertTimerRemainingMs();
        const int expiredLeft = state->expiredTimerRemainingMs();
        if (alertMoves) {
            state->alertTick();
            QTRY_COMPARE(state->currentAlertIndex(), 1);
        } else {
            state->expiredTick();
            QTRY_COMPARE(state->currentExpiredIndex(), 1);
        }
        QTest::qWait(100);
        QCOMPARE(state->buildCount(), builds);
        // For a 4 second timer with 3700 ms left before the move, about 3600 ms remain after the
        // 100 ms wait. A restart would show about 3900 ms, which is not below 3700, and fail.
        QVERIFY2(state->alertTimerRemainingMs() < alertLeft, qPrintable(QString::number(state->alertTimerRemainingMs())));
        QVERIFY2(state->expiredTimerRemainingMs() < expiredLeft, qPrintable(QString::number(state->expiredTimerRemainingMs())));
        // The carousel that was not ticked must still be on its first card.
        QCOMPARE(alertMoves ? state->currentExpiredIndex() : state->currentAlertIndex(), 0);
    }

    // A screen the dashboard opened that returns true (a payment saved from a late alert) makes
    // it load again: the alert goes.
    void aScreenThatSavedReloadsTheDashboard()
    {
        put(QStringLiteral("tenants/t1"), tenantRecord("Tenant 1", "p1", 101));
        put(QStringLiteral("properties/p1"), propertyRecord("Home 1", "Street 1", 101));
        put(QStringLiteral("contracts/c1"), lease("t1", "p1", 5, 1700000001));
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->alerts().size(), 1);
        // Opens the form for the month the alert is about; the depth of 2 confirms that it lies on
        // top of the dashboard.
        state->openPaymentForm(QStringLiteral("c1"), QStringLiteral("2025-03"));
        QTRY_COMPARE(f->navigator().depth(), 2);
        f->settle();
        // The test writes the payment itself instead of filling in the form. What tells the
        // dashboard to load again is the true handed to pop() next, so the payment has to be
        // stored before it.
        put(QStringLiteral("payments/m1"), paymentRecord("c1", "t1", QStringLiteral("2025-03")));
        QVERIFY(f->navigator().pop(true));
        QTRY_COMPARE(state->alerts().size(), 0);
    }

    // Names are read for at most 5 seconds per source: what is not read by then falls back.
    void slowNameLookupsFallBack()
    {
        for (int i = 1; i <= 3; ++i) {
            const QByteArray n = QByteArray::number(i);
            Value c = lease(("t" + n).constData(), ("p" + n).constData(), 5, 1700000000 + i);
            c["endDate"] = QDateTime(QDate(2025, 1, i), QTime(12, 0)).toSecsSinceEpoch();
            put("contracts/x" + n, c);
            put("tenants/t" + n, tenantRecord(("Tenant " + n).constData()));
        }
        // Every read of tenants takes six seconds of the clock: the list as much as a tenant by id.
        fb::setReadRefusal([](const QString &collection) -> std::exception_ptr {
            // The refusal handler serves as a hook on reads here: it refuses nothing, but moves
            // the test clock 6 seconds on, past the 5 second limit, without the test really
            // waiting that long.
            if (collection == QLatin1String("tenants"))
                Clock::advanceMs(6000);
            return nullptr;
        });
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->expired().size(), 3);
        // Gives names that come late the time to replace a fallback before the rows are counted.
        QTest::qWait(200);
        int fallbacks = 0;
        for (const DashboardExpiredRow &card : state->expired())
            fallbacks += card.tenantName == QLatin1String("Locataire");
        // All three tenants have a record with a name, so a fallback can come from the time limit
        // and not from a missing tenant. One is enough, as the test does not fix how many names
        // arrive in time.
        QVERIFY2(fallbacks >= 1, qPrintable(QString::number(fallbacks)));
    }

    // Most names come from the landlord's lists; the ids they lack are read together, and one refused
    // among them (another landlord's tenant) leaves the others named.
    void namesTheListsLackAreReadTogether()
    {
        for (int i = 1; i <= 2; ++i) {
            const QByteArray n = QByteArray::number(i);
            Value c = lease(("t" + n).constData(), ("p" + n).constData(), 5, 1700000000 + i);
            c["endDate"] = QDateTime(QDate(2025, 1, i), QTime(12, 0)).toSecsSinceEpoch();
            put("contracts/x" + n, c);
        }
        // Without a creation time, the newest-first list leaves this tenant out.
        Value unlisted = tenantRecord("Ana");
        // The tenant can then still be read by id, which is the path this test is after.
        unlisted.erase("createdAt");
        put(QStringLiteral("tenants/t1"), unlisted);
        // The current user becomes owner2 while that landlord's tenant is written. f->put is used
        // because this class's put() would stamp the record with m_uid and make it the signed-in
        // landlord's own.
        f->app()->setCurrentUserId(QStringLiteral("owner2"));
        Value foreign = tenantRecord("Other landlord's");
        foreign["ownerId"] = "owner2";
        f->put(QStringLiteral("tenants/t2"), foreign);
        // Switched back before the page opens, so that its reads are made as the signed-in
        // landlord and the tenant of owner2 is refused.
        f->app()->setCurrentUserId(m_uid);
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->expired().size(), 2);
        QTRY_COMPARE(state->expired().last().tenantName, QStringLiteral("Ana"));
        QCOMPARE(state->expired().first().tenantName, QStringLiteral("Locataire"));
    }

    void chartBarsOnTheFifteenthOfJanuary()
    {
        // The chart shows six months ending with the current one, so this date makes it run from
        // August 2024 to January 2025, across the change of year.
        Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
        Value p1 = paymentRecord("c1", "t1", QStringLiteral("2024-08"));
        p1["amount"] = 100.0;
        put(QStringLiteral("payments/m1"), p1);
        Value p2 = paymentRecord("c1", "t1", QStringLiteral("2025-01"));
        p2["amount"] = 500.0;
        // One hour before the clock's noon, which gives the activity row its "Il y a 1 h".
        p2["paidAt"] = QDateTime(QDate(2025, 1, 15), QTime(11, 0)).toSecsSinceEpoch();
        put(QStringLiteral("payments/m2"), p2);
        DashboardPageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->view(), QStringLiteral("content"));
        QQuickItem *chart = find(QStringLiteral("incomeChart"));
        scrollTo(chart);
        // Heights follow the largest month: 500 is drawn at 150 pixels, so 100 gets 100 / 500 ×
        // 150 = 30. The four months without a payment keep a stub of 2 pixels.
        QList<double> heights;
        for (QQuickItem *bar : itemsNamed(chart, QStringLiteral("chartBar")))
            heights << bar->height();
        QCOMPARE(heights, (QList<double>{30, 2, 2, 2, 2, 150}));
        for (const char *period : {"2024-08", "2024-09", "2024-10", "2024-11", "2024-12", "2025-01"})
            QVERIFY2(itemsNamed(chart, QStringLiteral("chartColumn_") + QLatin1String(period)).size() == 1, period);
        // Amount chips are hidden on months without a payment, so two of the six columns show one.
        // Their sum, 100 + 500, is the total checked after them.
        QStringList chips;
        for (QQuickItem *chip : itemsNamed(chart, QStringLiteral("chartChip")))
            if (chip->isVisible())
                chips << chip->childItems().first()->property("text").toString();
        QCOMPARE(chips, (QStringList{"100 €", "500 €"}));
        QCOMPARE(itemsNamed(find(QStringLiteral("chartTotal")), QStringLiteral("chartStatValue")).first()
                     ->property("text").toString(), QStringLiteral("600 €"));
        // Recent activity: the payment made an hour ago.
        QTRY_VERIFY(find(QStringLiteral("recentActivitySection"))->isVisible());
        QCOMPARE(itemsNamed(find(QStringLiteral("recentActivitySection")), QStringLiteral("activityTime"))
                     .first()->property("text").toString(), QStringLiteral("Il y a 1 h"));
    }

    // The recent activity's ages grow while the dashboard stays open, as the activity page's do.
    void theActivityTimesGrowWithTheClock()
    {
        // The ages are worked out again every 50 ms instead of every minute, so the test sees a
        // change soon after it moves the clock.
        DashboardPageState::setActivityClockInterval(50);
        Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
        Value payment = paymentRecord("c1", "t1", QStringLiteral("2025-01"));
        // 25 minutes before the clock's noon; moving the clock 8 minutes on must give 33.
        payment["paidAt"] = QDateTime(QDate(2025, 1, 15), QTime(11, 35)).toSecsSinceEpoch();
        put(QStringLiteral("payments/m1"), payment);
        DashboardPageState *state = open();
        QVERIFY(state);
        // Looks the row up at every call, so it stays valid if the list is drawn again. While no
        // row exists it returns an empty string and the wait goes on.
        const auto shownTime = [this] {
            const QList<QQuickItem *> times = itemsNamed(find(QStringLiteral("recentActivitySection")), QStringLiteral("activityTime"));
            return times.isEmpty() ? QString() : times.first()->property("text").toString();
        };
        QTRY_COMPARE(shownTime(), QStringLiteral("Il y a 25 min"));
        Clock::advanceMs(8 * 60000);
        QTRY_COMPARE(shownTime(), QStringLiteral("Il y a 33 min"));
    }

    // Keeps copies of the cards and the chart from before the click and compares them by value:
    // choosing a period must change neither.
    void aPeriodChipOnlyMovesTheHighlight()
    {
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        DashboardPageState *state = open();
        QVERIFY(state);
        const QList<DashboardStatCard> cards = state->statCards();
        const dashboard::IncomeChart chart = state->chart();
        ViewHarness::click(find(QStringLiteral("periodChip_year")));
        QCOMPARE(state->selectedPeriodChip(), QStringLiteral("year"));
        QCOMPARE(state->statCards(), cards);
        QVERIFY(state->chart() == chart);
    }

    // Every control opens its screen with its arguments; none is awaited.
    void controlsOpenTheirScreens()
    {
        seedThreeLateLeases();
        // Takes the place of the seeded c1. The lease ends in three days, which gives the expiring
        // section its card, and it is still unpaid for this month, so it stays among the alerts.
        Value ending = lease("t1", "p1", 5, 1600000000);
        ending["endDate"] = Clock::nowSeconds() + 3 * 86400;
        put(QStringLiteral("contracts/c1"), ending);
        // A second late lease of t1 makes them a tenant at risk.
        put(QStringLiteral("properties/p4"), propertyRecord("Home 4", "Street 4"));
        put(QStringLiteral("contracts/c4"), lease("t1", "p4", 5, 1600000002));
        // A payment for the month before: it gives the activity section a row, while c2 stays late
        // for 2025-03. The alerts are thus c1, c2, c3 and c4.
        put(QStringLiteral("payments/m1"), paymentRecord("c2", "t2", QStringLiteral("2025-02")));
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->alerts().size(), 4);
        QTRY_COMPARE(state->expiring().size(), 1);
        QCOMPARE(state->tenantsAtRisk().size(), 1);
        QTRY_VERIFY(!state->activity().isEmpty());
        // Created once the page has loaded, so it records the openings caused by the clicks below.
        QSignalSpy spy(&f->navigator(), &Navigator::opening);

        // Waits for the opening, compares the screen and its arguments, then goes back so the next
        // control can be reached. A failed check in a lambda leaves the lambda and not the test
        // function: the failure is recorded and the remaining controls still run.
        auto opens = [&](const QString &screen, const QVariantMap &args) {
            QTRY_VERIFY2(!spy.isEmpty(), qPrintable(screen));
            const Opened opened = lastOpened(spy);
            QCOMPARE(opened.screen, screen);
            QCOMPARE(opened.args, args);
            backToTheDashboard();
        };
        // The control is looked up in the call itself, so each search takes place after the
        // previous check has come back to the dashboard.
        auto check = [&](QQuickItem *control, const QString &screen, const QVariantMap &args) {
            QVERIFY2(control, qPrintable(screen));
            click(control);
            opens(screen, args);
        };
        check(find(QStringLiteral("bellButton")), QStringLiteral("NotificationsPage"), {});
        // Both tiles open the same screen; the tab, 0 for paid and 1 for unpaid, is all that tells
        // them apart.
        check(find(QStringLiteral("whoPaidTile")), QStringLiteral("PaymentByMonthPage"), {{"initialTab", 0}});
        check(find(QStringLiteral("whoDidNotPayTile")), QStringLiteral("PaymentByMonthPage"), {{"initialTab", 1}});
        check(find(QStringLiteral("quickAction_aiAssistant")), QStringLiteral("AIAssistantPage"), {});
        check(find(QStringLiteral("quickAction_payments")), QStringLiteral("PaymentsPage"), {});
        check(find(QStringLiteral("quickAction_roiCalculator")), QStringLiteral("ROICalculatorPage"), {});
        check(find(QStringLiteral("quickAction_zelvoVault")), QStringLiteral("ZelvoVaultPage"), {});
        check(find(QStringLiteral("lateAlertViewDetails")), QStringLiteral("PaymentsPage"), {});
        check(find(QStringLiteral("expiringCard_c1")), QStringLiteral("ContractDetailPage"), {{"contractId", "c1"}});
        check(find(QStringLiteral("riskCard_t1")), QStringLiteral("TenantSummaryPage"), {{"tenantId", "t1"}});
        check(find(QStringLiteral("seeAllActivity")), QStringLiteral("ActivityPage"), {});
        const QString firstAlert = state->alerts().first().contractId;
        // The carousel moves on by itself every 4 seconds and may draw its cards again: it is held
        // still while its first card is clicked, and the card is looked up again after every wait.
        QObject *moves = find(QStringLiteral("alertCarousel"))->findChild<QObject *>(QStringLiteral("alertCarouselMoves"));
        QVERIFY(moves);
        moves->setProperty("enabled", false);
        // Returns null while the card is not there, which lets the wait below try again instead of
        // using a missing item.
        auto firstCard = [&]() -> QQuickItem * {
            for (QQuickItem *card : itemsNamed(find(QStringLiteral("alertCarousel")), QStringLiteral("alertCard")))
                if (card->property("contractId").toString() == firstAlert)
                    return card;
            return nullptr;
        };
        auto clickOnFirstAlert = [&](const char *control) {
            QQuickItem *carousel = find(QStringLiteral("alertCarousel"));
            scrollTo(carousel);
            carousel->setProperty("currentIndex", 0);
            // Waits until the first card lies within one pixel of the carousel's left edge. During
            // the slide, a click could land on a neighbouring card.
            QTRY_VERIFY(firstCard() && std::abs(firstCard()->mapToItem(carousel, QPointF(0, 0)).x()) < 1);
            const QList<QQuickItem *> found = itemsNamed(firstCard(), QLatin1String(control));
            QVERIFY2(!found.isEmpty(), control);
            // The carousel is already scrolled into view, so the click goes straight to the
            // harness and moves nothing more.
            ViewHarness::click(found.first());
        };
        clickOnFirstAlert("alertPay");
        // The pay button also hands over the month, so that the form opens on the unpaid one; a
        // click on the body of the card needs the lease alone.
        opens(QStringLiteral("AddEditPaymentPage"), {{"contractId", firstAlert}, {"period", "2025-03"}});
        clickOnFirstAlert("alertCardBody");
        opens(QStringLiteral("ContractDetailPage"), {{"contractId", firstAlert}});
        moves->setProperty("enabled", true);
    }

    // Due the 31st in a 30-day month: the alert is about this month, and pay opens this month.
    void payOpensTheMonthTheAlertIsAbout()
    {
        Clock::setNow(QDateTime(QDate(2025, 4, 25), QTime(10, 0)));
        put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        put(QStringLiteral("properties/p1"), propertyRecord("Studio", ""));
        put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 31));
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->alerts().size(), 1);
        // April has 30 days, so a due day of 31 falls on 1 May. The shown date is in May while the
        // rent is April's, so a month taken from that date would open the form on 2025-05 instead
        // of 2025-04.
        QCOMPARE(state->alerts().first().dueDateText, QStringLiteral("01/05/2025"));
        // No address: no address line.
        QVERIFY(!itemsNamed(find(QStringLiteral("alertCarousel")), QStringLiteral("alertAddress")).first()->isVisible());
        QSignalSpy spy(&f->navigator(), &Navigator::opening);
        click(itemsNamed(find(QStringLiteral("alertCarousel")), QStringLiteral("alertPay")).first());
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(1).toMap(), (QVariantMap{{"contractId", "c1"}, {"period", "2025-04"}}));
        backToTheDashboard();
    }

    // In each language and theme, no text of another language shows, and the language follows a change.
    // The sections read their data again when the theme changes, as on a change of language.
    void aChangeOfThemeReadsTheSectionsAgain()
    {
        // Opens on an empty dashboard, so the one expiring lease found at the end can only come
        // from a later read.
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->view(), QStringLiteral("content"));
        f->settle();
        QCOMPARE(state->expiring().size(), 0);
        Value ending = lease("t1", "p1", 5, 1600000000);
        ending["endDate"] = Clock::nowSeconds() + 3 * 86400;
        put(QStringLiteral("contracts/c1"), ending);
        f->settle();
        // The lease is stored but the page has not read it: a write alone does not reach the
        // section.
        QCOMPARE(state->expiring().size(), 0);
        auto *theme = f->harness->theme();
        // Toggled and not set to a fixed value, since setting the theme already in use would
        // change nothing.
        theme->setDark(!theme->dark());
        QTRY_COMPARE(state->expiring().size(), 1);
        QCOMPARE(state->view(), QStringLiteral("content"));
    }

    // Three languages in two themes give six rows, named like "tr dark".
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        for (const char *language : {"fr", "en", "tr"})
            for (bool dark : {false, true})
                QTest::addRow("%s %s", language, dark ? "dark" : "light") << QString(language) << dark;
    }
    // Seeds leases and a payment so that the late, expiring, expired and activity sections all
    // have something to draw, then compares every text on the page with the translation tables.
    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        seedThreeLateLeases();
        Value ending = lease("t1", "p1", 5, 1600000000);
        ending["endDate"] = Clock::nowSeconds() + 3 * 86400;
        put(QStringLiteral("contracts/c1"), ending);
        // Marked "ended", this lease appears among the expired ones but adds no alert, although it
        // has no payment for this month: the count below stays at the three seeded leases.
        Value ended = lease("t2", "p2", 5, 1600000001);
        ended["status"] = "ended";
        ended["endDate"] = Clock::nowSeconds() - 3 * 86400;
        put(QStringLiteral("contracts/x1"), ended);
        put(QStringLiteral("payments/m1"), paymentRecord("x1", "t2", QStringLiteral("2025-02")));
        auto *theme = f->harness->theme();
        theme->setDark(dark);
        DashboardPageState *state = open();
        QVERIFY(state);
        QTRY_VERIFY(state->expiring().size() == 1 && state->expired().size() == 1 && !state->activity().isEmpty());
        QTRY_VERIFY(state->alerts().size() == 3);

        // Applied while the page is open, so the texts already drawn have to change; a page opened
        // in the right language would not show that.
        f->harness->container().read(languageProvider).apply(language);
        QTRY_COMPARE(state->language(), language);
        QTest::qWait(100);

        const TranslationTable &table = DashboardTranslations::table();
        // The texts of the language under test. Some words are spelled alike in two languages, and
        // this set keeps them from being counted as foreign.
        QSet<QString> own;
        for (const QString &text : table[language])
            own.insert(text);
        QSet<QString> foreign;
        for (const QString &other : {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("tr")})
            if (other != language)
                for (const QString &text : table[other])
                    if (!own.contains(text))
                        foreign.insert(text);
        QStringList shown;
        collectTexts(find(QStringLiteral("dashboardPage")), shown);
        // These titles prove that the sections were really drawn. Without them the loops below
        // would also pass on a page that shows nothing.
        QVERIFY(shown.contains(DashboardTranslations::t(language, QStringLiteral("quickActions"))));
        QVERIFY(shown.contains(DashboardTranslations::t(language, QStringLiteral("expiredContracts"))));
        QVERIFY(shown.contains(DashboardTranslations::t(language, QStringLiteral("recentActivity"))));
        for (const QString &text : shown)
            QVERIFY2(!foreign.contains(text), qPrintable(text));
        // Placeholders are all filled.
        for (const QString &text : shown)
            QVERIFY2(!text.contains(QLatin1Char('{')), qPrintable(text));
    }
};

// Provides main() with the application object a window needs and runs the tests of the class. The
// .moc file is included after it because the Q_OBJECT class is defined in a .cpp file and not in a
// header.
QTEST_MAIN(TestDashboardPage)
#include "tst_dashboard_page.moc"
