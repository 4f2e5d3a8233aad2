/*
 * Drives the lease screens (the list, the detail and the four-page form) in a real window over a
 * seeded store, and checks what they show, what they save and which notifications they leave
 * scheduled. init() builds the fixture and its records, then a test opens a screen and works it by
 * object name or through its state object. A pushed screen's pending result is kept in `route`,
 * and routeResult() waits for what it closed with. The expected values assume the fixture's date,
 * 10 March 2025. Popups and page slides take time, so many clicks are preceded by a short wait or
 * by waitUntilGone().
 */
#include "app/pages/tenants/tenant_screen_fixture.h"

#include "app/pages/contracts/add_edit_contract_page.h"
#include "app/pages/contracts/contract_detail_page.h"
#include "app/pages/contracts/contracts_page.h"
#include "platform/desktop/local_notifications.h"
#include "platform/firebase/auth.h"
#include "providers/settings_providers.h"
#include "services/notification_service.h"
#include "services/payment_notification_service.h"
#include "translate/contracts_translations.h"
#include "support/wait_or_fail.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <optional>

namespace {

// Keys in the map's own iteration order, not sorted, since one test checks that order.
QStringList keysOf(const Value &map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Gives -1 when no entry has the value. Several callers index a list with the result directly, so
// the entry must exist there.
int optionIndex(const QList<ContractChoice> &options, const QString &value)
{
    for (int i = 0; i < options.size(); ++i)
        if (options[i].value == value)
            return i;
    return -1;
}

// Every visible text under `item`.
void visibleTexts(QQuickItem *item, QStringList &out)
{
    // A hidden item ends the walk for its whole branch, so pages and popups that are not on screen
    // add no text.
    if (!item || !item->isVisible())
        return;
    // For an item without a text property this is an invalid QVariant, which lets the walk pass
    // through items of any type.
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        out << text.toString();
    for (QQuickItem *child : item->childItems())
        visibleTexts(child, out);
}

// Notifications are tied to a lease by their payload, "contract:" followed by its id, so those of
// other leases are left out.
QList<PendingNotification> notificationsOf(const QString &contractId)
{
    QList<PendingNotification> out;
    for (const PendingNotification &n : LocalNotifications::instance().pending())
        if (n.payload == QStringLiteral("contract:") + contractId)
            out << n;
    return out;
}

} // namespace

class TestContractScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;
    // The pending result of the screen pushed last. It is optional because a test may push no
    // screen, and cleanup() drops it before the fixture that owns the navigator.
    std::optional<QCoro::Task<QVariant>> route;

    // The visible item of that name, else any.
    QQuickItem *find(const char *name) const
    {
        // Several items can carry the same name. The hidden fallback matters to tests that check
        // an item is not visible: they need the item, not null.
        const QList<QQuickItem *> all = f->harness->findAll(QString::fromLatin1(name));
        for (QQuickItem *item : all)
            if (item->isVisible())
                return item;
        return all.isEmpty() ? nullptr : all.first();
    }
    void click(const char *name)
    {
        // Looks the item up again at each retry, as it may be created or shown late. A timeout
        // fails the test but returns from this helper alone, so the caller's next lines still run.
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = find(name)) && item->isVisible(), name);
        ViewHarness::click(item);
    }
    // A closing popup's overlay takes clicks until the popup is gone.
    void waitUntilGone(const char *name)
    {
        // Counts as gone when hidden or destroyed: the QPointer turns null if the item is deleted
        // during the wait. An item that is not found at all passes at once.
        QPointer<QQuickItem> item(find(name));
        QTRY_VERIFY2(!item || !item->isVisible(), name);
    }
    // What the pushed screen closed with; none when it stays open (bounded, so that a failed
    // step before it fails the test instead of hanging it).
    std::optional<QVariant> routeResult()
    {
        // The result is shared with the coroutine, which can still be waiting when this function
        // gives up after the time limit; a local variable would then be written after its end.
        auto closed = std::make_shared<std::optional<QVariant>>();
        // Task and output are parameters, not captures. Parameters are moved into the coroutine
        // frame, while captures live in the lambda object, a temporary destroyed at the end of
        // this statement. Moving the task out also means this function can be used once for each
        // pushed screen.
        [](QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
            *out = co_await std::move(task);
        }(std::move(*route), closed);
        // The QTRY macros end in a bare return, which does not compile in a function that returns
        // a value.
        WAIT_OR_FAIL([closed] { return closed->has_value(); }, 10000);
        return *closed;
    }
    // One free pair and one taken pair: property p1 is vacant and tenant t1 has no home, while
    // lease c0 joins tenant t2 to property p2. The status of p2 and the home of t2 agree with that
    // lease, and the forms rely on it to disable both entries.
    void seed()
    {
        f->put(QStringLiteral("users/owner1"), Value{{"fullName", "Marie Dupont"}, {"currency", "EUR"},
                                                     {"stats", {{"activeContracts", 1}}}, {"updatedAt", 1}});
        Value p1 = propertyRecord("Studio Lumière", "3 rue Neuve", 1700000300);
        // The rent that the form fills in when this property is chosen.
        p1["monthlyRent"] = 850;
        p1["status"] = "vacant";
        f->put(QStringLiteral("properties/p1"), p1);
        Value p2 = propertyRecord("Villa Azur", "9 quai Bleu", 1700000200);
        p2["status"] = "occupied";
        f->put(QStringLiteral("properties/p2"), p2);
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Awa Diallo", nullptr, 1700000300));
        f->put(QStringLiteral("tenants/t2"), tenantRecord("Jean Martin", "p2", 1700000200));
        f->put(QStringLiteral("contracts/c0"), leaseRecord("t2", "p2", 10));
    }
    // Opens a screen on top of TenantsPage, so that it has a page to return to when it closes, and
    // keeps its result in `route`. A second push replaces the earlier task.
    template <class State>
    State *pushScreen(const QString &screen, const QVariantMap &args = {})
    {
        f->openAlone(QStringLiteral("TenantsPage"));
        route = f->navigator().push(screen, args);
        f->settle();
        return TenantScreenFixture::stateOf<State>(f->navigator().currentScreen());
    }
    // Without an id the form starts a new lease; with one it edits that lease. Returns once
    // loading has ended, or null if the form closed itself meanwhile.
    AddEditContractPageState *openForm(const QString &contractId = {})
    {
        auto *state = pushScreen<AddEditContractPageState>(
            QStringLiteral("AddEditContractPage"),
            contractId.isEmpty() ? QVariantMap{} : QVariantMap{{QStringLiteral("contractId"), contractId}});
        // A form that closes itself (an unknown lease) is gone before its load ends.
        QPointer<AddEditContractPageState> alive(state);
        // Either outcome ends the wait. Asking the raw pointer for loading() would read a deleted
        // object when the form closes itself.
        if (state)
            WAIT_OR_FAIL([alive] { return !alive || !alive->loading(); }, 5000);
        // Converts to null if the form is gone, so the caller never receives a dangling pointer.
        return alive;
    }
    // Fails when a visible text is a lease text of another language only.
    void checkLanguage(const QString &language)
    {
        // A shown text fails if it equals an entry of another language's table and none of the
        // current one. Words that two languages share pass, and so do names and composed texts,
        // which equal no entry.
        const TranslationTable &table = ContractsTranslations::table();
        QSet<QString> own;
        for (const QString &text : table[language])
            own.insert(text);
        QStringList texts;
        visibleTexts(f->harness->window().contentItem(), texts);
        for (const QString &text : texts)
            for (const QString &other : {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("tr")})
                if (other != language && !own.contains(text))
                    QVERIFY2(!QStringList(table[other].values()).contains(text),
                             qPrintable(language + QStringLiteral(": ") + text));
    }

private slots:
    void init()
    {
        // The fixture signs the landlord in through the accounts client, where the screens read the user.
        f = std::make_unique<TenantScreenFixture>();
        // Such as a handler whose item was taken out of the window under a tap.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^QObject::")));
        // The notification list is a process-wide singleton, so it is emptied before and after
        // each test; the counts below would otherwise include earlier leases.
        LocalNotifications::instance().reset();
        waitForTask(NotificationService::initialize());
        // Notifications are reported as presented without being handed to the desktop.
        LocalNotifications::instance().setPresenter([](const PendingNotification &) { return true; });
        PaymentNotificationService::initializeTimezones();
        seed();
    }
    void cleanup()
    {
        // The route comes from the fixture's navigator, so it is released first.
        route.reset();
        f.reset();
        LocalNotifications::instance().reset();
    }

    // The click on "next" right after a day was picked reaches the button, not the fading picker.
    void nextRightAfterPickingADateIsNotLost()
    {
        f->openAlone(QStringLiteral("ContractsPage"));
        click("addContractButton");
        f->settle();
        auto *state = TenantScreenFixture::stateOf<AddEditContractPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        // The tests choose by index in the option list, so the position is looked up by record id
        // instead of being assumed.
        state->chooseProperty(optionIndex(state->propertyOptions(), "p1"));
        state->chooseTenant(optionIndex(state->tenantOptions(), "t1"));
        click("stepNext");
        QCOMPARE(state->currentStep(), 1);
        f->settle();
        QTest::qWait(350); // the page slides in
        ViewHarness::setText(find("rentField"), QStringLiteral("900"));
        // A page with neither an end date nor this box ticked would refuse to advance, and the
        // final click would fail for the wrong reason.
        click("noEndDateBox");
        QVERIFY(state->noEndDate());
        click("startDateTile");
        QTRY_VERIFY(find("pickerDay_1") && find("pickerDay_1")->isVisible());
        QTest::qWait(300);
        click("pickerDay_1");
        QCOMPARE(state->startDateText(), QStringLiteral("01/03/2025"));
        // Deliberately no wait since the day was picked: the picker may still be fading, and its
        // overlay must not take this click. The lease creation test below does wait at that point.
        click("stepNext");
        QCOMPARE(state->currentStep(), 2);
    }

    void createsALeaseThroughTheFourPages()
    {
        f->openAlone(QStringLiteral("ContractsPage"));
        click("addContractButton");
        f->settle();
        auto *state = TenantScreenFixture::stateOf<AddEditContractPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->selectedCurrency(), QStringLiteral("EUR"));

        // The occupied property is listed, disabled, with its occupant.
        const QList<ContractChoice> properties = state->propertyOptions();
        // Two seeded properties and a first entry that stands for no choice, at index 0.
        QCOMPARE(properties.size(), 3);
        const ContractChoice villa = properties[optionIndex(properties, "p2")];
        QVERIFY(villa.disabled);
        QCOMPARE(villa.line1, QStringLiteral("Déjà occupé par Jean Martin"));
        const ContractChoice jean = state->tenantOptions()[optionIndex(state->tenantOptions(), "t2")];
        QVERIFY(jean.disabled);
        QCOMPARE(jean.line1, QStringLiteral("Déjà assigné à: Villa Azur"));
        QCOMPARE(jean.line2, QStringLiteral("Avec le propriétaire: Marie Dupont"));
        state->chooseProperty(optionIndex(properties, "p2"));
        // Choosing a disabled entry changes nothing: the index stays at 0 instead of moving to p2.
        QCOMPARE(state->propertyIndex(), 0);

        click("stepNext");
        QCOMPARE(f->messenger().text(), QStringLiteral("Veuillez sélectionner un bien"));
        QCOMPARE(f->messenger().background(), QColor(0xF4, 0x43, 0x36));
        QVERIFY(f->messenger().floating());
        QCOMPARE(state->currentStep(), 0);
        // Snack bars queue: dismissed, so that the save's own shows as soon as it is asked for.
        f->messenger().hideCurrent();

        state->chooseProperty(optionIndex(properties, "p1"));
        // Choosing the property fills in its rent of 850, which may arrive after the call, hence
        // the retry.
        QTRY_COMPARE(state->monthlyRent(), QStringLiteral("850"));
        state->chooseTenant(optionIndex(state->tenantOptions(), "t1"));
        click("stepNext");
        QCOMPARE(state->currentStep(), 1);
        QTRY_COMPARE(find("propertyRentInfoText")->property("text").toString(),
                     QStringLiteral("Montant défini pour ce bien: 850"));

        ViewHarness::setText(find("rentField"), QStringLiteral("1250.75"));
        // The typed amount replaces the one taken from the property; the saved lease is checked
        // for 1250.75 further down.
        QCOMPARE(state->monthlyRent(), QStringLiteral("1250.75"));
        f->settle();
        QTest::qWait(350);
        // The tile's caption and date sit beside its icon.
        const qreal valueX = find("dateTileValue")->mapToItem(find("startDateTile"), QPointF()).x();
        QVERIFY2(valueX < 72, qPrintable(QString::number(valueX)));
        click("startDateTile");
        QTest::qWait(300);
        click("pickerDay_1");
        QCOMPARE(state->startDateText(), QStringLiteral("01/03/2025"));
        // The tick box lies under the closing picker's overlay, so a click sent too early would
        // not reach it.
        waitUntilGone("pickerDay_1");
        click("noEndDateBox");
        QVERIFY(state->noEndDate());
        QVERIFY(!find("endDateTile")->isVisible());
        click("stepNext");
        QCOMPARE(state->currentStep(), 2);

        QTest::qWait(350);
        // A deposit of 0 is allowed, unlike a rent of 0, and must be stored as 0 and not as
        // missing.
        ViewHarness::setText(find("depositField"), QStringLiteral("0"));
        click("dueDay_5");
        QCOMPARE(state->dueDay(), 5);
        click("stepNext");
        QCOMPARE(state->currentStep(), 3);
        QTest::qWait(350);
        QCOMPARE(find("stepNext")->property("text").toString(), QStringLiteral("Terminer"));
        // Notes made of blanks alone count as none, and are expected as null in the stored lease.
        state->setNotes(QStringLiteral("   "));
        click("stepNext");

        // Closing the form brings the navigator back to the list alone, at depth 1. The save has
        // to finish first, so this waits.
        QTRY_VERIFY(!f->navigator().currentScreen() || f->navigator().depth() == 1);
        QCOMPARE(f->messenger().text(), QStringLiteral("Contrat créé avec succès"));
        QCOMPARE(f->messenger().background(), QColor(0x4C, 0xAF, 0x50));

        // The new lease's id is not known to the test, so it is found by tenant and owner. The
        // seed gives t1 no lease, so exactly one can match.
        const auto snap = waitForTask(fb::Firestore::instance(f->app())->collection(QStringLiteral("contracts"))
                                          .where(QStringLiteral("tenantId"), fb::Op::isEqualTo, Value("t1"))
                                          .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, Value("owner1"))
                                          .get());
        QCOMPARE(snap.size(), 1);
        const Value stored = snap.docs().front().data();
        QCOMPARE(stored["monthlyRent"].get<double>(), 1250.75);
        QVERIFY(stored["endDate"].is_null());
        QCOMPARE(stored["deposit"].get<double>(), 0.0);
        QCOMPARE(stored["dueDay"].get<qint64>(), qint64(5));
        QVERIFY(stored["notes"].is_null());
        QCOMPARE(stored["status"].get<std::string>(), std::string("active"));
        QCOMPARE(stored["startDate"].get<qint64>(), QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toSecsSinceEpoch());
        // Saving the lease also updates the property, which was seeded as vacant.
        QCOMPARE(f->fields(QStringLiteral("properties/p1"))["status"].get<std::string>(), std::string("occupied"));
        // The reminder of 5 April and the overdue notice of 5 March.
        QCOMPARE(notificationsOf(snap.docs().front().id()).size(), 2);
    }

    // The tab shows names, never ids: it reads them again for a lease that names a property or
    // tenant it has not read, and when the lease form returns true.
    void leasesTabReadsTheNamesAgain_data()
    {
        QTest::addColumn<bool>("throughTheForm");
        QTest::newRow("a lease of records made since") << false;
        QTest::newRow("the lease form returns true") << true;
    }
    void leasesTabReadsTheNamesAgain()
    {
        QFETCH(bool, throughTheForm);
        f->openAlone(QStringLiteral("ContractsPage"));
        auto *state = TenantScreenFixture::stateOf<ContractsPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        // Takes a pointer to member so that one lookup serves both the property and the tenant
        // name. It gives an empty string while the card is not there yet, which the retrying
        // comparisons simply wait out.
        const auto nameOf = [state](const QString &contractId, QString ContractCardRow::*field) {
            for (const ContractCardRow &card : state->cards())
                if (card.rowKey == contractId)
                    return card.*field;
            return QString();
        };
        QTRY_COMPARE(nameOf(QStringLiteral("c0"), &ContractCardRow::propertyName), QStringLiteral("Villa Azur"));
        if (throughTheForm) {
            // A record renamed since, while the form is open: only a new read shows it.
            state->addContract();
            f->settle();
            // Depth 2 means the form lies over the list. The rename has to happen while it is
            // open, after the list has read the old name.
            QTRY_COMPARE(f->navigator().depth(), 2);
            Value renamed = f->fields(QStringLiteral("properties/p2"));
            renamed["title"] = "Villa Marine";
            f->put(QStringLiteral("properties/p2"), renamed);
            // Closes the form with the value it returns after a save, without saving anything.
            // That result alone must make the list read the names again.
            QVERIFY(f->navigator().pop(true));
            QTRY_COMPARE(nameOf(QStringLiteral("c0"), &ContractCardRow::propertyName), QStringLiteral("Villa Marine"));
            return;
        }
        // Property and tenant are written before the lease: the lease's arrival is what makes the
        // tab look for their names, and they must be there by then.
        f->put(QStringLiteral("properties/p9"), propertyRecord("Maison Neuve", "1 rue Haute", 1700000400));
        f->put(QStringLiteral("tenants/t9"), tenantRecord("Léa Rossi", "p9", 1700000400));
        f->put(QStringLiteral("contracts/c9"), leaseRecord("t9", "p9", 5));
        QTRY_COMPARE(nameOf(QStringLiteral("c9"), &ContractCardRow::propertyName), QStringLiteral("Maison Neuve"));
        QCOMPARE(nameOf(QStringLiteral("c9"), &ContractCardRow::tenantName), QStringLiteral("Léa Rossi"));
        // Searching by the new names finds the lease.
        state->setSearch(QStringLiteral("rossi"));
        // "rossi" finds "Léa Rossi", so the search ignores case.
        QTRY_COMPARE(state->cards().size(), 1);
    }

    // Pull-to-refresh answers a desktop's gestures too: the wheel or the touchpad pulled on past
    // the top of the list, and F5.
    void pullToRefreshAnswersTheWheelAndF5_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("mouse wheel") << "wheel";
        QTest::newRow("touchpad") << "touchpad";
        QTest::newRow("F5") << "F5";
    }
    // The property is renamed in the store behind the list's back. The old name stays on the card
    // until a refresh reads it again, so the name tells whether the gesture worked.
    void pullToRefreshAnswersTheWheelAndF5()
    {
        QFETCH(QString, gesture);
        f->openAlone(QStringLiteral("ContractsPage"));
        auto *state = TenantScreenFixture::stateOf<ContractsPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        const auto shownName = [state] {
            return state->cards().isEmpty() ? QString() : state->cards().first().propertyName;
        };
        QTRY_COMPARE(shownName(), QStringLiteral("Villa Azur"));
        Value renamed = f->fields(QStringLiteral("properties/p2"));
        renamed["title"] = "Villa Marine";
        f->put(QStringLiteral("properties/p2"), renamed);
        QQuickItem *list = find("contractList");
        QVERIFY(list && list->isVisible());
        QQuickWindow &window = f->harness->window();
        // A point in the middle of the list, 40 pixels below its top edge, turned into window
        // coordinates because the event is sent to the window.
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, 40));
        // A mouse wheel reports angles alone and no scroll phase, a touchpad also reports pixels
        // and sends updates within a phase. The list has to answer both kinds of event.
        const auto wheel = [&](QPoint pixels, QPoint angle) {
            QWheelEvent event(at, window.mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                              pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate, false);
            QCoreApplication::sendEvent(&window, &event);
        };
        if (gesture == QLatin1String("wheel")) {
            // One notch is scrolling to the top, not a pull.
            wheel({}, {0, 120});
            // Leaves time for an unwanted refresh to show itself before the old name is checked.
            QTest::qWait(100);
            QCOMPARE(shownName(), QStringLiteral("Villa Azur"));
            // The second notch goes on past the top and counts as the pull. In Qt, 120 is one
            // notch of an ordinary wheel.
            wheel({}, {0, 120});
        } else if (gesture == QLatin1String("touchpad")) {
            // A single movement of 100 pixels is enough here, without a first one to reach the
            // top.
            wheel({0, 100}, {0, 300});
        } else {
            QTest::keyClick(&window, Qt::Key_F5);
        }
        QTRY_COMPARE(shownName(), QStringLiteral("Villa Marine"));
    }

    void selectorsShowTheChoiceAfterALanguageChange()
    {
        AddEditContractPageState *state = openForm();
        QVERIFY(state);
        state->chooseProperty(optionIndex(state->propertyOptions(), "p1"));
        state->chooseTenant(optionIndex(state->tenantOptions(), "t1"));
        f->harness->container().read(languageProvider).apply(QStringLiteral("en"));
        // The lists are built anew in English; the boxes stay on the entries chosen.
        QCOMPARE(find("propertyBox")->property("currentIndex").toInt(), state->propertyIndex());
        // The index alone does not prove that the rebuilt box still names its entry, so the
        // displayed text is checked as well.
        QCOMPARE(find("propertyBox")->property("displayText").toString(), QStringLiteral("Studio Lumière"));
        QCOMPARE(find("tenantBox")->property("currentIndex").toInt(), state->tenantIndex());
        QCOMPARE(find("tenantBox")->property("displayText").toString(), QStringLiteral("Awa Diallo"));
    }

    void contractMapKeepsItsKeyOrder()
    {
        AddEditContractPageState *state = openForm();
        QVERIFY(state);
        // Compares the order as well as the set of keys, so a key added or moved in the form's map
        // has to be changed here too.
        QCOMPARE(keysOf(state->contractMap()),
                 (QStringList{"propertyId", "tenantId", "monthlyRent", "currency", "startDate", "endDate", "deposit",
                              "dueDay", "autoReminders", "notes", "status"}));
    }

    // `amount` is the rent on page 1 and the deposit on page 2, where the dates are left empty
    // because the test fills page 1 itself. A due day of 0 means none is chosen, and an empty
    // message means the page may be left.
    void pageChecks_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");   // "none": the no-end-date box
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<QString>("message");
        QTest::newRow("rent blank") << 1 << "" << "2025-03-01" << "none" << 0 << "Veuillez entrer le loyer mensuel";
        QTest::newRow("rent 0") << 1 << "0" << "2025-03-01" << "none" << 0 << "Le montant doit être supérieur à 0";
        // An unreadable amount gets the same message as one that is too low; just a blank field
        // has a message of its own.
        QTest::newRow("rent 12,5") << 1 << "12,5" << "2025-03-01" << "none" << 0 << "Le montant doit être supérieur à 0";
        QTest::newRow("rent -1") << 1 << "-1" << "2025-03-01" << "none" << 0 << "Le montant doit être supérieur à 0";
        QTest::newRow("no start") << 1 << "850" << "" << "none" << 0 << "Veuillez sélectionner la date de début";
        // Leaving the end empty is not the same as ticking the box: it is refused, with the
        // message also used for an end before the start.
        QTest::newRow("no end, box clear") << 1 << "850" << "2025-03-01" << "" << 0
                                           << "La date de fin doit être après la date de début";
        QTest::newRow("end a day early") << 1 << "850" << "2025-03-01" << "2025-02-28" << 0
                                         << "La date de fin doit être après la date de début";
        // The same day for start and end is accepted; the end is refused when it lies earlier, as
        // in the row above.
        QTest::newRow("end equal to start") << 1 << "850" << "2025-03-01" << "2025-03-01" << 0 << "";
        QTest::newRow("no end date") << 1 << "12.5" << "2025-03-01" << "none" << 0 << "";
        QTest::newRow("deposit blank") << 2 << "" << "" << "" << 5 << "Veuillez entrer le montant de la caution";
        QTest::newRow("deposit -1") << 2 << "-1" << "" << "" << 5 << "Le montant doit être supérieur ou égal à 0";
        QTest::newRow("deposit 12,5") << 2 << "12,5" << "" << "" << 5 << "Le montant doit être supérieur ou égal à 0";
        QTest::newRow("no due day") << 2 << "0" << "" << "" << 0 << "Le jour d'échéance doit être entre 1 et 31";
        QTest::newRow("deposit 0") << 2 << "0" << "" << "" << 5 << "";
    }
    void pageChecks()
    {
        QFETCH(int, page);
        QFETCH(QString, amount);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, dueDay);
        QFETCH(QString, message);
        AddEditContractPageState *state = openForm();
        QVERIFY(state);
        state->chooseProperty(optionIndex(state->propertyOptions(), "p1"));
        state->chooseTenant(optionIndex(state->tenantOptions(), "t1"));
        // Page 0 asks for a property and a tenant. With both chosen it has nothing to report and
        // _nextStep() can leave it.
        QCOMPARE(state->validationMessage(), QString());
        state->_nextStep();
        // Page 2 is reached through page 1, so that page first gets values known to be valid; the
        // row's amount is then the deposit.
        if (page == 2) {
            state->setMonthlyRent(QStringLiteral("850"));
            state->pickStartDate(QStringLiteral("2025-03-01"));
            state->setNoEndDate(true);
            state->_nextStep();
            QCOMPARE(state->currentStep(), 2);
            state->setDeposit(amount);
            // Skipped for 0, so the form keeps its initial state, which the "no due day" row
            // needs.
            if (dueDay)
                state->setDueDay(dueDay);
        } else {
            // Set even when blank: choosing p1 may have filled in 850, which would hide the
            // message for a missing rent.
            state->setMonthlyRent(amount);
            if (!start.isEmpty())
                state->pickStartDate(start);
            if (end == QLatin1String("none"))
                state->setNoEndDate(true);
            else if (!end.isEmpty())
                state->pickEndDate(end);
        }
        QCOMPARE(state->validationMessage(), message);
    }

    void pickerOpensInsideItsRange()
    {
        Value old = leaseRecord("t1", "p1", 5);
        old["startDate"] = QDateTime(QDate(2010, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        f->put(QStringLiteral("contracts/old"), old);
        AddEditContractPageState *state = openForm(QStringLiteral("old"));
        QVERIFY(state);
        const QVariantMap range = state->startDateRange();
        // The range reaches 3650 days either side of 10 March 2025, hence 13 March 2015 and 8
        // March 2035 and not the 10th. The lease began in 2010, before the minimum, so the picker
        // opens on the minimum instead of on a day outside its range.
        QCOMPARE(range["minimum"].toString(), QStringLiteral("2015-03-13"));
        QCOMPARE(range["initial"].toString(), QStringLiteral("2015-03-13"));
        QCOMPARE(range["maximum"].toString(), QStringLiteral("2035-03-08"));
        // Picking a start after the end clears the end.
        state->pickEndDate(QStringLiteral("2025-06-01"));
        state->pickStartDate(QStringLiteral("2025-07-01"));
        // The end of 1 June lies before the new start of 1 July.
        QCOMPARE(state->endDateText(), QString());
        // With the end cleared, its picker proposes a date one year after the new start.
        QCOMPARE(state->endDateRange()["initial"].toString(), QStringLiteral("2026-07-01"));
    }

    void editingKeepsTheAmountsAndTheStatus()
    {
        Value lease = leaseRecord("t1", "p1", 5);
        lease["monthlyRent"] = 1250.75;
        lease["deposit"] = 0.0;
        // Differs from the owner's EUR, so that an edit which fell back to the owner's currency
        // would be noticed.
        lease["currency"] = "USD";
        lease["endDate"] = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        f->put(QStringLiteral("contracts/c1"), lease);
        // A notice scheduled before the edit, for another due day.
        waitForTask(PaymentNotificationService::scheduleOverdueNotification(
            QStringLiteral("c1"), 1250.75, QStringLiteral("USD"), QDateTime(QDate(2025, 2, 20), QTime(0, 0)),
            QStringLiteral("Studio")));
        // Makes sure there is an old notice to replace; without it the count after the edit would
        // prove less.
        QCOMPARE(notificationsOf(QStringLiteral("c1")).size(), 1);

        AddEditContractPageState *state = openForm(QStringLiteral("c1"));
        QVERIFY(state);
        QCOMPARE(state->monthlyRent(), QStringLiteral("1250.75"));
        QCOMPARE(state->deposit(), QStringLiteral("0"));
        QCOMPARE(state->selectedCurrency(), QStringLiteral("USD"));
        QCOMPARE(state->endDateText(), QStringLiteral("01/01/2026"));
        // The lease's own property and tenant are free for it.
        QVERIFY(!state->propertyOptions()[state->propertyIndex()].disabled);
        // The loaded lease satisfies the first three pages as it stands, so three steps lead from
        // page 0 to page 3.
        for (int i = 0; i < 3; ++i)
            state->_nextStep();
        QCOMPARE(state->currentStep(), 3);
        // Attached before the last step, which starts the save, so that the signal cannot be
        // missed.
        QSignalSpy done(state, &AddEditContractPageState::saveDone);
        state->_nextStep();
        QVERIFY(done.wait(5000));
        QCOMPARE(done.at(0).at(0).toBool(), true);
        const std::optional<QVariant> closed = routeResult();
        QVERIFY2(closed, "the form stayed open");
        QCOMPARE(*closed, QVariant(true));
        QCOMPARE(f->messenger().text(), QStringLiteral("Contrat mis à jour avec succès"));
        const Value stored = f->fields(QStringLiteral("contracts/c1"));
        QCOMPARE(stored["monthlyRent"].get<double>(), 1250.75);
        QCOMPARE(stored["deposit"].get<double>(), 0.0);
        QCOMPARE(stored["currency"].get<std::string>(), std::string("USD"));
        QCOMPARE(stored["status"].get<std::string>(), std::string("active"));
        // The old notice is gone; the edit scheduled the lease's own two.
        const QList<PendingNotification> notices = notificationsOf(QStringLiteral("c1"));
        // Had the old notice been left in place, there would be three.
        QCOMPARE(notices.size(), 2);
        for (const PendingNotification &n : notices)
            QVERIFY(n.body.contains(QStringLiteral("1250.75 $")));
    }

    void editingAnUnknownLeaseSaysSoAndCloses()
    {
        AddEditContractPageState *state = openForm(QStringLiteral("nope"));
        // The form may already have closed itself, in which case this is null. It is therefore not
        // checked; the result of the route is what counts.
        Q_UNUSED(state);
        const std::optional<QVariant> closed = routeResult();
        QVERIFY2(closed, "the form stayed open");
        // An empty result and not true, which would tell the opener that a lease was saved.
        QCOMPARE(*closed, QVariant());
        QCOMPARE(f->messenger().text(), QStringLiteral("Aucun contrat trouvé"));
    }

    void listSearchChipsAndBadges()
    {
        Value ending = leaseRecord("t1", "p1", 5);
        ending["endDate"] = QDateTime(QDate(2025, 3, 11), QTime(0, 0)).toSecsSinceEpoch();
        // Later than the time given to c2 below, which fixes the order of the cards: c1, then c2,
        // then the seeded c0.
        ending["createdAt"] = 1700000500;
        f->put(QStringLiteral("contracts/c1"), ending);
        Value expired = leaseRecord("t1", "p9", 5);
        expired["endDate"] = QDateTime(QDate(2025, 3, 5), QTime(0, 0)).toSecsSinceEpoch();
        expired["createdAt"] = 1700000400;
        f->put(QStringLiteral("contracts/c2"), expired);
        f->openAlone(QStringLiteral("ContractsPage"));
        auto *state = TenantScreenFixture::stateOf<ContractsPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 3);
        // Waits for the names, which are read separately from the leases; the cards can be there
        // before them.
        QTRY_COMPARE(state->cards()[0].propertyName, QStringLiteral("Studio Lumière"));
        const ContractCardRow first = state->cards()[0];
        QCOMPARE(first.badgeText, QStringLiteral("Actif"));
        // The lease ends on 11 March at midnight, less than a day away. The badge stays "Actif"
        // while the strip counts one calendar day.
        QCOMPARE(first.stripText, QStringLiteral("1 jour restant"));
        QCOMPARE(first.rentText, QStringLiteral("750 €"));
        const ContractCardRow second = state->cards()[1];
        // The store holds no property p9, so the card has no title to show and falls back to the
        // id.
        QCOMPARE(second.propertyName, QStringLiteral("p9"));
        QCOMPARE(second.badgeText, QStringLiteral("Expiré"));
        QCOMPARE(second.stripText, QStringLiteral("Expiré depuis 5 jours"));
        QVERIFY(second.expired);
        QCOMPARE(state->cards()[2].endText, QStringLiteral("Illimité"));

        ViewHarness::setText(find("searchField"), QStringLiteral("JEAN"));
        QCOMPARE(state->cards().size(), 1);
        // "JEAN" matches the tenant Jean Martin of lease c0, whatever the case.
        QCOMPARE(state->cards()[0].rowKey, QStringLiteral("c0"));
        click("searchClear");
        QCOMPARE(state->cards().size(), 3);
        // Becomes null if the chip is destroyed, so a rebuilt chip cannot pass for the one that
        // was clicked.
        QPointer<QQuickItem> expiredChip(find("chip_expired"));
        click("chip_expired");
        // The chip tapped is marked, not rebuilt.
        QVERIFY(expiredChip && expiredChip == find("chip_expired"));
        QVERIFY(expiredChip->property("selected").toBool());
        QCOMPARE(state->cards().size(), 1);
        QCOMPARE(state->cards()[0].rowKey, QStringLiteral("c2"));
        click("chip_pending");
        QTRY_VERIFY(find("emptyTitle")->isVisible());
        QCOMPARE(find("emptyTitle")->property("text").toString(), QStringLiteral("Aucun contrat trouvé"));
        click("chip_active");
        // The expired lease c2 is among them: this chip goes by the stored status, which stays
        // active after the end date, while the expired chip goes by the date.
        QCOMPARE(state->cards().size(), 3);
        click("chip_all");

        // A card opens the lease's detail.
        click("contractCard_0");
        f->settle();
        auto *detail = TenantScreenFixture::stateOf<ContractDetailPageState>(f->navigator().currentScreen());
        QVERIFY(detail);
        // Card 0 is c1, the lease created last.
        QCOMPARE(detail->contractId(), QStringLiteral("c1"));
    }

    void detailShowsTheLeaseAndEndsIt()
    {
        FirestoreService service;
        // Gives the lease notifications before the screen opens, so that their absence at the end
        // shows that ending the lease cancelled them.
        waitForTask(PaymentNotificationService::rescheduleContractNotifications(service, QStringLiteral("c0")));
        auto *state = pushScreen<ContractDetailPageState>(QStringLiteral("ContractDetailPage"),
                                                          {{QStringLiteral("contractId"), QStringLiteral("c0")}});
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        // Joined as key=value, so that one comparison covers the rows, their texts and their
        // order.
        QStringList values;
        for (const DetailRow &d : state->details())
            values << d.key + "=" + d.value;
        // An open-ended lease shows "Illimité" for both its end and its duration. There is no row
        // for notes here; the ended lease in the next test has notes and gets one.
        QCOMPARE(values, (QStringList{"property=Villa Azur", "tenant=Jean Martin", "monthlyRent=750 €/mois",
                                      "deposit=1500 €", "startDate=14/11/2023", "endDate=Illimité", "dueDay=10",
                                      "duration=Illimité", "autoReminders=Oui", "createdAt=14/11/2023"}));
        QCOMPARE(state->badgeText(), QStringLiteral("Actif"));
        QVERIFY(find("editContractButton")->isVisible());
        QVERIFY(!notificationsOf(QStringLiteral("c0")).isEmpty());

        // "No" leaves the lease alone.
        click("endContractButton");
        QTest::qWait(300);
        click("endNo");
        // The dialog must be gone before the button below it is clicked again, or its overlay
        // would take the click.
        waitUntilGone("endNo");
        QCOMPARE(f->fields(QStringLiteral("contracts/c0"))["status"].get<std::string>(), std::string("active"));
        click("endContractButton");
        QTest::qWait(300);
        click("endYes");
        const std::optional<QVariant> closed = routeResult();
        QVERIFY2(closed, "the detail stayed open");
        // True tells the opener that the lease changed.
        QCOMPARE(*closed, QVariant(true));
        QCOMPARE(f->messenger().text(), QStringLiteral("Contrat terminé avec succès"));
        QCOMPARE(f->fields(QStringLiteral("contracts/c0"))["status"].get<std::string>(), std::string("ended"));
        QVERIFY(notificationsOf(QStringLiteral("c0")).isEmpty());
    }

    void detailOfAnEndedLeaseOnlyDeletes()
    {
        Value lease = leaseRecord("t1", "p1", 5, "ended");
        lease["startDate"] = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        lease["endDate"] = QDateTime(QDate(2025, 12, 31), QTime(0, 0)).toSecsSinceEpoch();
        lease["notes"] = "Clés remises";
        f->put(QStringLiteral("contracts/c1"), lease);
        auto *state = pushScreen<ContractDetailPageState>(QStringLiteral("ContractDetailPage"),
                                                          {{QStringLiteral("contractId"), QStringLiteral("c1")}});
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->badgeText(), QStringLiteral("Terminé"));
        QVERIFY(!find("editContractButton")->isVisible());
        QVERIFY(!find("endContractButton")->isVisible());
        // Both start empty, so a missing row fails the comparisons below.
        QString duration, notes;
        for (const DetailRow &d : state->details()) {
            if (d.key == "duration")
                duration = d.value;
            if (d.key == "notes")
                notes = d.value;
        }
        // From 1 January to 31 December is 364 days, shown as 12 months.
        QCOMPARE(duration, QStringLiteral("12 mois"));
        QCOMPARE(notes, QStringLiteral("Clés remises"));
        click("deleteContractButton");
        QTest::qWait(300);
        click("deleteYes");
        const std::optional<QVariant> closed = routeResult();
        QVERIFY2(closed, "the detail stayed open");
        QCOMPARE(*closed, QVariant(true));
        QCOMPARE(f->messenger().text(), QStringLiteral("Contrat supprimé avec succès"));
        // The lease record is removed, not just marked; a record that is absent reads as null.
        QVERIFY(f->fields(QStringLiteral("contracts/c1")).is_null());
    }

    void screensSpeakTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }
    void screensSpeakTheChosenLanguage()
    {
        QFETCH(QString, language);
        // Set before the first screen is opened, so the list is built in this language from the
        // start.
        f->harness->container().read(languageProvider).apply(language);
        f->openAlone(QStringLiteral("ContractsPage"));
        // Waits for a card, so that the texts on the cards are checked along with those of the
        // page.
        QTRY_VERIFY(find("contractCard_0"));
        checkLanguage(language);
        route = f->navigator().push(QStringLiteral("ContractDetailPage"), {{QStringLiteral("contractId"), QStringLiteral("c0")}});
        f->settle();
        QTRY_VERIFY(find("detailBadge") && find("detailBadge")->isVisible());
        checkLanguage(language);
        // Closes the detail first, so that the form opens over the list and `route` can be reused
        // for it.
        f->navigator().pop();
        f->settle();
        route = f->navigator().push(QStringLiteral("AddEditContractPage"));
        f->settle();
        QTRY_VERIFY(find("stepNext") && find("stepNext")->isVisible());
        checkLanguage(language);
        // A change of language redraws the form at once.
        const QString other = language == QLatin1String("tr") ? QStringLiteral("en") : QStringLiteral("tr");
        f->harness->container().read(languageProvider).apply(other);
        // Compared without a retry: the button must already have its new text when apply()
        // returns.
        QCOMPARE(find("stepNext")->property("text").toString(), ContractsTranslations::t(other, QStringLiteral("next")));
        checkLanguage(other);
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(TestContractScreens)
#include "tst_contract_screens.moc"
