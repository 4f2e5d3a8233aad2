/*
 * Opens the tenant detail and summary pages over the tenants list and checks what they show and
 * what a deletion does. Records are written first, then push() opens a page and keeps its result
 * task in `route`. The detail tests read cards from the state object and go through the real
 * delete dialog, while the summary tests poll a status until the page has settled. Two tests are
 * run once per row of their `_data` function.
 */
#include "tenant_screen_fixture.h"

#include "app/pages/tenants/tenant_detail_page.h"
#include "app/pages/tenants/tenant_rules.h"
#include "app/pages/tenants/tenant_summary_page.h"
#include "support/wait_or_fail.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
QString cardValue(TenantDetailPageState *state, const QString &kind)
{
    for (const TenantDetailCard &card : state->cards())
        if (card.kind == kind)
            return card.value;
    return QStringLiteral("<none>");
}
} // namespace

class TestTenantDetailPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;
    // Holds the pushed page's result until a test moves it out or cleanup() drops it.
    std::optional<QCoro::Task<QVariant>> route;

    // `screen` pushed over the tenants list with the tenant's id.
    QQuickItem *push(const QString &screen, const QString &tenantId)
    {
        f->openAlone(QStringLiteral("TenantsPage"));
        route = f->navigator().push(screen, {{QStringLiteral("tenantId"), tenantId}});
        f->settle();
        return f->navigator().currentScreen();
    }
    TenantDetailPageState *openDetail(const QString &tenantId)
    {
        auto *state = TenantScreenFixture::stateOf<TenantDetailPageState>(push(QStringLiteral("TenantDetailPage"), tenantId));
        // Loading also ends for a tenant that does not exist, so this helper serves the not-found
        // test too.
        if (state)
            WAIT_OR_FAIL([state] { return !state->loading(); }, 5000);
        return state;
    }
    // The delete dialog's `answer` button, once the dialog has opened.
    QQuickItem *deleteDialogButton(const QString &answer)
    {
        ViewHarness::click(f->harness->find(QStringLiteral("deleteTenantButton")));
        QQuickItem *button = nullptr;
        // The button is looked up again on each poll because it may not exist until the dialog has
        // been built. On a timeout the caller gets null and must check for it.
        if (!QTest::qWaitFor([&] { return (button = f->harness->find(answer)) && button->isVisible(); }, 5000))
            return nullptr;
        // The dialog's opening transition.
        QTest::qWait(300);
        return button;
    }
    void confirmDelete(TenantDetailPageState *state)
    {
        QQuickItem *yes = deleteDialogButton(QStringLiteral("deleteYes"));
        QVERIFY(yes);
        // Listening starts before the click, since the deletion may finish while the click is
        // handled. The signal comes for a refused deletion as well, so callers check the outcome
        // themselves.
        QSignalSpy done(state, &TenantDetailPageState::deleteDone);
        ViewHarness::click(yes);
        QVERIFY(done.count() > 0 || done.wait(5000));
    }

private slots:
    void init() { f = std::make_unique<TenantScreenFixture>(); }
    void cleanup()
    {
        // Dropped before the fixture, which owns the navigator that the task came from.
        route.reset();
        f.reset();
    }

    void showsTheTenantsCards_data()
    {
        QTest::addColumn<QString>("idType");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("propertyTitle");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("property");
        QTest::newRow("passport, titled property") << "passport" << "AB123" << "Studio" << "Passeport: AB123" << "Studio";
        // An identity type alone gives no identity card, and an empty title makes the property
        // card show the address.
        QTest::newRow("type without number, untitled property") << "CNI" << "" << "" << "<none>" << "1 rue Haute";
    }
    void showsTheTenantsCards()
    {
        QFETCH(QString, idType);
        QFETCH(QString, idNumber);
        QFETCH(QString, propertyTitle);
        QFETCH(QString, identity);
        QFETCH(QString, property);
        f->put(QStringLiteral("properties/p1"), propertyRecord(propertyTitle.toUtf8().constData(), "1 rue Haute"));
        // Created at 09:00 local time on 2 January 2025, stored in seconds; the card is expected
        // to show it as "02/01/2025".
        Value tenant = tenantRecord("Ana", "p1", QDateTime(QDate(2025, 1, 2), QTime(9, 0)).toSecsSinceEpoch());
        tenant["idType"] = idType.toStdString();
        // An empty number leaves the key out, so this row tests a missing field and not an empty
        // one.
        if (!idNumber.isEmpty())
            tenant["idNumber"] = idNumber.toStdString();
        f->put(QStringLiteral("tenants/t1"), tenant);
        TenantDetailPageState *state = openDetail(QStringLiteral("t1"));
        QVERIFY(state);
        QCOMPARE(cardValue(state, QStringLiteral("identity")), identity);
        QCOMPARE(cardValue(state, QStringLiteral("property")), property);
        QCOMPARE(cardValue(state, QStringLiteral("created")), QStringLiteral("02/01/2025"));
        // The record has no email, so the card is left out altogether.
        QCOMPARE(cardValue(state, QStringLiteral("email")), QStringLiteral("<none>"));
        QTRY_COMPARE(f->harness->find(QStringLiteral("tenantName"))->property("text").toString(), QStringLiteral("Ana"));
    }

    void withoutPropertyShowsNoCurrentProperty()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        TenantDetailPageState *state = openDetail(QStringLiteral("t1"));
        QVERIFY(state);
        // Unlike the email card, the property card stays when there is nothing to show and carries
        // a placeholder text.
        QCOMPARE(cardValue(state, QStringLiteral("property")), QStringLiteral("Aucun bien associé"));
    }

    void aMissingTenantShowsNotFoundWithoutActions()
    {
        TenantDetailPageState *state = openDetail(QStringLiteral("nobody"));
        QVERIFY(state);
        QTRY_VERIFY(f->harness->find(QStringLiteral("tenantNotFound"))->isVisible());
        // With no tenant loaded there is nothing to act on, so the delete button must be hidden.
        QVERIFY(!f->harness->find(QStringLiteral("deleteTenantButton"))->isVisible());
    }

    void deletingATenantClosesWithTrue()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        // The lease has ended, so it must not stand in the way of the deletion.
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5, "ended"));
        TenantDetailPageState *state = openDetail(QStringLiteral("t1"));
        QVERIFY(state);
        confirmDelete(state);
        // Ends when the page has closed itself; true is its result for a deleted tenant.
        QCOMPARE(waitForTask(std::move(*route)), QVariant(true));
        QVERIFY(f->fields(QStringLiteral("tenants/t1")).is_null());
        QCOMPARE(f->messenger().text(), QStringLiteral("Locataire supprimé avec succès"));
    }

    void deletingATenantWithAnActiveLeaseIsRefused()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        TenantDetailPageState *state = openDetail(QStringLiteral("t1"));
        QVERIFY(state);
        confirmDelete(state);
        // The reason for the refusal follows the general error prefix in one message.
        QCOMPARE(f->messenger().text(),
                 QStringLiteral("Erreur lors de la suppression du locataire: ") + QStringLiteral("Ce locataire a un bail actif. Terminez le bail avant de supprimer le locataire."));
        QVERIFY(!f->fields(QStringLiteral("tenants/t1")).is_null());
        // Depth 2 is the list plus the detail page: a refused deletion leaves the page open.
        QCOMPARE(f->navigator().depth(), 2);
    }

    // Once confirmed, the deletion goes through even when the screen closes during the lease check.
    void aConfirmedDeletionOutlivesTheScreen()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        TenantDetailPageState *state = openDetail(QStringLiteral("t1"));
        QVERIFY(state);
        QQuickItem *yes = deleteDialogButton(QStringLiteral("deleteYes"));
        QVERIFY(yes);
        // Turns null when the state object is destroyed, without keeping it alive, which proves
        // below that the screen really went away.
        QPointer<TenantDetailPageState> guarded(state);
        ViewHarness::click(yes);
        // Closes the page straight after the click, without waiting for deleteDone, so the
        // deletion has to finish without its screen.
        f->navigator().pop(false);
        QTRY_VERIFY(!guarded);
        QTRY_VERIFY(f->fields(QStringLiteral("tenants/t1")).is_null());
        // Only the test's own pop may count. A second one made when the deletion ends would try to
        // close the list beneath.
        QCOMPARE(f->navigator().depth(), 1);
    }

    void answeringNoDeletesNothing()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana"));
        TenantDetailPageState *state = openDetail(QStringLiteral("t1"));
        QVERIFY(state);
        QQuickItem *no = deleteDialogButton(QStringLiteral("deleteNo"));
        QVERIFY(no);
        ViewHarness::click(no);
        // Waits for the dialog to close, so that the checks below see the state after the answer
        // was handled.
        QTRY_VERIFY(!no->isVisible());
        QVERIFY(!f->fields(QStringLiteral("tenants/t1")).is_null());
        QCOMPARE(f->navigator().depth(), 2);
    }

    void summaryShowsThePropertysAddress_data()
    {
        // A byte array because tenantRecord() takes a `const char *`; an empty one is passed as
        // null, which leaves the property out of the record.
        QTest::addColumn<QByteArray>("propertyId");
        QTest::addColumn<QString>("address");
        QTest::newRow("linked") << QByteArray("p1") << "1 rue Haute";
        QTest::newRow("no property") << QByteArray() << "Aucun bien associé";
        // Another landlord's property cannot be read: the tenant still shows, with the property's id.
        QTest::newRow("property not readable") << QByteArray("p2") << "p2";
    }
    void summaryShowsThePropertysAddress()
    {
        QFETCH(QByteArray, propertyId);
        QFETCH(QString, address);
        f->put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute"));
        Value elsewhere = propertyRecord("Loft", "9 quai Bas");
        elsewhere["ownerId"] = "owner2";
        // put() writes as the current user, so "owner2" has to be current to store its own
        // property. Switching back before the page opens makes that property unreadable for the
        // page.
        f->app()->setCurrentUserId(QStringLiteral("owner2"));
        f->put(QStringLiteral("properties/p2"), elsewhere);
        f->app()->setCurrentUserId(QStringLiteral("owner1"));
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", propertyId.isEmpty() ? nullptr : propertyId.constData()));
        QQuickItem *screen = push(QStringLiteral("TenantSummaryPage"), QStringLiteral("t1"));
        auto *state = TenantScreenFixture::stateOf<TenantSummaryPageState>(screen);
        QVERIFY(state);
        // push() does not wait for the page's data, so the status is polled first and the address
        // after it.
        QTRY_COMPARE(state->status(), QStringLiteral("shown"));
        QTRY_COMPARE(f->harness->find(QStringLiteral("summaryAddress"))->property("text").toString(), address);
        QCOMPARE(f->harness->find(QStringLiteral("appBarTitle"))->property("text").toString(), QStringLiteral("Ana"));
        // No email is stored, so its line must be hidden.
        QVERIFY(!f->harness->find(QStringLiteral("summaryEmail"))->isVisible());
    }

    void summaryOfAMissingTenant()
    {
        QQuickItem *screen = push(QStringLiteral("TenantSummaryPage"), QStringLiteral("nobody"));
        auto *state = TenantScreenFixture::stateOf<TenantSummaryPageState>(screen);
        QVERIFY(state);
        QTRY_COMPARE(state->status(), QStringLiteral("missing"));
        QTRY_COMPARE(f->harness->find(QStringLiteral("summaryMessage"))->property("text").toString(),
                     QStringLiteral("Locataire introuvable"));
        // With no name to show, the title falls back on the general word for a tenant.
        QCOMPARE(state->title(), QStringLiteral("Locataire"));
    }
};

QTEST_MAIN(TestTenantDetailPage)
#include "tst_tenant_detail_page.moc"
