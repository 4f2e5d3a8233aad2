/*
 * Drives the payment list, the payment form and the monthly view against a store filled by each
 * test, then checks page state, drawn items and stored records. A test puts its records first,
 * opens a page through the fixture, waits until the state has loaded, and acts by clicking items
 * or by calling the state's methods. Writes and reads finish later, so results are awaited with
 * the QTRY macros before plain comparisons follow. The expected texts assume French and 10 March
 * 2025 as today unless a test sets another language or clock.
 */
#include "app/pages/tenants/tenant_screen_fixture.h"

#include "app/pages/payments/add_edit_payment_page.h"
#include "app/pages/payments/payment_by_month_page.h"
#include "app/pages/payments/payments_page.h"
#include "platform/desktop/local_notifications.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/read_refusal.h"
#include "services/notification_service.h"
#include "services/payment_notification_service.h"
#include "providers/settings_providers.h"
#include "translate/payments_translations.h"
#include "support/wait_or_fail.h"

#include <QQuickItem>
#include <QTest>

namespace {

// Every visible text under `item`.
void visibleTexts(QQuickItem *item, QStringList &out)
{
    // An invisible item ends the walk for its whole subtree, so texts on hidden tabs or closed
    // parts are not collected. A null item yields nothing, which lets callers pass the result of a
    // find that found nothing.
    if (!item || !item->isVisible())
        return;
    const QVariant text = item->property("text");
    // Items without a text property return an invalid variant, and a text property of another type
    // is passed over, so no conversion adds a text that is not one.
    if (text.isValid() && text.typeId() == QMetaType::QString && !text.toString().isEmpty())
        out << text.toString();
    for (QQuickItem *child : item->childItems())
        visibleTexts(child, out);
}

} // namespace

class TestPaymentScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;

    QQuickItem *find(const QString &name) { return f->harness->find(name); }

    // Two leases: c1 (older) for Ana in the studio, c2 (newer) for Bruno in the loft, both due on the 5th.
    void seedTwoLeases()
    {
        f->put(QStringLiteral("users/owner1"), {{"email", "o@example.org"}, {"stats", Value::object()}});
        f->put(QStringLiteral("properties/p1"), propertyRecord("Studio", "1 rue Haute", 100));
        f->put(QStringLiteral("properties/p2"), propertyRecord("Loft", "", 200));
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1", 100));
        f->put(QStringLiteral("tenants/t2"), tenantRecord("Bruno", "p2", 200));
        Value older = leaseRecord("t1", "p1", 5);
        // Creation times decide the order, newest first: c2 is 500 seconds younger, so it leads
        // the lists and is the form's default lease. Its rent of 900.5 makes the rounding visible,
        // as the form offers 901.
        older["createdAt"] = 1700000000;
        f->put(QStringLiteral("contracts/c1"), older);
        Value newer = leaseRecord("t2", "p2", 5);
        newer["createdAt"] = 1700000500;
        newer["monthlyRent"] = 900.5;
        f->put(QStringLiteral("contracts/c2"), newer);
    }
    Value payment(const char *contractId, const char *tenantId, const char *propertyId, const QString &period)
    {
        Value p = paymentRecord(contractId, tenantId, period);
        p["propertyId"] = propertyId;
        p["isLate"] = false;
        return p;
    }

    // Returns once the list has stopped loading, or null when the opened screen has no
    // PaymentsPageState, which is why callers verify the result before they use it.
    PaymentsPageState *openList()
    {
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentsPage"));
        auto *state = TenantScreenFixture::stateOf<PaymentsPageState>(screen);
        if (state)
            WAIT_OR_FAIL([state] { return !state->loading(); }, 5000);
        return state;
    }
    AddEditPaymentPageState *currentForm()
    {
        AddEditPaymentPageState *form = nullptr;
        // The current screen is looked up again on each poll, since a push may not have taken
        // effect yet. The wait also asks for at least one contract, so a test that calls this must
        // have seeded a lease.
        WAIT_OR_FAIL([&] {
            form = TenantScreenFixture::stateOf<AddEditPaymentPageState>(f->navigator().currentScreen());
            return form && !form->loading() && !form->contracts().isEmpty();
        }, 5000);
        f->settle();
        return form;
    }
    // Turns the cards into short keys in display order, paid ones by payment and unpaid ones by
    // lease, so that one comparison covers kind, identity and order: paid:m1 or unpaid:c2.
    QStringList cardKeys(PaymentsPageState *state)
    {
        QStringList keys;
        for (const PaymentCard &card : state->cards())
            keys << (card.kind == QLatin1String("paid") ? "paid:" + card.paymentId : "unpaid:" + card.contractId);
        return keys;
    }

private slots:
    void init()
    {
        // The fixture signs the landlord in through the accounts client, where the screens read the user.
        f = std::make_unique<TenantScreenFixture>();
    }
    void cleanup() { f.reset(); }

    // One payment goes through its whole life here, and each step builds on the record the step
    // before it left. The navigator's depth tells which page is on top: 1 is the list, 2 the list
    // with the form over it.
    void recordFromTheAddButtonThenEditAndDelete()
    {
        seedTwoLeases();
        PaymentsPageState *list = openList();
        QVERIFY(list);
        QTRY_COMPARE(cardKeys(list), (QStringList{"unpaid:c2", "unpaid:c1"}));

        ViewHarness::click(find(QStringLiteral("addPaymentButton")));
        AddEditPaymentPageState *form = currentForm();
        QVERIFY(form);
        // The newest lease, this month, its rent rounded.
        QCOMPARE(form->selectedContractId(), QStringLiteral("c2"));
        QCOMPARE(form->selectedPeriod(), QStringLiteral("2025-03"));
        QCOMPARE(form->amountText(), QStringLiteral("901"));
        QCOMPARE(find(QStringLiteral("periodText"))->property("text").toString(), QStringLiteral("2025-03"));
        QCOMPARE(find(QStringLiteral("paymentDateText"))->property("text").toString(), QStringLiteral("10/03/2025"));
        // The tiles' label and value sit beside their icon, not in the middle of the row.
        for (const auto &[tile, value] : {std::pair{"periodTile", "periodText"}, std::pair{"paymentDateTile", "paymentDateText"}}) {
            QQuickItem *tileItem = find(QString::fromLatin1(tile));
            const qreal x = find(QString::fromLatin1(value))->mapToItem(tileItem, QPointF()).x();
            // x is the value's left edge in the tile's own coordinates. The width condition
            // matters: in a narrow tile even a centred text would start before 72.
            QVERIFY2(x < 72 && tileItem->width() > 200, qPrintable(QStringLiteral("%1 at %2 of %3").arg(value).arg(x).arg(tileItem->width())));
        }

        // No method yet: the validator stops the save.
        ViewHarness::click(find(QStringLiteral("savePaymentButton")));
        QCOMPARE(form->methodError(), QStringLiteral("Veuillez sélectionner un moyen de paiement"));
        QVERIFY(find(QStringLiteral("methodError"))->isVisible());
        QCOMPARE(f->navigator().depth(), 2);

        // Index 1 of the payment methods is virement, which the stored record must carry below.
        // The blanks around 880 must be gone by the time the amount is stored as a number.
        form->selectMethod(1);
        ViewHarness::setText(find(QStringLiteral("amountField")), QStringLiteral(" 880 "));
        ViewHarness::click(find(QStringLiteral("savePaymentButton")));
        QTRY_COMPARE(f->navigator().depth(), 1);
        QCOMPARE(f->messenger().text(), QStringLiteral("Paiement enregistré avec succès"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kSuccessGreen));
        // Snack bars queue: this one goes so that the next save's shows.
        f->messenger().hideCurrent();
        // The list reads again: c2 is paid now, c1 still owes.
        QTRY_COMPARE(cardKeys(list).value(0), QStringLiteral("unpaid:c1"));
        QCOMPARE(cardKeys(list).size(), 2);
        // A copy of the card as it is now. The tenant's name may arrive after the card does, so
        // that check asks the list again on each try instead of using this copy.
        const PaymentCard paid = list->cards().last();
        QCOMPARE(paid.amountText, QStringLiteral("880 €"));
        QCOMPARE(paid.methodText, QStringLiteral("Virement bancaire"));
        QCOMPARE(paid.periodText, QStringLiteral("Mars 2025"));
        QTRY_COMPARE(list->cards().last().tenantName, QStringLiteral("Bruno"));
        const QString paymentId = paid.paymentId;
        const Value stored = f->fields(QStringLiteral("payments/") + paymentId);
        QCOMPARE(stored["amount"].get<double>(), 880.0);
        // A whole amount is still stored as a floating-point number, and the edit form then shows
        // it as 880.0. Notes left empty are stored as null, not as an empty string.
        QVERIFY(stored["amount"].is_number_float());
        QCOMPARE(stored["paymentMethod"].get<std::string>(), std::string("virement"));
        QVERIFY(stored["notes"].is_null());

        // Edit: the stored amount as its plain text, then a new one.
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = find(QStringLiteral("paidCard_") + paymentId)) && card->isVisible());
        list->openCard(1);
        QVERIFY(QTest::qWaitFor([&] { return f->navigator().depth() == 2; }, 5000));
        form = currentForm();
        QVERIFY(form && form->editing());
        QTRY_COMPARE(form->amountText(), QStringLiteral("880.0"));
        QList<QQuickItem *> titles;
        collectItems(f->navigator().currentScreen(), QStringLiteral("appBarTitle"), titles);
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.first()->property("text").toString(), QStringLiteral("Modifier le paiement"));
        QCOMPARE(form->selectedContractId(), QStringLiteral("c2"));
        ViewHarness::setText(find(QStringLiteral("amountField")), QStringLiteral("900.5"));
        ViewHarness::click(find(QStringLiteral("savePaymentButton")));
        QTRY_COMPARE(f->navigator().depth(), 1);
        QCOMPARE(f->messenger().text(), QStringLiteral("Paiement mis à jour avec succès"));
        f->messenger().hideCurrent();
        QCOMPARE(f->fields(QStringLiteral("payments/") + paymentId)["amount"].get<double>(), 900.5);
        // The list reads again before its card is opened.
        QTRY_COMPARE(list->cards().value(1).amountText, QStringLiteral("901 €"));

        // Delete: "no" keeps it, "yes" removes it.
        list->openCard(1);
        QVERIFY(QTest::qWaitFor([&] { return f->navigator().depth() == 2; }, 5000));
        form = currentForm();
        QVERIFY(form);
        ViewHarness::click(find(QStringLiteral("deletePaymentButton")));
        QQuickItem *no = nullptr;
        QTRY_VERIFY((no = find(QStringLiteral("deleteNo"))) && no->isVisible());
        // Visible does not yet mean at rest, so the dialog gets 300 ms to settle before the press;
        // the other dialogs in these tests get the same pause.
        QTest::qWait(300);
        ViewHarness::click(no);
        // Closed, its scrim gone, so that the next press reaches the page.
        QTRY_VERIFY(!find(QStringLiteral("dialogScrim")));
        // fields gives null for a record that is not there, which is how the same call checks the
        // kept payment here and the deleted one further down.
        QVERIFY(!f->fields(QStringLiteral("payments/") + paymentId).is_null());
        ViewHarness::click(find(QStringLiteral("deletePaymentButton")));
        QQuickItem *yes = nullptr;
        QTRY_VERIFY((yes = find(QStringLiteral("deleteYes"))) && yes->isVisible());
        QTest::qWait(300);
        ViewHarness::click(yes);
        QTRY_COMPARE(f->navigator().depth(), 1);
        QCOMPARE(f->messenger().text(), QStringLiteral("Paiement supprimé avec succès"));
        QVERIFY(f->fields(QStringLiteral("payments/") + paymentId).is_null());
        QTRY_COMPARE(cardKeys(list), (QStringList{"unpaid:c2", "unpaid:c1"}));
    }

    // The leases whose reminders are scheduled, as their payloads name them.
    QSet<QString> leasesWithReminders()
    {
        QSet<QString> leases;
        // A payload names its lease after the first colon, and section from field 1 takes all that
        // follows. Several reminders for one lease count once, because the result is a set.
        for (const PendingNotification &n : LocalNotifications::instance().pending())
            leases << n.payload.section(QLatin1Char(':'), 1);
        return leases;
    }

    // A payment's save or deletion reschedules the reminders of the payment's lease, even when the
    // form closed meanwhile, and never those of a lease the selector only shows.
    void aPaymentsLeaseIsRescheduled_data()
    {
        // closing pops the form while its work may still be under way; selectOtherLease moves the
        // selector to c2 without saving that choice. In all three rows the reminders must end up
        // on c1, the lease stored in the payment.
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("selectOtherLease");
        QTest::newRow("save, form closed") << false << true << false;
        QTest::newRow("delete, form closed") << true << true << false;
        QTest::newRow("delete, another lease selected") << true << false << true;
    }
    void aPaymentsLeaseIsRescheduled()
    {
        QFETCH(bool, deleting);
        QFETCH(bool, closing);
        QFETCH(bool, selectOtherLease);
        seedTwoLeases();
        // Both leases get the flag, so c2's absence from the result at the end shows that it was
        // left alone and not that it was set up differently.
        for (const char *lease : {"contracts/c1", "contracts/c2"})
            waitForTask(fb::Firestore::instance(f->app())->doc(QString::fromLatin1(lease)).update({{"autoReminders", true}}));
        f->put(QStringLiteral("payments/pay1"), payment("c1", "t1", "p1", QStringLiteral("2025-03")));
        // LocalNotifications is a single shared instance, so reminders left from before are
        // dropped before this test counts, and its own are dropped at the end. The presenter
        // answers true and shows nothing.
        LocalNotifications::instance().reset();
        LocalNotifications::instance().setPresenter([](const PendingNotification &) { return true; });
        waitForTask(NotificationService::initialize());
        PaymentNotificationService::initializeTimezones();

        f->openAlone(QStringLiteral("PaymentsPage"));
        auto route = f->navigator().push(QStringLiteral("AddEditPaymentPage"), {{QStringLiteral("paymentId"), QStringLiteral("pay1")}});
        AddEditPaymentPageState *form = currentForm();
        QVERIFY(form && form->editing());
        QCOMPARE(form->selectedContractId(), QStringLiteral("c1"));
        if (selectOtherLease) {
            // With two leases this gives the other index: c1, the older one, is at 1, and 2 - 1 -
            // 1 = 0 is c2.
            form->selectContract(int(form->contracts().size()) - 1 - form->contractIndex());
            QCOMPARE(form->selectedContractId(), QStringLiteral("c2"));
        }
        // The state's methods are called directly, without the dialog or the button, so that the
        // pop below follows at once, with no wait in which the work could finish.
        if (deleting) {
            form->answerDelete(true);
        } else {
            form->selectMethod(0);
            form->save();
        }
        if (closing)
            f->navigator().pop(false);
        // The set has to be exactly c1: an empty one would mean that closing the form cut the
        // rescheduling off, and c2 in it that the selector was followed instead of the payment.
        QTRY_COMPARE(leasesWithReminders(), QSet<QString>{QStringLiteral("c1")});
        QCOMPARE(f->fields(QStringLiteral("payments/pay1")).is_null(), deleting);
        LocalNotifications::instance().reset();
    }

    void anUnpaidCardOpensTheFormOnItsLease()
    {
        seedTwoLeases();
        PaymentsPageState *list = openList();
        QVERIFY(list);
        QTRY_COMPARE(cardKeys(list), (QStringList{"unpaid:c2", "unpaid:c1"}));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = find(QStringLiteral("unpaidCard_c1"))) && card->isVisible());
        ViewHarness::click(card);
        AddEditPaymentPageState *form = currentForm();
        QVERIFY(form);
        // The card hands its own lease to the form, so the older c1 is selected although c2 would
        // be the default, and the amount is c1's rent.
        QCOMPARE(form->selectedContractId(), QStringLiteral("c1"));
        QCOMPARE(form->selectedPeriod(), QStringLiteral("2025-03"));
        QCOMPARE(form->amountText(), QStringLiteral("750"));
        QCOMPARE(form->details().propertyTitle, QStringLiteral("Studio"));
        QCOMPARE(form->details().periodInfo,
                 QStringLiteral("Ce paiement est enregistré pour la période du 01/03/2025 au 31/03/2025. Le prochain "
                                "paiement sera attendu le 05/04/2025."));
        // Due on the 5th, seen on the 10th: this month must be paid, in red with the warning icon.
        const PaymentContractChoice c1 = form->contracts().at(1);
        QCOMPARE(c1.status, QStringLiteral("Doit être payé pour cette période"));
        QCOMPARE(c1.overdue, true);
    }

    void thePaidViewFollowsNewPayments()
    {
        seedTwoLeases();
        PaymentsPageState *list = openList();
        QVERIFY(list);
        ViewHarness::click(find(QStringLiteral("paymentChip_paid")));
        QCOMPARE(list->filter(), QStringLiteral("paid"));
        // Waiting for the empty text makes sure the view has answered once without payments, so
        // the card that appears next comes from the later write.
        QTRY_COMPARE(list->emptyText(), QStringLiteral("Aucun paiement trouvé pour ce filtre"));
        // Another writer records a payment: the live view shows it without a rebuild.
        f->put(QStringLiteral("payments/m1"), payment("c1", "t1", "p1", QStringLiteral("2025-03")));
        QTRY_COMPARE(cardKeys(list), QStringList{"paid:m1"});
        QTRY_COMPARE(list->cards().first().tenantName, QStringLiteral("Ana"));

        ViewHarness::click(find(QStringLiteral("paymentChip_pending")));
        QTRY_COMPARE(cardKeys(list), QStringList{"unpaid:c2"});
        // Due the 5th, seen the 10th: five days late, the row shows the due date.
        const PaymentCard c2 = list->cards().first();
        QCOMPARE(c2.badge, QStringLiteral("5 jours de retard"));
        QCOMPARE(c2.dateText, QStringLiteral("05/03/2025"));
        QCOMPARE(c2.daysRemainingText, QStringLiteral("En retard"));
        // A lease past its due date belongs to both groups, so c2 stays in view when the filter
        // goes from pending to late.
        ViewHarness::click(find(QStringLiteral("paymentChip_late")));
        QTRY_COMPARE(cardKeys(list), QStringList{"unpaid:c2"});
    }

    // Two hundred payments: the list makes the cards of the rows it shows, and each card scrolled to
    // reads in its own payment with its tenant and property.
    void aLongListShowsEachCardItScrollsTo()
    {
        seedTwoLeases();
        // The oldest payments are the only ones of a third lease: its names are read once scrolled to.
        f->put(QStringLiteral("properties/p3"), propertyRecord("Maison", "", 300));
        f->put(QStringLiteral("tenants/t3"), tenantRecord("Chloé", "p3", 300));
        f->put(QStringLiteral("contracts/c3"), leaseRecord("t3", "p3", 5));
        const int count = 200;
        for (int i = 0; i < count; ++i) {
            // Newest first: the even ones are Bruno's in the loft, the odd ones Ana's in the studio,
            // the last ten Chloé's in the house.
            const std::string n = i >= 190 ? "3" : i % 2 == 0 ? "2" : "1";
            // Two neighbouring payments share a month: 100 and 101 both go back 50 months, to
            // November 2020, and 199 goes back 99, to October 2016. From 190 on both are for c3, a
            // doublet that put can write because it does not go through the form.
            const QString period = QDate(2025, 1, 1).addMonths(-i / 2).toString(QStringLiteral("yyyy-MM"));
            Value p = payment(("c" + n).c_str(), ("t" + n).c_str(), ("p" + n).c_str(), period);
            // Each payment is a day older than the one before, so with the newest first row i
            // holds payment i and the ids can be checked by row.
            p["paidAt"] = qint64(1735700000) - qint64(i) * 86400;
            f->put(QStringLiteral("payments/s%1").arg(i, 3, 10, QLatin1Char('0')), p);
        }
        PaymentsPageState *list = openList();
        QVERIFY(list);
        ViewHarness::click(find(QStringLiteral("paymentChip_paid")));
        auto *view = find(QStringLiteral("paymentList"));
        QVERIFY(view);
        QTRY_COMPARE(view->property("count").toInt(), count);
        // Only the first screenful has cards made.
        QVERIFY(f->harness->findAll(QStringLiteral("paidCard_s199")).isEmpty());

        const auto cardShows = [&](const QString &id, const QStringList &texts) {
            QStringList shown;
            // A card not made yet is a null item and leaves the list empty, so the answer is false
            // and the caller tries again.
            visibleTexts(find(QStringLiteral("paidCard_") + id), shown);
            for (const QString &t : texts)
                if (!shown.contains(t))
                    return false;
            return true;
        };
        // Scrolled to a row, as often as it takes: rows not yet made have their height guessed, so a
        // row reached once may move away when those before it are laid out.
        const auto shownAt = [&](int row, const QString &id, const QStringList &texts) {
            constexpr int contain = 4; // ListView.Contain
            QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, contain));
            return cardShows(id, texts);
        };
        QTRY_VERIFY(cardShows("s000", {"Bruno", "Loft", "Janvier 2025"}));
        // The far end is read first, then the middle, then row 0 once more, so going back is
        // covered as well: a card seen again has to show its own texts, not those of the row shown
        // last.
        QTRY_VERIFY(shownAt(199, "s199", {"Chloé", "Maison", "Octobre 2016"}));
        QTRY_VERIFY(shownAt(196, "s196", {"Chloé", "Maison", "Novembre 2016"}));
        QTRY_VERIFY(shownAt(101, "s101", {"Ana", "Studio", "Novembre 2020"}));
        QTRY_VERIFY(shownAt(0, "s000", {"Bruno", "Loft", "Janvier 2025"}));
    }

    void aDuePastTheMonthsEndShowsARealDate()
    {
        // The clock is moved before the page opens, so that its due dates are computed from the
        // new day. April has 30 days, so a due day of 31 falls on the 30th, 18 days after the
        // 12th.
        Clock::setNow(QDateTime(QDate(2025, 4, 12), QTime(10, 0)));
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1"));
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 31));
        PaymentsPageState *list = openList();
        QVERIFY(list);
        ViewHarness::click(find(QStringLiteral("paymentChip_pending")));
        QTRY_COMPARE(cardKeys(list), QStringList{"unpaid:c1"});
        const PaymentCard card = list->cards().first();
        QCOMPARE(card.dateText, QStringLiteral("30/04/2025"));
        QCOMPARE(card.daysRemainingText, QStringLiteral("18 jour(s)"));
        QCOMPARE(card.urgent, false);
        // No record for p1 is stored in this test, so the card falls back to the general word for
        // a property.
        QCOMPARE(card.propertyTitle, QStringLiteral("Bien"));
    }

    void aSecondPaymentForThePeriodIsWarnedAndRefused()
    {
        seedTwoLeases();
        // The payment is for c2 and March 2025, exactly what the form selects by default, so the
        // warning comes up without a choice being made.
        f->put(QStringLiteral("payments/m1"), payment("c2", "t2", "p2", QStringLiteral("2025-03")));
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentsPage"));
        QVERIFY(screen);
        f->navigator().push(QStringLiteral("AddEditPaymentPage"), {});
        AddEditPaymentPageState *form = currentForm();
        QVERIFY(form);
        QCOMPARE(form->selectedContractId(), QStringLiteral("c2"));
        // The text begins with a warning sign of two UTF-16 units and a space; the item's own text
        // leaves these three out, hence the mid(3) below.
        const QString warning = QStringLiteral("⚠️ Attention : Un paiement existe déjà pour cette période (2025-03). "
                                               "Enregistrer ce paiement créera un doublon.");
        QTRY_COMPARE(form->duplicateWarning(), warning);
        QTRY_VERIFY(find(QStringLiteral("duplicateWarning"))->isVisible());
        // One warning sign: the icon's.
        QCOMPARE(find(QStringLiteral("duplicateWarningText"))->property("text").toString(), warning.mid(3));
        QCOMPARE(form->contracts().first().status, QStringLiteral("Payé pour cette période"));
        // A method has to be chosen, or the validator would stop the save before the check for an
        // existing payment is reached.
        form->selectMethod(0);
        ViewHarness::click(find(QStringLiteral("savePaymentButton")));
        QTRY_VERIFY(f->messenger().isVisible());
        QCOMPARE(f->messenger().text(),
                 QStringLiteral("Erreur lors de l'enregistrement du paiement: Exception: Payment already exists for "
                                "contract c2 and period 2025-03 (Payment ID: m1)"));
        QCOMPARE(f->messenger().background(), QColor(SnackBarMessenger::kErrorRed));
        QVERIFY(f->messenger().floating());
        // After the refusal the form stays open and is no longer saving, so another period can be
        // picked and the save tried again.
        QCOMPARE(f->navigator().depth(), 2);
        QVERIFY(!form->saving());

        // Another period clears the warning.
        form->choosePeriod(2025, 2);
        QTRY_COMPARE(form->duplicateWarning(), QString());
        QCOMPARE(form->amountText(), QStringLiteral("901"));
    }

    // Names are shown as typed: the closed selector draws the name and its status apart, and
    // the entries of its popup as plain text.
    void contractNamesAreShownAsTyped_data()
    {
        QTest::addColumn<QString>("tenant");
        // Each name holds characters a text item could interpret: an ampersand can mark a shortcut
        // key, and angle brackets can be read as tags, which would then vanish from the display.
        QTest::newRow("ampersand") << "Dupont & Fils";
        QTest::newRow("angle brackets") << "a < b et c > d";
        QTest::newRow("markup") << "<b>Zoé</b> <img src=\"http://127.0.0.1:9/x.png\">";
    }
    void contractNamesAreShownAsTyped()
    {
        QFETCH(QString, tenant);
        f->put(QStringLiteral("users/owner1"), {{"email", "o@example.org"}, {"stats", Value::object()}});
        f->put(QStringLiteral("properties/p1"), propertyRecord("Studio", "", 100));
        f->put(QStringLiteral("tenants/t1"), tenantRecord(tenant.toUtf8().constData(), "p1", 100));
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        QVERIFY(f->openAlone(QStringLiteral("PaymentsPage")));
        f->navigator().push(QStringLiteral("AddEditPaymentPage"), {{"contractId", "c1"}});
        AddEditPaymentPageState *form = currentForm();
        QVERIFY(form);
        const QString name = QStringLiteral("Studio - ") + tenant;
        QQuickItem *closed = nullptr;
        QTRY_VERIFY((closed = find(QStringLiteral("contractBoxText"))) && closed->property("text").toString() == name);
        // The text property equals the name even when the item renders it as markup, so the format
        // is checked too; the popup entry gets the same pair of checks.
        QCOMPARE(closed->property("textFormat").toInt(), int(Qt::PlainText));
        QQuickItem *status = find(QStringLiteral("contractBoxStatus"));
        QVERIFY(status);
        QVERIFY(status->property("text").toString().endsWith(form->contracts().first().status));

        ViewHarness::click(find(QStringLiteral("contractBox")));
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = find(QStringLiteral("comboEntryText"))) && entry->isVisible());
        QCOMPARE(entry->property("text").toString(), name);
        QCOMPARE(entry->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(find(QStringLiteral("contractBox_option_c1")));
    }

    void thePeriodDialogsAndTheDatePicker()
    {
        seedTwoLeases();
        f->openAlone(QStringLiteral("PaymentsPage"));
        // Both arguments differ from the form's defaults, c2 and 2025-03, so the checks that
        // follow prove that they were taken.
        f->navigator().push(QStringLiteral("AddEditPaymentPage"), {{"contractId", "c1"}, {"period", "2025-01"}});
        AddEditPaymentPageState *form = currentForm();
        QVERIFY(form);
        QCOMPARE(form->selectedContractId(), QStringLiteral("c1"));
        QCOMPARE(form->selectedPeriod(), QStringLiteral("2025-01"));
        ViewHarness::click(find(QStringLiteral("periodTile")));
        QQuickItem *year = nullptr;
        QTRY_VERIFY((year = find(QStringLiteral("periodYear_2024"))) && year->isVisible());
        // With 2025 as the current year the dialog goes back to 2021 and no further.
        QVERIFY(find(QStringLiteral("periodYear_2021")));
        QVERIFY(!find(QStringLiteral("periodYear_2020")));
        QTest::qWait(300);
        ViewHarness::click(year);
        QQuickItem *month = nullptr;
        QTRY_VERIFY((month = find(QStringLiteral("periodMonth_11"))) && month->isVisible());
        QTest::qWait(300);
        ViewHarness::click(month);
        QTRY_COMPARE(form->selectedPeriod(), QStringLiteral("2024-11"));

        // The month dialog's scrim takes every press until the dialog has finished closing.
        QTRY_VERIFY(!find(QStringLiteral("dialogScrim")));
        ViewHarness::click(find(QStringLiteral("paymentDateTile")));
        QQuickItem *day = nullptr;
        QTRY_VERIFY((day = find(QStringLiteral("pickerDay_3"))) && day->isVisible());
        // Today is the 10th, so the 11th lies ahead and cannot be chosen as a payment date.
        QVERIFY(!find(QStringLiteral("pickerDay_11"))->isEnabled());
        QTest::qWait(300);
        ViewHarness::click(day);
        QTRY_COMPARE(form->paymentDateText(), QStringLiteral("03/03/2025"));
        // A picked date is midnight of that day, without the time at which it was picked.
        QCOMPARE(*form->paymentDate(), QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    }

    void theMonthlyViewSwitchesMonthsAndTabs()
    {
        seedTwoLeases();
        Value late = payment("c1", "t1", "p1", QStringLiteral("2025-03"));
        late["isLate"] = true;
        late["lateDays"] = 1;
        f->put(QStringLiteral("payments/m1"), late);
        // A lease that began after February ended owes nothing for February.
        Value recent = leaseRecord("t1", "p1", 31);
        // The lease begins on 1 March, so it counts for March but not for February. Its creation
        // time lies between those of c1 and c2, which puts it second among March's unpaid cards,
        // after c2.
        recent["startDate"] = QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
        recent["createdAt"] = 1700000100;
        f->put(QStringLiteral("contracts/c3"), recent);

        // There are two tabs, so an initialTab of 5 ends up on the last one, index 1.
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentByMonthPage"), {{"initialTab", 5}});
        auto *state = TenantScreenFixture::stateOf<PaymentByMonthPageState>(screen);
        QVERIFY(state);
        QTRY_VERIFY(state->hasData() && !state->loading());
        QCOMPARE(find(QStringLiteral("monthTabs"))->property("currentIndex").toInt(), 1);
        QCOMPARE(find(QStringLiteral("monthLabel"))->property("text").toString(), QStringLiteral("mars 2025"));
        QCOMPARE(find(QStringLiteral("paidTabText"))->property("text").toString(), QStringLiteral("Qui a payé (1)"));
        QCOMPARE(find(QStringLiteral("unpaidTabText"))->property("text").toString(), QStringLiteral("Qui n'a pas payé (2)"));
        const MonthPaidCard paid = state->paidCards().first();
        QCOMPARE(paid.title.endsWith(QStringLiteral(" c1")), true);
        QCOMPARE(paid.lateText, QStringLiteral("1 jour de retard"));
        QCOMPARE(paid.amountText, QStringLiteral("750 €"));
        // Due the 31st in March: 21 days ahead, the real due date.
        const MonthUnpaidCard c3 = state->unpaidCards().at(1);
        QCOMPARE(c3.badge, QStringLiteral("21 jours avant le paiement"));
        QCOMPARE(c3.rentText, QStringLiteral("750 EUR"));
        QCOMPARE(c3.dateText, QStringLiteral("31/03/2025"));

        // The unpaid card's icon circle sits inside its frame, clear of the border.
        QQuickItem *unpaidCard = nullptr;
        QTRY_VERIFY((unpaidCard = find(QStringLiteral("monthUnpaidCard_c3"))) && unpaidCard->isVisible());
        QList<QQuickItem *> circles;
        collectItems(unpaidCard, QStringLiteral("paymentCardIcon"), circles);
        QCOMPARE(circles.size(), 1);
        QCOMPARE(circles.first()->width(), 44.0);
        QVERIFY(circles.first()->mapToItem(unpaidCard, QPointF(0, 0)).x() >= 8);
        // The card shows its row's texts, each in its place.
        auto shownIn = [](QQuickItem *card, const char *objectName) {
            QList<QQuickItem *> items;
            collectItems(card, QString::fromLatin1(objectName), items);
            // Unless exactly one item has the name, the count comes back in place of the text, so
            // a failed comparison says how many were found.
            return items.size() == 1 ? items.first()->property("text").toString() : QStringLiteral("%1 items").arg(items.size());
        };
        QCOMPARE(shownIn(unpaidCard, "paymentCardTenant"), QStringLiteral("Ana"));
        QCOMPARE(shownIn(unpaidCard, "paymentCardProperty"), QStringLiteral("Studio"));
        QCOMPARE(shownIn(unpaidCard, "monthBadge"), QStringLiteral("21 jours avant le paiement"));
        QList<QQuickItem *> dueRows;
        collectItems(unpaidCard, QStringLiteral("monthDueDate"), dueRows);
        QCOMPARE(dueRows.size(), 1);
        QCOMPARE(shownIn(dueRows.first(), "detailValue"), QStringLiteral("31/03/2025"));

        ViewHarness::click(find(QStringLiteral("paidTab")));
        QTRY_COMPARE(find(QStringLiteral("monthTabs"))->property("currentIndex").toInt(), 0);
        // The paid card's texts start right beside its icon circle.
        QQuickItem *paidCard = nullptr;
        QTRY_VERIFY((paidCard = find(QStringLiteral("monthPaidCard_c1"))) && paidCard->isVisible());
        QList<QQuickItem *> icons, titles;
        collectItems(paidCard, QStringLiteral("monthPaidIcon"), icons);
        collectItems(paidCard, QStringLiteral("monthPaidTitle"), titles);
        QCOMPARE(icons.size(), 1);
        QCOMPARE(titles.size(), 1);
        QCOMPARE(icons.first()->width(), 40.0);
        const qreal iconRight = icons.first()->mapToItem(paidCard, QPointF(icons.first()->width(), 0)).x();
        const qreal titleLeft = titles.first()->mapToItem(paidCard, QPointF(0, 0)).x();
        // The gap between the icon's right edge and the title's left edge must be from 0 to 16: a
        // negative one means overlap, a larger one that the title has drifted away.
        QVERIFY2(titleLeft >= iconRight && titleLeft - iconRight <= 16,
                 qPrintable(QStringLiteral("icon ends at %1, title starts at %2").arg(iconRight).arg(titleLeft)));
        QCOMPARE(titles.first()->property("text").toString(), paid.title);
        QCOMPARE(shownIn(paidCard, "paidLateLine"), QStringLiteral("1 jour de retard"));

        // February: picked on its year first; c3 is not listed, c1 and c2 are days late.
        state->chooseMonth(2025, 2, 1);
        // chooseMonth sets loading before it returns. The wait below relies on this: otherwise it
        // could pass at once on the state of the previous month.
        QVERIFY(state->loading());
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->monthLabel(), QStringLiteral("février 2025"));
        QCOMPARE(state->paidCards().size(), 0);
        QStringList unpaidIds;
        for (const MonthUnpaidCard &c : state->unpaidCards())
            unpaidIds << c.rowKey;
        QCOMPARE(unpaidIds, (QStringList{"c2", "c1"}));
        // c2 was due on 5 February and today is 10 March: 23 days to the end of February plus 10
        // makes 33.
        QCOMPARE(state->unpaidCards().first().badge, QStringLiteral("33 jours de retard"));

        // Two months chosen quickly: the one the label names is shown.
        state->chooseMonth(2025, 2, 20);
        state->chooseMonth(2025, 3, 10);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->monthLabel(), QStringLiteral("mars 2025"));
        QCOMPARE(state->paidCards().size(), 1);
    }

    void aLateMonthLoadDoesNotReplaceTheNewerOne()
    {
        seedTwoLeases();
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentByMonthPage"));
        auto *state = TenantScreenFixture::stateOf<PaymentByMonthPageState>(screen);
        QVERIFY(state);
        QTRY_VERIFY(state->hasData() && !state->loading());
        // Stored after the first load, this payment belongs to January alone. If January's result
        // came in last and won, one paid card would show under February.
        f->put(QStringLiteral("payments/m1"), payment("c1", "t1", "p1", QStringLiteral("2025-01")));
        state->chooseMonth(2025, 1, 15);
        state->chooseMonth(2025, 2, 15);
        QTRY_VERIFY(!state->loading());
        // Time for a January answer still on its way; without it the checks could pass before the
        // late result arrives.
        QTest::qWait(200);
        QCOMPARE(state->period(), QStringLiteral("2025-02"));
        QCOMPARE(state->paidCards().size(), 0);
        QCOMPARE(state->unpaidCards().size(), 2);
    }

    void aFailedMonthLoadIsShownAsAFailure()
    {
        seedTwoLeases();
        // The store refuses the landlord's reads while the screen still holds the signed-in id.
        f->app()->setCurrentUserId(QString());
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentByMonthPage"), {{"initialTab", 1}});
        auto *state = TenantScreenFixture::stateOf<PaymentByMonthPageState>(screen);
        QVERIFY(state);
        // A failed load also ends with data present and loading off, so this wait finishes in both
        // cases and the error text tells them apart.
        QTRY_VERIFY(state->hasData() && !state->loading());
        QVERIFY2(state->errorText().startsWith(QStringLiteral("Erreur: [cloud_firestore/permission-denied]")),
                 qPrintable(state->errorText()));
        // Two leases are stored, so the zero on the tab comes from the refused read. The empty
        // text shows the error in place of the words for everyone having paid, which would be
        // untrue here.
        QCOMPARE(state->paidCards().size(), 0);
        QCOMPARE(state->unpaidCards().size(), 0);
        QCOMPARE(find(QStringLiteral("unpaidTabText"))->property("text").toString(), QStringLiteral("Qui n'a pas payé (0)"));
        QQuickItem *empty = find(QStringLiteral("unpaidEmptyText"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->property("text").toString(), state->errorText());

        // Readable again: the next month loads and the failure is gone.
        f->app()->setCurrentUserId(QStringLiteral("owner1"));
        state->chooseMonth(2025, 2, 1);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->errorText(), QString());
        QCOMPARE(state->unpaidCards().size(), 2);
    }

    void everyoneHasPaid()
    {
        // No tenant or property is stored: the lease and its payment are enough to decide who has
        // paid.
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        f->put(QStringLiteral("payments/m1"), payment("c1", "t1", "p1", QStringLiteral("2025-03")));
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentByMonthPage"), {{"initialTab", 1}});
        auto *state = TenantScreenFixture::stateOf<PaymentByMonthPageState>(screen);
        QTRY_VERIFY(state && state->hasData() && !state->loading());
        QCOMPARE(find(QStringLiteral("unpaidEmptyText"))->property("text").toString(),
                 QStringLiteral("Tous les locataires ont payé !"));
    }

    // A lease whose tenant and property are gone is still listed, under the words for them.
    void anUnpaidLeaseWithoutItsRecordsShowsTheirWords()
    {
        // Neither id leads to a record. Tenant and property each get a general word, while the
        // address stays empty.
        f->put(QStringLiteral("contracts/c1"), leaseRecord("ghost", "gone", 5));
        QQuickItem *screen = f->openAlone(QStringLiteral("PaymentByMonthPage"), {{"initialTab", 1}});
        auto *state = TenantScreenFixture::stateOf<PaymentByMonthPageState>(screen);
        QTRY_VERIFY(state && state->hasData() && !state->loading());
        QCOMPARE(state->unpaidCards().size(), 1);
        const MonthUnpaidCard card = state->unpaidCards().first();
        QCOMPARE(card.tenantName, QStringLiteral("Locataire"));
        QCOMPARE(card.propertyTitle, QStringLiteral("Bien"));
        QCOMPARE(card.address, QString());
        QCOMPARE(card.rentText, QStringLiteral("750 EUR"));
    }

    // An opening reads the lists once, as a refresh does: the announcements of the language and the
    // currency that come with it read nothing again.
    void anOpeningReadsItsListsOnce()
    {
        seedTwoLeases();
        f->put(QStringLiteral("payments/pay1"), payment("c1", "t1", "p1", QStringLiteral("2025-03")));
        auto reads = std::make_shared<QStringList>();
        // The hook is given the name of the collection being read; a null exception lets the read
        // go on, so here it only keeps count.
        fb::setReadRefusal([reads](const QString &collection) -> std::exception_ptr {
            *reads << collection;
            return nullptr;
        });
        PaymentsPageState *state = openList();
        QVERIFY(state);
        QCOMPARE(state->filter(), QStringLiteral("all"));
        f->settle();
        // Copied after settling, so that reads set off late by the opening are counted with it and
        // not with the refresh.
        const QStringList opening = *reads;
        reads->clear();
        state->refresh();
        QTRY_VERIFY(!state->loading());
        f->settle();
        const QStringList refreshing = *reads;
        // The hook is set outside the fixture and could go on into later tests, so it is taken
        // away before the comparisons, which end the test early when they fail.
        fb::setReadRefusal({});
        // The leases and payments: the cards' names are read as they are shown, the user when the
        // screen opens.
        for (const char *list : {"contracts", "payments"}) {
            // Without this, two counts of zero would pass as equal.
            QVERIFY(refreshing.count(QLatin1String(list)) > 0);
            QCOMPARE(opening.count(QLatin1String(list)), refreshing.count(QLatin1String(list)));
        }
    }

    void signedOutShowsOnlyNoPayments()
    {
        // The user is removed from the accounts client before the page opens; the test of a failed
        // month clears the id in the app instead, which leaves the screen signed in.
        fb::Auth::instanceFor(f->app())->setUserForTesting(std::nullopt);
        PaymentsPageState *list = openList();
        QVERIFY(list);
        QVERIFY(find(QStringLiteral("noPaymentsSignedOut"))->isVisible());
        QCOMPARE(find(QStringLiteral("noPaymentsSignedOut"))->property("text").toString(), QStringLiteral("Aucun paiement"));
        QVERIFY(!find(QStringLiteral("addPaymentButton"))->isVisible());
    }

    // Each screen in each language shows no text of the other two.
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("language");
        for (const char *screen : {"PaymentsPage", "AddEditPaymentPage", "PaymentByMonthPage"})
            for (const char *language : {"fr", "en", "tr"})
                QTest::addRow("%s %s", screen, language) << QString(screen) << QString(language);
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, screen);
        QFETCH(QString, language);
        seedTwoLeases();
        f->put(QStringLiteral("payments/m1"), payment("c1", "t1", "p1", QStringLiteral("2025-03")));
        // Set before the page opens, so each text is made in this language from the start; a
        // change while the page is open is checked at the end.
        waitForTask(f->harness->container().read(languageProvider).setLanguage(language));
        f->openAlone(QStringLiteral("PaymentsPage"));
        if (screen != QLatin1String("PaymentsPage"))
            f->navigator().push(screen, {});
        f->settle();
        QTest::qWait(400);
        const TranslationTable &table = PaymentsTranslations::table();
        // A text that is the same in two languages is no sign of the wrong one, so the chosen
        // language's own texts are never counted as foreign. For Turkish the English
        // daysRemainingLabel is left out as well.
        QSet<QString> own;
        for (const QString &text : table.value(language))
            own.insert(text);
        QSet<QString> foreign;
        for (const char *other : {"fr", "en", "tr"})
            if (language != QLatin1String(other))
                for (const QString &text : table.value(other))
                    if (!own.contains(text) && !(language == QLatin1String("tr") && text == table["en"].value("daysRemainingLabel")))
                        foreign.insert(text);
        QStringList texts;
        visibleTexts(f->navigator().currentScreen(), texts);
        QVERIFY(!texts.isEmpty());
        for (const QString &text : texts)
            QVERIFY2(!foreign.contains(text), qPrintable(text));
        // A change of language follows at once.
        const QString next = language == QLatin1String("fr") ? QStringLiteral("en") : QStringLiteral("fr");
        waitForTask(f->harness->container().read(languageProvider).setLanguage(next));
        QStringList after;
        visibleTexts(f->navigator().currentScreen(), after);
        QVERIFY(after != texts);
    }
};

QTEST_MAIN(TestPaymentScreens)
#include "tst_payment_screens.moc"
