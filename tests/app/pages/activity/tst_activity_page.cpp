/*
 * Runs the activity feed page in a harness window and checks its cards, texts, timing and
 * navigation. A test usually puts its records in first, pushes the page with open(), waits in
 * settled() until the cards have caught up with the entries, and then reads the page's state or
 * clicks in the window. The fixture is rebuilt around each test, so the tests share no page.
 * Several checks lean on the feed's delay of about 500 ms before a read delivers its list.
 */
#include "app/pages/activity/activity_page.h"
#include "app/pages/pushed_screen.h"
#include "platform/log.h"
#include "providers/settings_providers.h"
#include "translate/activity_translations.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The moment from which the tests count ages. The relative texts expected in cardsOfEachKind hold
// only while the page's clock stands at this moment too.
const QDateTime kNow(QDate(2025, 3, 10), QTime(10, 0));

// Keeps the order of the cards, so comparing the result with a list checks the sorting as well as
// the content.
QStringList keysOf(const std::vector<activity::Card> &cards)
{
    QStringList keys;
    for (const activity::Card &card : cards)
        keys << card.rowKey;
    return keys;
}

// An unknown key gives a default card with empty texts. A check that a field is empty would pass
// on it, so such checks need one on a filled field of the same card beside them.
activity::Card cardOf(ActivityPageState *state, const QString &key)
{
    for (const activity::Card &card : state->cards())
        if (card.rowKey == key)
            return card;
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. init and cleanup surround each row, so every row starts with a new `f`.
class TestActivityPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;

    // The feed lands on top of one screen, so the depth is 2 with it open and 3 once a card has
    // opened another. The navigation tests count on these numbers.
    ActivityPageState *open() { return pushScreen<ActivityPageState>(*f, QStringLiteral("ActivityPage")); }
    // Waits for a delivered list whose cards all have their details.
    static bool settled(ActivityPageState *state)
    {
        // Equal sizes alone would also hold before anything has arrived, with both lists empty, so
        // loading must be over too. After 5 s this returns false, and the caller's QVERIFY ends
        // the test; a QVERIFY in here would only leave the helper.
        return QTest::qWaitFor([state] { return !state->loading() && state->cards().size() == state->entries().size(); },
                               5000);
    }
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function.
    QString textOf(const QString &name) const { return ::textOf(*f->harness, name); }

private slots:
    void initTestCase()
    {
        standInFor(QStringLiteral("PaymentsPage"));
        standInFor(QStringLiteral("ContractsPage"));
    }
    void init() { f = landlordFixture(); }
    void cleanup() { f.reset(); }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("ago");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // The rows sit on both sides of each change of wording. A negative age, a moment still to
        // come, reads as now.
        QTest::newRow("future") << qint64(-3600) << "fr" << "Maintenant";
        QTest::newRow("59 s") << qint64(59) << "en" << "Now";
        QTest::newRow("90 s") << qint64(90) << "fr" << "Il y a 1 min";
        // Ages are cut down, not rounded: 59 min 59 s stays at 59 minutes, and the next row's 23 h
        // 59 at 23 hours.
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << "tr" << "59 dakika önce";
        QTest::newRow("23 h 59") << qint64(23 * 3600 + 59 * 60) << "en" << "23 h ago";
        QTest::newRow("30 h") << qint64(30 * 3600) << "fr" << "Hier";
        QTest::newRow("6 days") << qint64(6 * 86400) << "fr" << "Il y a 6 jours";
        // From seven days on the date itself is shown: 10 March less 7 days is 3 March, written
        // day first even in English.
        QTest::newRow("7 days") << qint64(7 * 86400) << "en" << "03/03/2025";
    }
    void relativeTimes()
    {
        QFETCH(qint64, ago);
        QFETCH(QString, language);
        QFETCH(QString, text);
        // No page is opened here; the formatting function gets both moments directly, so the
        // result does not depend on the page's clock.
        const qint64 now = kNow.toSecsSinceEpoch();
        QCOMPARE(activity::formatTime(now - ago, now, language), text);
    }

    void withoutASignedInUserOnlyNoData()
    {
        // Signing out has to be finished before the page opens, or it would start with a user.
        waitForTask(fb::Auth::instanceFor(f->app())->signOut());
        ActivityPageState *state = open();
        QVERIFY(state);
        QTRY_VERIFY(f->harness->find(QStringLiteral("activitySignedOut"))->isVisible());
        QCOMPARE(textOf(QStringLiteral("activitySignedOut")), QStringLiteral("Aucune donnée disponible"));
        QVERIFY(!f->harness->find(QStringLiteral("appBarTitle"))->isVisible());
        // 700 ms outlasts the delay of about 500 ms after which a signed-in landlord gets a list.
        // Still loading at that point means that none was delivered.
        QTest::qWait(700);
        QVERIFY(state->loading());
    }

    // A landlord without records: the spinner for about 500 ms, then the empty state.
    void theSpinnerThenTheEmptyState()
    {
        f->openAlone(QStringLiteral("TenantsPage"));
        // The page is pushed by hand rather than through open(), so that the clock starts right
        // before the push and the loading state can be looked at straight after it.
        QElapsedTimer shown;
        shown.start();
        // The returned task is held but not awaited, since the test has to go on while the page is
        // still open.
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("ActivityPage"));
        Q_UNUSED(route);
        auto *state = TenantScreenFixture::stateOf<ActivityPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        QVERIFY(state->loading());
        // The limit of 400 ms lies below the 500 ms delay: the spinner must be up before the list
        // can replace it.
        QTRY_VERIFY_WITH_TIMEOUT(f->harness->find(QStringLiteral("activityLoading"))->isVisible(), 400);
        QTRY_VERIFY(state->empty());
        // The 50 ms below the nominal 500 leave room for timer inaccuracy while still catching a
        // page that skips the delay.
        QVERIFY2(shown.elapsed() >= 450, qPrintable(QString::number(shown.elapsed())));
        QVERIFY(f->harness->find(QStringLiteral("activityEmpty"))->isVisible());
        QVERIFY(!f->harness->find(QStringLiteral("activityLoading"))->isVisible());
        QCOMPARE(textOf(QStringLiteral("activityEmptyText")), QStringLiteral("Aucune activité récente"));
    }

    void sixtyPaymentsShowTheFiftyNewest()
    {
        // The payments lie one hour apart, beginning 100 days back, so all 60 are in the past and
        // no two share a time. pay00 is the oldest and pay59 the newest.
        const qint64 base = kNow.toSecsSinceEpoch() - 100 * 86400;
        for (int i = 0; i < 60; ++i) {
            Value payment = paymentRecord("c1", "t1", QStringLiteral("2025-01"));
            payment["paidAt"] = base + i * 3600;
            // The number is padded to two digits, so i = 7 is stored as pay07.
            putOwned(*f, QStringLiteral("payments/pay%1").arg(i, 2, 10, QLatin1Char('0')), payment);
        }
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        const QStringList keys = keysOf(state->cards());
        QCOMPARE(keys.size(), 50);
        QCOMPARE(keys.first(), QStringLiteral("payment/pay59"));
        // Of pay00 to pay59 the fifty newest run from pay59 down to pay10; the ten oldest, pay00
        // to pay09, fall away.
        QCOMPARE(keys.last(), QStringLiteral("payment/pay10"));
        // The strict comparison works because the times are all different; equal times in the
        // records would make it fail.
        for (size_t i = 1; i < state->entries().size(); ++i)
            QVERIFY(state->entries()[i - 1].timestamp > state->entries()[i].timestamp);
    }

    void cardsOfEachKind()
    {
        // The records are 3 days, 2 days, 1 day and 90 s old, put in from oldest to newest, so the
        // expected list is the reverse of the order of insertion.
        const qint64 now = kNow.toSecsSinceEpoch();
        putOwned(*f, QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute", now - 3 * 86400));
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1", now - 2 * 86400));
        Value lease = leaseRecord("t1", "p1", 5);
        lease["createdAt"] = now - 86400;
        putOwned(*f, QStringLiteral("contracts/c1"), lease);
        // An ended lease gets no card, which is why c2 is absent from the keys expected below.
        putOwned(*f, QStringLiteral("contracts/c2"), leaseRecord("t1", "p1", 5, "ended"));
        // The tenant of this payment was deleted.
        Value payment = paymentRecord("c1", "gone", QStringLiteral("2025-03"));
        payment["amount"] = 850.0;
        payment["paidAt"] = now - 90;
        putOwned(*f, QStringLiteral("payments/pay1"), payment);

        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        QCOMPARE(keysOf(state->cards()),
                 QStringList({"payment/pay1", "contract/c1", "tenant/t1", "property/p1"}));
        const activity::Card paid = cardOf(state, "payment/pay1");
        QCOMPARE(paid.title, QStringLiteral("Paiement reçu"));
        // A general word takes the place of the deleted tenant's name, while the property's name
        // is still shown.
        QCOMPARE(paid.subtitle, QStringLiteral("Locataire • Studio"));
        QCOMPARE(paid.amount, QStringLiteral("+850 €"));
        // 90 s is one full minute and a half, cut down to 1. The lease below, exactly 86400 s old,
        // already counts as yesterday.
        QCOMPARE(paid.time, QStringLiteral("Il y a 1 min"));
        const activity::Card lease1 = cardOf(state, "contract/c1");
        QCOMPARE(lease1.subtitle, QStringLiteral("Ana • Studio"));
        QCOMPARE(lease1.amount, QString());
        QCOMPARE(lease1.time, QStringLiteral("Hier"));
        QCOMPARE(cardOf(state, "tenant/t1").subtitle, QStringLiteral("Ana"));
        QCOMPARE(cardOf(state, "property/p1").title, QStringLiteral("Bien ajouté"));
        QTRY_VERIFY(f->harness->find(QStringLiteral("activityCard_payment/pay1")));
    }

    // One property whose "createdAt" is not a whole number leaves only itself out.
    void anUnreadableRecordIsLeftOut()
    {
        putOwned(*f, QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        Value bad = propertyRecord("Loft", "2 rue Basse");
        bad["createdAt"] = "hier";
        putOwned(*f, QStringLiteral("properties/p2"), bad);
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        // The capture has to exist before the page opens, because the skipped record is logged
        // while the list loads.
        LogCapture log;
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        QCOMPARE(keysOf(state->cards()).size(), 2);
        QVERIFY(!keysOf(state->cards()).contains(QStringLiteral("property/p2")));
        QVERIFY(log.anyContains(QStringLiteral("ActivityPage: Skipping property \"p2\"")));
    }

    // One payment and one lease that cannot be read leave only themselves out.
    void anUnreadablePaymentOrLeaseIsLeftOut()
    {
        putOwned(*f, QStringLiteral("payments/pay1"), paymentRecord("c1", "t1", QStringLiteral("2025-03")));
        Value badPayment = paymentRecord("c1", "t1", QStringLiteral("2025-02"));
        // Text where a number belongs makes this payment unreadable; the lease further down gets
        // the same treatment in its rent.
        badPayment["amount"] = "beaucoup";
        putOwned(*f, QStringLiteral("payments/pay2"), badPayment);
        putOwned(*f, QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        Value badLease = leaseRecord("t1", "p1", 5);
        badLease["monthlyRent"] = "cher";
        putOwned(*f, QStringLiteral("contracts/c2"), badLease);
        LogCapture log;
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        const QStringList keys = keysOf(state->cards());
        // Both good keys are checked together, and on failure the keys actually found are printed.
        QVERIFY2(keys.contains(QStringLiteral("payment/pay1")) && keys.contains(QStringLiteral("contract/c1")),
                 qPrintable(keys.join(' ')));
        QVERIFY(!keys.contains(QStringLiteral("payment/pay2")) && !keys.contains(QStringLiteral("contract/c2")));
        QVERIFY(log.anyContains(QStringLiteral("pay2")));
        QVERIFY(log.anyContains(QStringLiteral("c2")));
    }

    // A name of another type than text gives the fallback card.
    void aMistypedNameGivesTheFallbackCard()
    {
        Value tenant = tenantRecord("Ana");
        // The entry is still listed and only its details fail. It gets a card all the same, so
        // settled() can see equal sizes and does not time out.
        tenant["fullName"] = 42;
        putOwned(*f, QStringLiteral("tenants/t1"), tenant);
        LogCapture log;
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        const activity::Card card = cardOf(state, "tenant/t1");
        // The title is compared first: it tells the fallback card from the empty one that cardOf
        // gives for a missing key, whose subtitle would also match.
        QCOMPARE(card.title, QStringLiteral("Activité"));
        QCOMPARE(card.subtitle, QString());
        QVERIFY(!log.linesStartingWith(QStringLiteral("❌ ActivityPage: Error getting activity details: ")).isEmpty());
        // Opening a fallback card leads nowhere. After 100 ms the depth is still 2, the feed with
        // the screen below it.
        state->openCard(QStringLiteral("tenant/t1"));
        QTest::qWait(100);
        QCOMPARE(f->navigator().depth(), 2);
    }

    // A chip keeps the previous list until its own first read, 500 ms later; the selected chip restarts too.
    void aChipRestartsTheReads()
    {
        putOwned(*f, QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        QCOMPARE(int(state->cards().size()), 2);

        ViewHarness::click(f->harness->find(QStringLiteral("activityFilter_tenants")));
        QCOMPARE(state->selectedFilter(), QStringLiteral("tenants"));
        // Read straight after the click: the filter has changed already, but both old cards remain
        // until the new read delivers.
        QCOMPARE(int(state->cards().size()), 2);
        QTRY_COMPARE(keysOf(state->cards()), QStringList({"tenant/t1"}));

        // Created only once the tenants' list has arrived, so it counts nothing but the signals
        // that follow the second click.
        QSignalSpy changes(state, &ActivityPageState::feedChanged);
        ViewHarness::click(f->harness->find(QStringLiteral("activityFilter_tenants")));
        // 300 ms falls within the 500 ms delay, so no change may have been signalled yet. The
        // change awaited afterwards shows that a click on the selected chip does read again.
        QTest::qWait(300);
        QCOMPARE(changes.count(), 0);
        QTRY_VERIFY(changes.count() > 0);
        QCOMPARE(state->selectedFilter(), QStringLiteral("tenants"));
    }

    void aKindWithoutRecordsShowsTheEmptyState()
    {
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        ActivityPageState *state = open();
        QVERIFY(state);
        // The click does not wait for the first list. The one tenant is filtered out either way,
        // so the page must end up empty.
        ViewHarness::click(f->harness->find(QStringLiteral("activityFilter_payments")));
        QTRY_VERIFY(state->empty());
    }

    void cardsOpenTheirScreens_data()
    {
        // An empty tenantId means that the row expects no argument to check; only the tenant's
        // card hands its id on to the screen it opens.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("tenantId");
        QTest::newRow("payment") << "payment/pay1" << "PaymentsPage" << "";
        QTest::newRow("contract") << "contract/c1" << "ContractsPage" << "";
        QTest::newRow("property") << "property/p1" << "PropertiesPage" << "";
        QTest::newRow("tenant") << "tenant/t1" << "TenantSummaryPage" << "t1";
    }
    void cardsOpenTheirScreens()
    {
        QFETCH(QString, key);
        QFETCH(QString, screen);
        QFETCH(QString, tenantId);
        putOwned(*f, QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        putOwned(*f, QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        putOwned(*f, QStringLiteral("payments/pay1"), paymentRecord("c1", "t1", QStringLiteral("2025-03")));
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        QQuickItem *card = nullptr;
        // The pointer is assigned anew on each try. An item can exist before it is laid out, and a
        // click needs one with a height.
        QTRY_VERIFY((card = f->harness->find(QStringLiteral("activityCard_") + key)) && card->height() > 0);
        ViewHarness::click(card);
        QTRY_COMPARE(f->navigator().depth(), 3);
        QQuickItem *pushed = f->navigator().currentScreen();
        QCOMPARE(pushedName(pushed), screen);
        if (!tenantId.isEmpty())
            QCOMPARE(pushed->property("tenantId").toString(), tenantId);
    }

    // The lists a card opens as routes of their own show a bar with a back control, and leave
    // by it, by Escape and by the mouse's back button, back to the feed.
    void pushedListsLeadBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("way");
        // Two cards times three ways back give six rows, named for example "property/p1 escape".
        for (const auto &[key, bar] : {std::pair{"property/p1", "pushedPropertiesBar"}, std::pair{"contract/c1", "pushedContractsBar"}})
            for (const char *way : {"back control", "escape", "mouse back button"})
                QTest::newRow((QByteArray(key) + " " + way).constData()) << key << bar << way;
    }
    void pushedListsLeadBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, bar);
        QFETCH(QString, way);
        putOwned(*f, QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        putOwned(*f, QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        // Kept to compare at the end: going back must show this very item, not a newly built feed.
        QQuickItem *feed = f->navigator().currentScreen();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = f->harness->find(QStringLiteral("activityCard_") + key)) && card->height() > 0);
        ViewHarness::click(card);
        QTRY_COMPARE(f->navigator().depth(), 3);
        // The slide has to be over before the back control is clicked, or the click could miss a
        // bar that is still moving.
        f->settle();
        QQuickItem *pushed = f->navigator().currentScreen();
        // The search stays under the pushed screen because the tab instances have bars of the same
        // names, as tabsShowNoBackBar shows; exactly one bar must be found here.
        QList<QQuickItem *> bars;
        collectItems(pushed, bar, bars);
        QCOMPARE(bars.size(), 1);
        QVERIFY(bars.first()->isVisible());
        QList<QQuickItem *> backs;
        collectItems(bars.first(), QStringLiteral("appBarBack"), backs);
        QCOMPARE(backs.size(), 1);
        QVERIFY(backs.first()->isVisible());

        if (way == QLatin1String("back control"))
            ViewHarness::click(backs.first());
        else if (way == QLatin1String("escape"))
            QTest::keyClick(&f->harness->window(), Qt::Key_Escape);
        else
            QTest::mouseClick(&f->harness->window(), Qt::BackButton, {}, QPoint(300, 300));
        QTRY_COMPARE(f->navigator().depth(), 2);
        QCOMPARE(f->navigator().currentScreen(), feed);
    }

    // The tab instances keep their own look: no bar.
    void tabsShowNoBackBar()
    {
        f->openAlone(QStringLiteral("HomePage"));
        f->settle();
        for (const char *bar : {"pushedPropertiesBar", "pushedContractsBar"}) {
            QQuickItem *item = nullptr;
            // The bar has to exist and be hidden. Waiting for the item first keeps a misspelt or
            // missing name from passing as "no bar".
            QTRY_VERIFY(item = f->harness->find(QLatin1String(bar)));
            QVERIFY(!item->property("visible").toBool());
        }
    }

    void everyTextFollowsTheLanguage_data() { addLanguageRows(); }
    void everyTextFollowsTheLanguage()
    {
        QFETCH(QString, language);
        putOwned(*f, QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        ActivityPageState *state = open();
        QVERIFY(state);
        QVERIFY(settled(state));
        // The language changes while the page is open and filled, so the texts must follow in
        // place, without the page being opened again.
        waitForTask(f->harness->container().read(languageProvider).setLanguage(language));
        // Expected texts come from the translation table itself, so a reworded translation does
        // not break the test, while a text that fails to follow the language does.
        const auto t = [&language](const char *key) { return ActivityTranslations::t(language, key); };
        QTRY_COMPARE(textOf(QStringLiteral("appBarTitle")), t("title"));
        QCOMPARE(chipLabel(*f->harness, QStringLiteral("activityFilter_properties")),
                 t("filterProperties"));
        QTRY_COMPARE(textOf(QStringLiteral("activityCardTitle")), t("tenantAdded"));
        // The card's date, as dd/MM/yyyy, is the same in every language.
        QCOMPARE(textOf(QStringLiteral("activityCardTime")), QStringLiteral("14/11/2023"));
        ViewHarness::click(f->harness->find(QStringLiteral("activityFilter_payments")));
        QTRY_VERIFY(state->empty());
        QCOMPARE(textOf(QStringLiteral("activityEmptyText")), t("noActivities"));
    }
};

// Supplies main() with an application object and runs the slots. The moc include after it is
// needed because a class with Q_OBJECT is declared in this source file instead of a header.
QTEST_MAIN(TestActivityPage)
#include "tst_activity_page.moc"
