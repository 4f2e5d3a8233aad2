// The tasks that were mouse-only, done by keys alone, one language per row, on the program's own
// QML and the crawler's data folder: the calculator, the assistant, the payments' month and period
// pickers, the forgotten password, and the forms of a property, a tenant, a document, the profile,
// a payment and a lease filled step by step and saved, each record read back from the store.
// It runs under an X server of its own (with_xvfb.sh), with an accessibility bus of its own
// (with_atspi.sh): the lease form's steps are read as a screen reader reads them.
#include "app_keyboard.h"

#include "app/crawl_data_folder.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"

#include <QTest>

class TestAppKeyboardForms : public QObject, AppKeyboard {
    Q_OBJECT
    // A calculator run: the figures typed field after field, the results worked out.
    void calculatorByKeys()
    {
        const QString place = QStringLiteral("calculator");
        QVERIFY(show(placeNamed(place)));
        QVERIFY(typeInto(place, QStringLiteral("purchasePriceField"), QStringLiteral("100000")));
        press(Qt::Key_Tab);
        type(QStringLiteral("1000"));
        press(Qt::Key_Tab);
        type(QStringLiteral("200"));
        QObject *state = stateOf(navigator().currentScreen(), "annualRoi");
        QVERIFY(state);
        QTRY_COMPARE(state->property("annualRoi").toDouble(), 9.6);
        QCOMPARE(state->property("monthlyCashflow").toDouble(), 800.0);
    }

    // A message to the assistant: typed, then sent by its button reached by Tab.
    void assistantByKeys()
    {
        const QString place = QStringLiteral("assistant");
        QVERIFY(show(placeNamed(place)));
        QQuickItem *messages = shown(QStringLiteral("assistantMessages"));
        const int before = messages ? messages->property("count").toInt() : 0;
        QVERIFY(typeInto(place, QStringLiteral("assistantInput"), QStringLiteral("Bonjour")));
        QVERIFY(tabTo(place, QStringLiteral("assistantSendButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("assistantMessages")));
        QTRY_VERIFY(shown(QStringLiteral("assistantMessages"))->property("count").toInt() > before);
        // The field stays disabled until the answer (or its failure) has come.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("assistantInput")), 10000);
        QCOMPARE(shown(QStringLiteral("assistantInput"))->property("text").toString(), QString());
    }

    // Who paid in another month: the month's picker opened, its year and a day chosen by keys alone.
    void paymentMonthByKeys()
    {
        const QString place = QStringLiteral("payments by month");
        QVERIFY(show(placeNamed(place)));
        QObject *state = stateOf(navigator().currentScreen(), "selectedDate");
        QVERIFY(state);
        const QDate today = QDate::currentDate();
        const QDate lastYear = today.addYears(-1);
        QVERIFY(tabTo(place, QStringLiteral("monthSelector")));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("pickerYears")));
        QTRY_VERIFY(focusInPopup());
        // The arrows move over the years, the latest first: Tab reaches this year, the right arrow the
        // one before it.
        QVERIFY(tabTo(place, QStringLiteral("pickerYear_") + QString::number(today.year())));
        press(Qt::Key_Right);
        QVERIFY(focusIn(QStringLiteral("pickerYear_") + QString::number(lastYear.year())));
        press(Qt::Key_Return);
        QTRY_VERIFY(!shown(QStringLiteral("pickerYears")));
        QVERIFY(tabTo(place, QStringLiteral("pickerDay_1")));
        // And over the days: a week on, then the day before it.
        press(Qt::Key_Down);
        QVERIFY(focusIn(QStringLiteral("pickerDay_8")));
        press(Qt::Key_Left);
        QVERIFY(focusIn(QStringLiteral("pickerDay_7")));
        press(Qt::Key_Space);
        QTRY_VERIFY(!focusInPopup());
        QTRY_COMPARE(state->property("selectedDate").toString().left(7), QStringLiteral("%1-%2").arg(lastYear.year()).arg(today.month(), 2, 10, QLatin1Char('0')));
    }

    // A payment's period: the year and then the month chosen from their lists by the arrows and Enter.
    void paymentPeriodByKeys()
    {
        const QString place = QStringLiteral("payment detail");
        QVERIFY(show(placeNamed(place)));
        QObject *state = stateOf(navigator().currentScreen(), "selectedPeriod");
        QVERIFY(state);
        const int year = QDate::currentDate().year();
        QVERIFY(tabTo(place, QStringLiteral("periodTile")));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("periodYear_%1").arg(year)));
        QVERIFY(tabTo(place, QStringLiteral("periodYear_%1").arg(year)));
        press(Qt::Key_Down);
        QVERIFY(focusIn(QStringLiteral("periodYear_%1").arg(year - 1)));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("periodMonth_1")));
        QVERIFY(tabTo(place, QStringLiteral("periodMonth_1")));
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QVERIFY(focusIn(QStringLiteral("periodMonth_3")));
        press(Qt::Key_Return);
        QTRY_COMPARE(state->property("selectedPeriod").toString(), QStringLiteral("%1-03").arg(year - 1));
    }

    // A forgotten password: the address typed, the reset sent by Enter on the button.
    void forgottenPasswordByKeys()
    {
        const QString place = QStringLiteral("forgotten password");
        QVERIFY(show(placeNamed(place)));
        QVERIFY(typeInto(place, QStringLiteral("forgotPasswordEmail"), QStringLiteral("landlord@example.org")));
        QVERIFY(tabTo(place, QStringLiteral("forgotPasswordSend")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("forgotPasswordSent")), 5000);
    }

    // A property, every step filled by keys alone and saved.
    void propertyFormByKeys()
    {
        const QString place = QStringLiteral("property form");
        const QString title = QStringLiteral("Villa Clavier ") + language;
        QVERIFY(show(placeNamed(QStringLiteral("property form"))));
        QVERIFY(typeInto(place, QStringLiteral("titleField"), title));
        QVERIFY(tabTo(place, QStringLiteral("typeTile_apartment")));
        press(Qt::Key_Space);
        nextStep(place);
        QVERIFY(typeInto(place, QStringLiteral("addressField"), QStringLiteral("12 rue des Touches")));
        QVERIFY(typeInto(place, QStringLiteral("cityField"), QStringLiteral("Lyon")));
        // The country from its list: opened by Space, a row reached by the arrow, chosen by Enter.
        QVERIFY(tabTo(place, QStringLiteral("countryField")));
        chooseFromList(place);
        nextStep(place);
        QVERIFY(typeInto(place, QStringLiteral("roomsField"), QStringLiteral("3")));
        QVERIFY(typeInto(place, QStringLiteral("areaField"), QStringLiteral("72")));
        nextStep(place);
        QVERIFY(typeInto(place, QStringLiteral("monthlyRentField"), QStringLiteral("850")));
        nextStep(place);
        QVERIFY(typeInto(place, QStringLiteral("notesField"), QStringLiteral("Au calme")));
        nextStep(place);
        QTRY_VERIFY_WITH_TIMEOUT(storedWith(QStringLiteral("properties"), "title", title) == 1, 8000);
        const Value data = storedRecord(QStringLiteral("properties"), "title", title);
        QCOMPARE(QString::fromStdString(data.value("type", std::string())), QStringLiteral("apartment"));
        QCOMPARE(QString::fromStdString(data.value("city", std::string())), QStringLiteral("Lyon"));
        QCOMPARE(QString::fromStdString(data.value("notes", std::string())), QStringLiteral("Au calme"));
        QVERIFY(!QString::fromStdString(data.value("country", std::string())).isEmpty());
        QCOMPARE(data.value("rooms", 0), 3);
        QCOMPARE(data.value("monthlyRent", 0.0), 850.0);
    }

    // A tenant, every step filled by keys alone and saved.
    void tenantFormByKeys()
    {
        const QString place = QStringLiteral("tenant form");
        const QString name = QStringLiteral("Tina Touche ") + language.toUpper();
        QVERIFY(show(placeNamed(QStringLiteral("tenant form"))));
        QVERIFY(typeInto(place, QStringLiteral("fullNameField"), name));
        nextStep(place);
        QVERIFY(typeInto(place, QStringLiteral("phoneField"), QStringLiteral("0612345678")));
        QVERIFY(typeInto(place, QStringLiteral("emailField"), QStringLiteral("tina@example.org")));
        nextStep(place);
        // The identity's kind from its list, then its number.
        QVERIFY(tabTo(place, QStringLiteral("idTypeBox")));
        chooseFromList(place);
        QVERIFY(typeInto(place, QStringLiteral("idNumberField"), QStringLiteral("AB123")));
        nextStep(place);
        nextStep(place);
        QVERIFY(typeInto(place, QStringLiteral("notesField"), QStringLiteral("Calme")));
        nextStep(place);
        QTRY_VERIFY_WITH_TIMEOUT(storedWith(QStringLiteral("tenants"), "fullName", name) == 1, 8000);
        const Value data = storedRecord(QStringLiteral("tenants"), "fullName", name);
        QCOMPARE(QString::fromStdString(data.value("email", std::string())), QStringLiteral("tina@example.org"));
        QVERIFY(QString::fromStdString(data.value("phone", std::string())).endsWith(QLatin1String("612345678")));
        QCOMPARE(QString::fromStdString(data.value("idNumber", std::string())), QStringLiteral("AB123"));
        QVERIFY(!QString::fromStdString(data.value("idType", std::string())).isEmpty());
        QCOMPARE(QString::fromStdString(data.value("notes", std::string())), QStringLiteral("Calme"));
    }

    // A document for the vault: its file, name, kind, property and notes by keys alone, then saved.
    void documentFormByKeys()
    {
        const QString place = QStringLiteral("vault form");
        const QString name = QStringLiteral("Bail clavier ") + language;
        QVERIFY(show(placeNamed(QStringLiteral("vault form"))));
        QVERIFY(tabTo(place, QStringLiteral("documentFileTile")));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("documentFileName")));
        QVERIFY(typeInto(place, QStringLiteral("documentNameField"), name));
        QVERIFY(tabTo(place, QStringLiteral("documentTypeField")));
        chooseFromList(place);
        QVERIFY(tabTo(place, QStringLiteral("documentPropertyField")));
        chooseFromList(place);
        QVERIFY(typeInto(place, QStringLiteral("documentNotesField"), QStringLiteral("Signe")));
        QVERIFY(tabTo(place, QStringLiteral("documentSaveButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(storedWith(QStringLiteral("documents"), "name", name) == 1, 8000);
        const Value data = storedRecord(QStringLiteral("documents"), "name", name);
        QVERIFY(!QString::fromStdString(data.value("type", std::string())).isEmpty());
        QVERIFY(!QString::fromStdString(data.value("propertyId", std::string())).isEmpty());
        QCOMPARE(QString::fromStdString(data.value("notes", std::string())), QStringLiteral("Signe"));
        QTRY_VERIFY_WITH_TIMEOUT(!QString::fromStdString(storedRecord(QStringLiteral("documents"), "name", name).value("url", std::string())).isEmpty(), 8000);
    }

    // The profile edited step by step by keys alone, the name and the city typed over, and saved.
    void editProfileByKeys()
    {
        const QString place = QStringLiteral("edit profile");
        const QString name = QStringLiteral("Claude Clavier ") + language.toUpper();
        QVERIFY(show(placeNamed(place)));
        // Past the photo, to the name.
        nextStep(place);
        QVERIFY(tabTo(place, QStringLiteral("editProfileFullName")));
        press(Qt::Key_A, Qt::ControlModifier);
        type(name);
        nextStep(place);
        nextStep(place);
        QVERIFY(tabTo(place, QStringLiteral("editProfileCity")));
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("Izmir"));
        nextStep(place);
        nextStep(place);
        const QString uid = fb::Auth::instanceFor()->currentUser()->uid;
        const auto field = [&](const char *key) {
            const Value data = waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).get()).data();
            return QString::fromStdString(data.value(key, std::string()));
        };
        QTRY_COMPARE_WITH_TIMEOUT(field("fullName"), name, 8000);
        QCOMPARE(field("city"), QStringLiteral("Izmir"));
        // The language stays as it was.
        QCOMPARE(field("language"), language);
    }

    // A payment recorded by keys alone: its lease, period, amount, date and method, then saved.
    void paymentFormByKeys()
    {
        const QString place = QStringLiteral("payment form");
        const QString notes = QStringLiteral("Clavier ") + language;
        const int year = QDate::currentDate().year() - 1;
        QVERIFY(show(placeNamed(QStringLiteral("payments"))));
        QVERIFY(tabTo(place, QStringLiteral("addPaymentButton")));
        press(Qt::Key_Return);
        settle();
        QVERIFY(tabTo(place, QStringLiteral("contractBox")));
        chooseFromList(place);
        QVERIFY(tabTo(place, QStringLiteral("periodTile")));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("periodYear_%1").arg(year)));
        QVERIFY(tabTo(place, QStringLiteral("periodYear_%1").arg(year)));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("periodMonth_3")));
        QVERIFY(tabTo(place, QStringLiteral("periodMonth_3")));
        press(Qt::Key_Return);
        settle();
        QVERIFY(tabTo(place, QStringLiteral("amountField")));
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("640"));
        QVERIFY(tabTo(place, QStringLiteral("paymentDateTile")));
        press(Qt::Key_Return);
        QTRY_VERIFY(focusInPopup());
        QVERIFY(tabTo(place, QStringLiteral("pickerDay_1")));
        press(Qt::Key_Space);
        QTRY_VERIFY(!focusInPopup());
        QVERIFY(tabTo(place, QStringLiteral("methodBox")));
        chooseFromList(place);
        QVERIFY(typeInto(place, QStringLiteral("notesField"), notes));
        QVERIFY(tabTo(place, QStringLiteral("savePaymentButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(storedWith(QStringLiteral("payments"), "notes", notes) == 1, 8000);
        const Value data = storedRecord(QStringLiteral("payments"), "notes", notes);
        QCOMPARE(QString::fromStdString(data.value("period", std::string())), QStringLiteral("%1-03").arg(year));
        QCOMPARE(data.value("amount", 0.0), 640.0);
        QVERIFY(!QString::fromStdString(data.value("contractId", std::string())).isEmpty());
        QVERIFY(!QString::fromStdString(data.value("paymentMethod", std::string())).isEmpty());
    }

    // A lease by keys alone: its property and tenant from their lists, the rent and currency, the
    // start and end dates through their pickers, the deposit and due day, the reminders switched
    // off, then saved; a step left unfinished says why and stays.
    void contractFormByKeys()
    {
        const QString place = QStringLiteral("contract form");
        const QString notes = QStringLiteral("Bail clavier ") + language;
        // The texts of the rules broken on the way, in the window's language.
        static const QHash<QString, QStringList> broken = {
            {QStringLiteral("fr"), {QStringLiteral("Veuillez sélectionner un bien"), QStringLiteral("La date de fin doit être après la date de début")}},
            {QStringLiteral("en"), {QStringLiteral("Please select a property"), QStringLiteral("End date must be after start date")}},
            {QStringLiteral("tr"), {QStringLiteral("Lütfen bir mülk seçin"), QStringLiteral("Bitiş tarihi başlangıç tarihinden sonra olmalıdır")}},
        };
        QVERIFY(show(placeNamed(QStringLiteral("contract form"))));
        QObject *state = navigator().currentScreen()->property("screenState").value<QObject *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->property("loading").toBool(), 8000);
        settle();
        // Nothing chosen: the first step says so and stays.
        nextStep(place);
        QVERIFY2(snackSays(broken[language][0]), "no property chosen, and the snack bar does not say so");
        QCOMPARE(state->property("currentStep").toInt(), 0);
        // The property and the tenant made by keys before, the others being taken.
        QVERIFY(tabTo(place, QStringLiteral("propertyBox")));
        chooseRow(place, QStringLiteral("Villa Clavier ") + language);
        QVERIFY(tabTo(place, QStringLiteral("tenantBox")));
        chooseRow(place, QStringLiteral("Tina Touche ") + language.toUpper());
        nextStep(place);
        QCOMPARE(state->property("currentStep").toInt(), 1);
        stepShown(1);
        checkPlace({place + QStringLiteral(" step 2"), {}}, language == QLatin1String("fr"));
        // The rent over the property's, another currency.
        QVERIFY(tabTo(place, QStringLiteral("rentField")));
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("910"));
        QVERIFY(tabTo(place, QStringLiteral("currencyBox")));
        chooseFromList(place);
        const QString currency = state->property("selectedCurrency").toString();
        // The start: the first day, a week on, the day after.
        QVERIFY(tabTo(place, QStringLiteral("startDateTile")));
        const int startDay = pickDay(place, {Qt::Key_Down, Qt::Key_Right});
        QCOMPARE(startDay, 9);
        QVERIFY(focusIn(QStringLiteral("startDateTile")));
        const QDate today = QDate::currentDate();
        const QDate start(today.year(), today.month(), startDay);
        QCOMPARE(state->property("startDateText").toString(), start.toString(QStringLiteral("dd/MM/yyyy")));
        // No end date and the box left unticked: the step says so and stays.
        nextStep(place);
        QVERIFY2(snackSays(broken[language][1]), "no end date, and the snack bar does not say so");
        QCOMPARE(state->property("currentStep").toInt(), 1);
        // The box ticked hides the end date, unticked shows it again.
        QVERIFY(tabTo(place, QStringLiteral("noEndDateBox")));
        press(Qt::Key_Space);
        QTRY_VERIFY(state->property("noEndDate").toBool());
        QTRY_VERIFY(!shown(QStringLiteral("endDateTile")));
        press(Qt::Key_Space);
        QTRY_VERIFY(!state->property("noEndDate").toBool());
        QTRY_VERIFY(shown(QStringLiteral("endDateTile")));
        // The end: the picker opens a year on; two weeks after its first day.
        QVERIFY(tabTo(place, QStringLiteral("endDateTile")));
        const int endDay = pickDay(place, {Qt::Key_Down, Qt::Key_Down});
        QCOMPARE(endDay, 15);
        const QDate yearOn = start.addDays(365);
        const QDate end(yearOn.year(), yearOn.month(), endDay);
        QCOMPARE(state->property("endDateText").toString(), end.toString(QStringLiteral("dd/MM/yyyy")));
        nextStep(place);
        QCOMPARE(state->property("currentStep").toInt(), 2);
        stepShown(2);
        checkPlace({place + QStringLiteral(" step 3"), {}}, language == QLatin1String("fr"));
        QVERIFY(typeInto(place, QStringLiteral("depositField"), QStringLiteral("1820")));
        // The due day: the arrows down a row of the grid and back, along the days, then Enter.
        QVERIFY(tabTo(place, QStringLiteral("dueDay_2")));
        QQuickItem *second = focused();
        press(Qt::Key_Down);
        QVERIFY(focused() != second && focused()->objectName().startsWith(QLatin1String("dueDay_")));
        QCOMPARE(focused()->mapToScene(QPointF()).x(), second->mapToScene(QPointF()).x());
        press(Qt::Key_Up);
        QCOMPARE(focused(), second);
        QVERIFY(tabTo(place, QStringLiteral("dueDay_12")));
        press(Qt::Key_Right);
        QVERIFY(focusIn(QStringLiteral("dueDay_13")));
        press(Qt::Key_Left);
        QVERIFY(focusIn(QStringLiteral("dueDay_12")));
        press(Qt::Key_Return);
        QTRY_COMPARE(state->property("dueDay").toInt(), 12);
        nextStep(place);
        QCOMPARE(state->property("currentStep").toInt(), 3);
        stepShown(3);
        checkPlace({place + QStringLiteral(" step 4"), {}}, language == QLatin1String("fr"));
        // The reminders switched off by Space.
        QVERIFY(tabTo(place, QStringLiteral("autoRemindersSwitch")));
        press(Qt::Key_Space);
        QTRY_VERIFY(!state->property("autoReminders").toBool());
        QVERIFY(typeInto(place, QStringLiteral("notesField"), notes));
        nextStep(place);
        QTRY_VERIFY_WITH_TIMEOUT(storedWith(QStringLiteral("contracts"), "notes", notes) == 1, 8000);
        const Value data = storedRecord(QStringLiteral("contracts"), "notes", notes);
        const auto idOf = [](const QString &collection, const char *field, const QString &value) {
            const fb::QuerySnapshot found = waitForTask(fb::Firestore::instance()->collection(collection).where(field, fb::Op::isEqualTo, value.toStdString()).get());
            return found.docs().empty() ? QString() : found.docs().front().id();
        };
        QCOMPARE(QString::fromStdString(data.value("propertyId", std::string())), idOf(QStringLiteral("properties"), "title", QStringLiteral("Villa Clavier ") + language));
        QCOMPARE(QString::fromStdString(data.value("tenantId", std::string())), idOf(QStringLiteral("tenants"), "fullName", QStringLiteral("Tina Touche ") + language.toUpper()));
        QCOMPARE(data.value("monthlyRent", 0.0), 910.0);
        QCOMPARE(QString::fromStdString(data.value("currency", std::string())), currency);
        QCOMPARE(data.value("startDate", qint64(0)), QDateTime(start, QTime(0, 0)).toSecsSinceEpoch());
        QCOMPARE(data.value("endDate", qint64(0)), QDateTime(end, QTime(0, 0)).toSecsSinceEpoch());
        QCOMPARE(data.value("deposit", 0.0), 1820.0);
        QCOMPARE(data.value("dueDay", 0), 12);
        QCOMPARE(data.value("autoReminders", true), false);
        QCOMPARE(QString::fromStdString(data.value("status", std::string())), QStringLiteral("active"));
    }


private slots:
    void initTestCase() { setUpSuite(); }

    void formsByKeys_data() { languageRows(); }

    // Each task in turn, on one application: the lease is made of the property and the tenant the
    // forms before it saved.
    void formsByKeys()
    {
        QFETCH(QString, row);
        QTemporaryDir dir;
        start(row, dir);
        if (QTest::currentTestFailed())
            return;
        for (void (TestAppKeyboardForms::*task)() : {&TestAppKeyboardForms::calculatorByKeys, &TestAppKeyboardForms::assistantByKeys,
                                                      &TestAppKeyboardForms::paymentMonthByKeys, &TestAppKeyboardForms::paymentPeriodByKeys,
                                                      &TestAppKeyboardForms::forgottenPasswordByKeys, &TestAppKeyboardForms::propertyFormByKeys,
                                                      &TestAppKeyboardForms::tenantFormByKeys, &TestAppKeyboardForms::documentFormByKeys,
                                                      &TestAppKeyboardForms::editProfileByKeys, &TestAppKeyboardForms::paymentFormByKeys,
                                                      &TestAppKeyboardForms::contractFormByKeys}) {
            (this->*task)();
            if (QTest::currentTestFailed())
                break;
        }
        finishCrawl(harness, failures);
    }

    void cleanupTestCase() { tearDownSuite(); }
};

QTEST_MAIN(TestAppKeyboardForms)
#include "tst_app_keyboard_forms.moc"
