/*
 * Opens the tenants page over a seeded store and checks both what its state computes and what its
 * Qt Quick items show. A test puts its records, and sets the clock where the date matters, before
 * it calls open(), which waits for the first load to end. It then reads the cards from the state,
 * or finds items by name through the harness to inspect, type into or click them. The fixture is
 * rebuilt around each test and each data row, so no record passes from one to the next.
 */
#include "tenant_screen_fixture.h"

#include "app/pages/tenants/tenants_page.h"
#include "platform/log.h"
#include "support/wait_or_fail.h"

#include <QTest>

namespace {
// Searches from one item, not the whole window, because names such as "paymentBadge" can occur in
// every card. Gives the first match, or null when there is none.
QQuickItem *childOf(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    collectItems(item, name, found);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

class TestTenantsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;

    // Gives null when the page has no state of this type. QVERIFY can't be used here, since on
    // failure it returns without a value, so each caller must check the pointer before using it.
    TenantsPageState *open()
    {
        QQuickItem *screen = f->openAlone(QStringLiteral("TenantsPage"));
        auto *state = TenantScreenFixture::stateOf<TenantsPageState>(screen);
        if (state)
            WAIT_OR_FAIL([state] { return !state->loading(); }, 5000);
        return state;
    }

private slots:
    void init() { f = std::make_unique<TenantScreenFixture>(); }
    void cleanup() { f.reset(); }

    // The badge of a tenant whose lease falls due on `dueDay`, seen at `now`, with or without this
    // month's payment; day counts go by calendar days, clock changes included.
    void paymentBadge_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("late");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("dueSoon");
        const QTime ten(10, 0);
        // dueSoon covers 0 to 7 days ahead: 5 days sets it, 27 in the next row doesn't.
        QTest::newRow("unpaid before the due day") << QDateTime(QDate(2025, 3, 10), ten) << qint64(15) << false << false
                                                   << "Paiement dans 5 jours" << true;
        QTest::newRow("unpaid on the 1st, due the 28th") << QDateTime(QDate(2025, 3, 1), ten) << qint64(28) << false
                                                         << false << "Paiement dans 27 jours" << false;
        // The due instant is midnight at the start of the due day, and lateness begins strictly
        // after it: at 00:00 the badge still counts 0 days, at 10:00 the same day the rent is
        // late.
        QTest::newRow("unpaid at the due instant") << QDateTime(QDate(2025, 3, 15), QTime(0, 0)) << qint64(15) << false
                                                   << false << "Paiement dans 0 jours" << true;
        QTest::newRow("unpaid once the due instant passed") << QDateTime(QDate(2025, 3, 15), ten) << qint64(15) << false
                                                            << true << "Paiement en retard" << true;
        // Same instant as the late row above. The payment removes the lateness but doesn't move
        // the due date on, so the count stays at 0 until the day is over.
        QTest::newRow("paid, on the due day") << QDateTime(QDate(2025, 3, 15), ten) << qint64(15) << true << false
                                              << "Paiement dans 0 jours" << true;
        // The 15th has passed, so the count runs to 15 April: 15 days left in March plus 15.
        QTest::newRow("paid, the day after") << QDateTime(QDate(2025, 3, 16), ten) << qint64(15) << true << false
                                             << "Paiement dans 30 jours" << false;
        // With the next row, this pins the edge of dueSoon: 7 days is still soon, 8 is not.
        QTest::newRow("paid, 7 days ahead") << QDateTime(QDate(2025, 3, 8), ten) << qint64(15) << true << false
                                            << "Paiement dans 7 jours" << true;
        QTest::newRow("paid, 8 days ahead") << QDateTime(QDate(2025, 3, 7), ten) << qint64(15) << true << false
                                            << "Paiement dans 8 jours" << false;
        // From 00:30 to midnight on 5 April, with a 23-hour day between, only 382.5 hours pass.
        // Dividing by 24 and cutting off would give 15 instead of 16.
        QTest::newRow("across the spring clock change") << QDateTime(QDate(2025, 3, 20), QTime(0, 30)) << qint64(5)
                                                        << true << false << "Paiement dans 16 jours" << false;
        // Starting at 23:30, only 361.5 hours remain even with the 25-hour day, barely over 15
        // days; by calendar days it is still 16.
        QTest::newRow("across the autumn clock change") << QDateTime(QDate(2025, 10, 20), QTime(23, 30)) << qint64(5)
                                                        << true << false << "Paiement dans 16 jours" << false;
    }
    void paymentBadge()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, dueDay);
        QFETCH(bool, paid);
        QFETCH(bool, late);
        QFETCH(QString, badge);
        QFETCH(bool, dueSoon);
        Clock::setNow(now);
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", dueDay));
        // The payment is filed under the month of `now`, for example "2025-03". In the row for 16
        // March it therefore covers the due date just passed, not the one in April that the badge
        // counts to.
        if (paid)
            f->put(QStringLiteral("payments/pay1"), paymentRecord("c1", "t1", now.toString(QStringLiteral("yyyy-MM"))));
        TenantsPageState *state = open();
        QVERIFY(state);

        QQuickItem *card = nullptr;
        // The card's item may appear after loading has ended, so the lookup is repeated until it
        // succeeds; the assignment inside the condition keeps the item that was found.
        QTRY_VERIFY((card = f->harness->find(QStringLiteral("tenantCard_t1"))));
        QQuickItem *lateBadge = childOf(card, QStringLiteral("lateBadge"));
        QQuickItem *daysBadge = childOf(card, QStringLiteral("paymentBadge"));
        QVERIFY(lateBadge && daysBadge);
        // Exactly one of the two badges is visible: the late one replaces the day count.
        QCOMPARE(lateBadge->isVisible(), late);
        QCOMPARE(daysBadge->isVisible(), !late);
        const TenantCard shown = state->cards().first();
        QCOMPARE(shown.badgeText, badge);
        QCOMPARE(shown.dueSoon, dueSoon);
        // The state's badgeText is filled in either case, but the day badge's own text matters
        // only while it is shown.
        if (!late)
            QCOMPARE(daysBadge->property("text").toString(), badge);

        // The two filters split the tenants between them, so the single card must be in one list
        // and missing from the other.
        state->setFilter(QStringLiteral("late"));
        QCOMPARE(state->cards().size(), late ? 1 : 0);
        state->setFilter(QStringLiteral("upToDate"));
        QCOMPARE(state->cards().size(), late ? 0 : 1);
    }

    // Rent is owed from the lease's start day on: a due day before it is never late.
    void noLateBadgeBeforeTheLeaseStarts_data()
    {
        QTest::addColumn<QDateTime>("startDate");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("late");
        // The lease in all these rows falls due on the 5th. On 20 March the 5th has passed, but it
        // lies before the start, so nothing is owed yet.
        QTest::newRow("signed after the due day") << QDateTime(QDate(2025, 3, 20), QTime(15, 0))
                                                  << QDateTime(QDate(2025, 3, 20), QTime(16, 0)) << false;
        // The first due date after the start is 5 April, which has passed by the 6th.
        QTest::newRow("signed after the due day, next month") << QDateTime(QDate(2025, 3, 20), QTime(15, 0))
                                                              << QDateTime(QDate(2025, 4, 6), QTime(10, 0)) << true;
        QTest::newRow("starting in a later month") << QDateTime(QDate(2025, 4, 1), QTime(0, 0))
                                                   << QDateTime(QDate(2025, 3, 10), QTime(10, 0)) << false;
        // The start is compared by day, not by hour: signed at 18:00 on 5 March, the lease still
        // owes the rent that fell due at midnight that day.
        QTest::newRow("signed on the due day") << QDateTime(QDate(2025, 3, 5), QTime(18, 0))
                                               << QDateTime(QDate(2025, 3, 8), QTime(10, 0)) << true;
    }
    void noLateBadgeBeforeTheLeaseStarts()
    {
        QFETCH(QDateTime, startDate);
        QFETCH(QDateTime, now);
        QFETCH(bool, late);
        Clock::setNow(now);
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        Value lease = leaseRecord("t1", "p1", 5);
        // Dates are stored as whole seconds since the epoch, not milliseconds.
        lease["startDate"] = startDate.toSecsSinceEpoch();
        f->put(QStringLiteral("contracts/c1"), lease);
        TenantsPageState *state = open();
        QVERIFY(state);
        // Waiting for the card also guards the first() below, which must not be called on an empty
        // list.
        QTRY_COMPARE(state->cards().size(), 1);
        QCOMPARE(state->cards().first().isLate, late);
        state->setFilter(QStringLiteral("late"));
        QCOMPARE(state->cards().size(), late ? 1 : 0);
    }

    void cardsShowTheLeaseOrTheProperty()
    {
        // The last argument sets the order, highest first: 300, 200 and 100 give Ana, Bruno,
        // Chloé, which the indexes below rely on.
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1", 300));
        f->put(QStringLiteral("tenants/t2"), tenantRecord("Bruno", "p2", 200));
        f->put(QStringLiteral("tenants/t3"), tenantRecord("Chloé", nullptr, 100));
        Value lease = leaseRecord("t1", "p1", 15);
        lease["endDate"] = QDateTime(QDate(2026, 6, 30), QTime(12, 0)).toSecsSinceEpoch();
        f->put(QStringLiteral("contracts/c1"), lease);
        f->put(QStringLiteral("contracts/c2"), leaseRecord("t2", "p2", 15, "ended"));
        TenantsPageState *state = open();
        QVERIFY(state);
        const QList<TenantCard> cards = state->cards();
        QCOMPARE(cards.size(), 3);
        const TenantCard &ana = cards[0], &bruno = cards[1], &chloe = cards[2];
        QCOMPARE(ana.rowKey, QStringLiteral("t1"));
        QCOMPARE(ana.endDateText, QStringLiteral("30/06/2026"));
        QCOMPARE(ana.isUnlimited, false);
        // Ana has a property too, but her running lease takes the place of the property link.
        QCOMPARE(ana.showCurrentProperty, false);
        // An ended lease gives no badge: the tenant shows its property link and counts as up to date.
        QCOMPARE(bruno.hasPaymentState, false);
        QCOMPARE(bruno.showCurrentProperty, true);
        // With neither lease nor property there is nothing to link to.
        QCOMPARE(chloe.showCurrentProperty, false);
        QCOMPARE(state->countText(), QStringLiteral("3 locataires trouvés"));
        QCOMPARE(f->harness->find(QStringLiteral("tenantCount"))->property("text").toString(),
                 QStringLiteral("3 locataires trouvés"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // The stored name is "ana", so the match ignores case.
        QTest::newRow("capitals") << "ANA" << QStringList{"t1"};
        QTest::newRow("digits of a phone") << "9900" << QStringList{"t2"};
        // Only "Chloé Martin" contains a blank. Trimming would leave an empty search text, and
        // this row would no longer tell the tenants apart.
        QTest::newRow("one blank, not trimmed") << " " << QStringList{"t3"};
        QTest::newRow("e-mail") << "@mail" << QStringList{"t3"};
        // Zero takes the plural, so the count reads "0 locataires trouvés".
        QTest::newRow("nothing matches") << "zz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        f->put(QStringLiteral("tenants/t1"), tenantRecord("ana", nullptr, 300));
        Value bruno = tenantRecord("Bruno", nullptr, 200);
        bruno["phone"] = "0799001122";
        f->put(QStringLiteral("tenants/t2"), bruno);
        Value chloe = tenantRecord("Chloé Martin", nullptr, 100);
        chloe["email"] = "chloe@mail.fr";
        f->put(QStringLiteral("tenants/t3"), chloe);
        TenantsPageState *state = open();
        QVERIFY(state);
        // The text goes in through the search field, so the link from the field to the state is
        // tested along with the matching.
        ViewHarness::setText(f->harness->find(QStringLiteral("tenantSearch")), text);
        QStringList shown;
        for (const TenantCard &card : state->cards())
            shown << card.rowKey;
        QCOMPARE(shown, ids);
        QCOMPARE(f->harness->find(QStringLiteral("tenantsEmpty"))->isVisible(), ids.isEmpty());
        // One in the singular.
        QCOMPARE(state->countText(), QString::number(ids.size())
                                         + (ids.size() == 1 ? QStringLiteral(" locataire trouvé") : QStringLiteral(" locataires trouvés")));
    }

    void chipsSelectTheFilter()
    {
        TenantsPageState *state = open();
        QVERIFY(state);
        QQuickItem *chip = nullptr;
        // No tenant is stored here: the chips are there even when the list is empty.
        QTRY_VERIFY((chip = f->harness->find(QStringLiteral("filterChip_late"))));
        ViewHarness::click(chip);
        QCOMPARE(state->filter(), QStringLiteral("late"));
    }

    void addingATenantReloadsTheList()
    {
        f->put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        TenantsPageState *state = open();
        QVERIFY(state);
        QVERIFY(state->cards().isEmpty());
        ViewHarness::click(f->harness->find(QStringLiteral("addTenantButton")));
        // Depth 2 means that the form lies on top of the list, which stays alive below it and
        // keeps `state` valid.
        QTRY_COMPARE(f->navigator().depth(), 2);
        QTRY_VERIFY(f->harness->find(QStringLiteral("addEditTenantPage")));
        // Another writer adds a tenant while the form is open; the form then closes with true.
        f->put(QStringLiteral("tenants/t9"), tenantRecord("Zoé"));
        // The value given to pop() is the form's result for the page below. The list was empty
        // before the form opened, so a card for t9 shows that the tenants were read again.
        QVERIFY(f->navigator().pop(true));
        QTRY_COMPARE(state->cards().size(), 1);
    }

    void noSignedInUserShowsTheEmptyStateWithoutAddButton()
    {
        // Must come before open(), so that the first load already finds nobody signed in. That
        // load still has to end, as open() waits for it.
        fb::Auth::instanceFor(f->app())->setUserForTesting(std::nullopt);
        TenantsPageState *state = open();
        QVERIFY(state);
        QVERIFY(f->harness->find(QStringLiteral("tenantsEmpty"))->isVisible());
        QVERIFY(!f->harness->find(QStringLiteral("addTenantButton"))->isVisible());
    }
};

QTEST_MAIN(TestTenantsPage)
#include "tst_tenants_page.moc"
