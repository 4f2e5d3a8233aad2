// The application as a person uses it with the keyboard alone and with a screen reader, one language
// per row: the program's own QML on the crawler's data folder, each screen of the table below shown,
// its accessible tree read through QAccessible (every interactive node named, in the window's
// language, with a role that says what it is), its Tab chain walked (every stop shown in the window,
// none on a hidden step, each outlined when it has the focus, and every control the mouse can use
// reached), and the tasks that were mouse-only done by keys alone.
// It runs under an X server of its own (with_xvfb.sh), for what the focus outline draws, with an
// accessibility bus of its own (with_atspi.sh), which switches Qt's accessibility on.
#include "keyboard_walk.h"

#include "app/app_startup.h"
#include "app/crawl_data_folder.h"
#include "app/pages/pushed_screen.h"
#include "platform/desktop/file_picker.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/fonts.h"
#include "providers/file_picker_provider.h"
#include "support/test_keychains.h"

#include <QAccessible>

namespace {

const QList<Place> &places()
{
    static const QList<Place> table = {
        {QStringLiteral("dashboard"), {QStringLiteral("homeBarItem_dashboard")}},
        {QStringLiteral("properties"), {QStringLiteral("homeBarItem_properties")}},
        {QStringLiteral("tenants"), {QStringLiteral("homeBarItem_tenants")}},
        {QStringLiteral("contracts"), {QStringLiteral("homeBarItem_contracts")}},
        {QStringLiteral("profile"), {QStringLiteral("homeBarItem_profile")}},
        {QStringLiteral("property form"), {QStringLiteral("homeBarItem_properties"), QStringLiteral("addPropertyButton")}},
        {QStringLiteral("vault form"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileQuick_zelvoVault"),
                                        QStringLiteral("vaultAddButton")}},
        {QStringLiteral("console users"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileAdminEntry"),
                                           QStringLiteral("adminMenuButton"), QStringLiteral("adminMenuEntry_1")}},
        {QStringLiteral("tenant form"), {QStringLiteral("homeBarItem_tenants"), QStringLiteral("addTenantButton")}},
        {QStringLiteral("contract form"), {QStringLiteral("homeBarItem_contracts"), QStringLiteral("addContractButton")}},
        {QStringLiteral("settings"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileSettingsButton")}},
        {QStringLiteral("payments"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_payments")}},
    };
    return table;
}

// The screens past the home tabs, walked in one language: the crawler reads their names in every one.
const QList<Place> &furtherPlaces()
{
    static const QList<Place> table = {
        {QStringLiteral("notifications"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("bellButton")}},
        {QStringLiteral("activity"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("seeAllActivity")}},
        {QStringLiteral("payments by month"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("whoPaidTile")}},
        {QStringLiteral("calculator"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_roiCalculator")}},
        {QStringLiteral("assistant"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_aiAssistant")}},
        {QStringLiteral("assistant settings"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileAdminEntry"),
                                                QStringLiteral("adminMenuButton"), QStringLiteral("adminMenuEntry_12"),
                                                QStringLiteral("adminAISettingsButton")}},
        {QStringLiteral("property detail"), {QStringLiteral("homeBarItem_properties"), QStringLiteral("propertyCard_p1")}},
        {QStringLiteral("tenant detail"), {QStringLiteral("homeBarItem_tenants"), QStringLiteral("tenantCard_t1")}},
        {QStringLiteral("contract detail"), {QStringLiteral("homeBarItem_contracts"), QStringLiteral("contractCard_0")}},
        {QStringLiteral("payment detail"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_payments"),
                                            QStringLiteral("paidCard_pay1")}},
        {QStringLiteral("document detail"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileQuick_zelvoVault"),
                                             QStringLiteral("vaultCard_0")}},
        {QStringLiteral("edit profile"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_editProfile")}},
        {QStringLiteral("device info"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_deviceInfo")}},
        {QStringLiteral("about"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_about")}},
        {QStringLiteral("report bug"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_reportBug")}},
        {QStringLiteral("help"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_help")}},
        {QStringLiteral("tutorials"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_tutorials")}},
        {QStringLiteral("registration"), {QStringLiteral("=RegisterPage")}},
        {QStringLiteral("forgotten password"), {QStringLiteral("=ForgotPasswordPage")}},
    };
    return table;
}

// The console's pages with controls of their own (a record page, the bug reports, the tutorials, the
// notifications, the settings), walked in every language: the drawer's entries by their place in it.
QList<Place> consolePlaces()
{
    QList<Place> out;
    for (int entry : {2, 7, 8, 11, 12})
        out << Place{QStringLiteral("console page %1").arg(entry),
                     {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileAdminEntry"), QStringLiteral("adminMenuButton"),
                      QStringLiteral("adminMenuEntry_%1").arg(entry)}};
    return out;
}

} // namespace

class TestAppKeyboard : public QObject, KeyboardWalk {
    Q_OBJECT

    // The screen's state: the object under it that holds `property`.
    static QObject *stateOf(QQuickItem *screen, const char *property)
    {
        if (!screen)
            return nullptr;
        for (QObject *child : screen->findChildren<QObject *>())
            if (!qobject_cast<QQuickItem *>(child) && child->metaObject()->indexOfProperty(property) >= 0)
                return child;
        return nullptr;
    }
    static const Place &placeNamed(const QString &name)
    {
        const QList<Place> &table = furtherPlaces();
        return *std::find_if(table.begin(), table.end(), [&](const Place &place) { return place.name == name; });
    }
    // Tab to the field named `field`, then `text` typed into it.
    bool typeInto(const QString &place, const QString &field, const QString &text)
    {
        if (!tabTo(place, field))
            return false;
        type(text);
        return true;
    }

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

    // A registration, each step's field typed and the step moved on by Enter on its button.
    void registrationByKeys()
    {
        const QString place = QStringLiteral("registration");
        QVERIFY(show(placeNamed(place)));
        const auto next = [&] {
            QVERIFY(tabTo(place, QStringLiteral("stepNext")));
            press(Qt::Key_Return);
            settle();
        };
        QTRY_VERIFY(focusIn(QStringLiteral("registerFullName")));
        type(QStringLiteral("Kim Keyboard"));
        next();
        QTRY_VERIFY(focusIn(QStringLiteral("registerEmail")));
        type(QStringLiteral("kb.user@example.com"));
        next();
        QTRY_VERIFY(focusIn(QStringLiteral("phoneNumberInput")));
        // The country from its list: searched by its calling code, the first row reached by the
        // arrow and chosen by Enter.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(focusIn(QStringLiteral("phoneCountryButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY(focusIn(QStringLiteral("phoneCountrySearch")));
        type(QStringLiteral("90"));
        press(Qt::Key_Down);
        QTRY_VERIFY(focusIn(QStringLiteral("phoneCountry_TR")));
        press(Qt::Key_Return);
        QTRY_VERIFY(!focusInPopup());
        QVERIFY(typeInto(place, QStringLiteral("phoneNumberInput"), QStringLiteral("5321234567")));
        next();
        QTRY_VERIFY(focusIn(QStringLiteral("registerPassword")));
        type(QStringLiteral("secret12"));
        QVERIFY(typeInto(place, QStringLiteral("registerConfirmation"), QStringLiteral("secret12")));
        next();
        QTRY_VERIFY_WITH_TIMEOUT(fb::Auth::instanceFor()->currentUser()
                                     && fb::Auth::instanceFor()->currentUser()->email == QLatin1String("kb.user@example.com"),
                                 8000);
        const QString uid = fb::Auth::instanceFor()->currentUser()->uid;
        const auto field = [&](const char *name) {
            const Value data = waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).get()).data();
            return QString::fromStdString(data.value(name, std::string()));
        };
        QTRY_COMPARE(field("fullName"), QStringLiteral("Kim Keyboard"));
        QCOMPARE(field("phone"), QStringLiteral("+905321234567"));
    }

    // The records of `collection` whose `field` holds `value`.
    static int storedWith(const QString &collection, const char *field, const QString &value)
    {
        return int(waitForTask(fb::Firestore::instance()->collection(collection).where(field, fb::Op::isEqualTo, value.toStdString()).get()).size());
    }
    // The combo box that has the focus: its list opened by Space, the next row reached by the arrow
    // and chosen by Enter: another row is chosen.
    void chooseFromList(const QString &place)
    {
        QQuickItem *box = focused();
        while (box && !box->inherits("QQuickComboBox"))
            box = box->parentItem();
        QVERIFY2(box, qPrintable(place + QStringLiteral(": no list has the focus")));
        const int before = box->property("currentIndex").toInt();
        QObject *popup = box->property("popup").value<QObject *>();
        QVERIFY(popup);
        press(Qt::Key_Space);
        QTRY_VERIFY(popup->property("opened").toBool());
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_VERIFY2(box->property("currentIndex").toInt() >= 0 && box->property("currentIndex").toInt() != before,
                     qPrintable(QStringLiteral("%1: %2 stays at row %3").arg(place, box->objectName()).arg(before)));
        settle();
    }
    // A step form's step moved on by Enter on its button.
    void nextStep(const QString &place)
    {
        QVERIFY(tabTo(place, QStringLiteral("stepNext")));
        press(Qt::Key_Return);
        settle();
    }

    // A property, every step filled by keys alone and saved.
    void propertyFormByKeys()
    {
        const QString place = QStringLiteral("property form");
        const QString title = QStringLiteral("Villa Clavier ") + language;
        QVERIFY(show(places()[5]));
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

    // The one stored record of `collection` whose `field` holds `value`.
    static Value storedRecord(const QString &collection, const char *field, const QString &value)
    {
        const fb::QuerySnapshot saved = waitForTask(fb::Firestore::instance()->collection(collection).where(field, fb::Op::isEqualTo, value.toStdString()).get());
        return saved.docs().empty() ? Value() : saved.docs().front().data();
    }

    // A tenant, every step filled by keys alone and saved.
    void tenantFormByKeys()
    {
        const QString place = QStringLiteral("tenant form");
        const QString name = QStringLiteral("Tina Touche ") + language.toUpper();
        QVERIFY(show(places()[8]));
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
        QVERIFY(show(places()[6]));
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
        QVERIFY(show(places()[11]));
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

    // The combo box that has the focus: its list opened by Space, the arrow moved down to the row
    // that reads `text` and Enter on it.
    void chooseRow(const QString &place, const QString &text)
    {
        QQuickItem *box = focused();
        while (box && !box->inherits("QQuickComboBox"))
            box = box->parentItem();
        QVERIFY2(box, qPrintable(place + QStringLiteral(": no list has the focus")));
        QObject *popup = box->property("popup").value<QObject *>();
        QVERIFY(popup);
        press(Qt::Key_Space);
        QTRY_VERIFY(popup->property("opened").toBool());
        const auto highlighted = [box] {
            QString shown;
            QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, shown), Q_ARG(int, box->property("highlightedIndex").toInt()));
            return shown;
        };
        for (int i = 0; i < box->property("count").toInt() && highlighted() != text; ++i)
            press(Qt::Key_Down);
        QVERIFY2(highlighted() == text, qPrintable(QStringLiteral("%1: the arrows never reach %2 in %3").arg(place, text, box->objectName())));
        press(Qt::Key_Return);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_COMPARE(box->property("currentText").toString(), text);
        settle();
    }

    // The date picker opened by Enter on the tile that has the focus: a day reached by Tab, then by
    // the arrows (`moves`), and picked by Space. The day picked.
    int pickDay(const QString &place, const QList<Qt::Key> &moves)
    {
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return focusInPopup() && shown(QStringLiteral("pickerDay_1")); }, 5000)) {
            fail(place, QStringLiteral("Enter on %1 opens no date picker").arg(describeItem(focused())));
            return 0;
        }
        settle();
        if (!tabTo(place, QStringLiteral("pickerDay_1")))
            return 0;
        for (Qt::Key key : moves)
            press(key);
        QQuickItem *day = focused();
        const int picked = day && day->objectName().startsWith(QLatin1String("pickerDay_")) ? day->objectName().section(QLatin1Char('_'), 1).toInt() : 0;
        press(Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return !focusInPopup(); }, 5000))
            fail(place, QStringLiteral("the date picker stays open after Space on day %1").arg(picked));
        settle();
        return picked;
    }

    // The snack bar's text, once it says `text`.
    bool snackSays(const QString &text)
    {
        return QTest::qWaitFor([&] {
            QQuickItem *bar = harness->find(QStringLiteral("snackBarText"));
            return bar && bar->property("text").toString() == text;
        }, 5000);
    }

    // The step form of the current screen standing on its step, the slide to it over: the steps
    // beside it have left the Tab order.
    void stepShown(int step)
    {
        QQuickItem *pager = navigator().currentScreen()->findChild<QQuickItem *>(QStringLiteral("stepPager"));
        QVERIFY(pager && pager->parentItem());
        QTRY_VERIFY(qAbs(pager->x() + step * pager->parentItem()->width()) < 0.5);
        // Counted again on every try: the slide's last frames already stand within half a pixel
        // of the place, and the steps beside it stay shown until its final frame.
        const auto shownSteps = [pager] {
            int shown = 0;
            for (QQuickItem *page : pager->childItems())
                shown += page->isVisible();
            return shown;
        };
        QTRY_COMPARE(shownSteps(), 1);
        QVERIFY(pager->childItems().value(step) && pager->childItems().value(step)->isVisible());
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
        QVERIFY(show(places()[9]));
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
    void initTestCase()
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<FolderOnlyKeychain>());
        loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
    }

    void keysAloneAndScreenReader_data()
    {
        QTest::addColumn<QString>("row");
        for (const char *row : {"fr", "en", "tr"})
            QTest::addRow("%s", row) << QString::fromLatin1(row);
    }

    void keysAloneAndScreenReader()
    {
        QFETCH(QString, row);
        language = row;
        failures.clear();
        check = std::make_unique<AccessibleCheck>(language);
        // The bridge to the accessibility bus switches on once it has reached the bus.
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "accessibility is off: run under tests/support/with_atspi.sh", 10000);
        QTemporaryDir dir;
        setCrawlPreferences(dir.filePath(QStringLiteral("prefs")), language, QStringLiteral("light"));
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        prepareCrawlDataFolder(dataDir, language);
        if (QTest::currentTestFailed())
            return;
        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        // The vault's file dialog answers with a file of the test's.
        const QString picked = dir.filePath(QStringLiteral("bail-signé.pdf"));
        {
            QFile file(picked);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0);
        }
        auto container = std::make_unique<ProviderContainer>();
        container->overrideWithValue(filePickerProvider, std::make_shared<FilePicker>([picked](FileDialogRequest) {
                                         return [](QString path) -> QCoro::Task<QStringList> { co_return QStringList{path}; }(picked);
                                     }));
        harness = std::make_unique<ViewHarness>(std::move(container));
        installStoredImageProvider(&harness->engine());
        QVERIFY(harness->load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY_WITH_TIMEOUT(harness->find(QStringLiteral("homePage")), 15000);
        window().requestActivate();
        settle();

        // The outline is looked at in one language: it draws the same in the others.
        // The further screens in one language; the console's in every one, their longer texts
        // moving their controls.
        QList<Place> walked = places();
        if (language == QLatin1String("fr"))
            walked << furtherPlaces();
        walked << consolePlaces();
        for (const Place &place : std::as_const(walked))
            if (show(place))
                checkPlace(place, language == QLatin1String("fr"));

        // The bottom bar by keys alone: Tab to the tenants' tab, Enter opens it.
        home();
        if (tabTo(QStringLiteral("home bar"), QStringLiteral("homeBarItem_tenants"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("homeBarItem_tenants"))->property("selected").toBool());
            // The arrows move along the bar.
            QTest::keyClick(&window(), Qt::Key_Right);
            QCOMPARE(window().activeFocusItem()->objectName(), QStringLiteral("homeBarItem_contracts"));
            QTest::keyClick(&window(), Qt::Key_Space);
            QTRY_VERIFY(shown(QStringLiteral("homeBarItem_contracts"))->property("selected").toBool());
        }

        // The property type, required by the property form, chosen by keys alone.
        if (show(places()[5]) && tabTo(QStringLiteral("property form"), QStringLiteral("typeTile_house"))) {
            QTest::keyClick(&window(), Qt::Key_Space);
            QQuickItem *form = navigator().currentScreen();
            QObject *state = form ? form->property("screenState").value<QObject *>() : nullptr;
            QVERIFY(state);
            QTRY_COMPARE(state->property("selectedType").toString(), QStringLiteral("house"));
            QVERIFY(shown(QStringLiteral("typeTile_house"))->property("selected").toBool());
        }

        // A dialog opened by the keyboard gives the focus back to its opener when it closes.
        if (show(places()[1]) && tabTo(QStringLiteral("properties"), QStringLiteral("typeButton"))) {
            QQuickItem *opener = focused();
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("typeOption_house")));
            QTRY_VERIFY(focusInPopup());
            QTest::keyClick(&window(), Qt::Key_Escape);
            QTRY_COMPARE(focused(), opener);
        }

        // A screen opened by the keyboard takes the focus, and gives it back to its opener when it
        // closes.
        if (show(places()[2]) && tabTo(QStringLiteral("tenants"), QStringLiteral("addTenantButton"))) {
            QQuickItem *opener = focused();
            QQuickItem *list = navigator().currentScreen();
            QTest::keyClick(&window(), Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return navigator().currentScreen() != list; }, 5000)) {
                fail(QStringLiteral("tenants"), QStringLiteral("Enter on the add button opens no screen (the focus is on %1)").arg(describeItem(focused())));
            } else {
                settle();
                checkOpeningFocus(QStringLiteral("tenant form"));
                QTest::keyClick(&window(), Qt::Key_Escape);
                settle();
                if (!QTest::qWaitFor([&] { return focused() == opener; }, 3000))
                    fail(QStringLiteral("tenants"), QStringLiteral("the tenant form closes with the focus on %1, not on its opener").arg(describeItem(focused())));
            }
        }

        // The vault's required file, chosen by keys alone.
        if (show(places()[6]) && tabTo(QStringLiteral("vault form"), QStringLiteral("documentFileTile"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_COMPARE(shown(QStringLiteral("documentFileName"))->property("text").toString(), QStringLiteral("bail-signé.pdf"));
        }

        // A ban in the console, by keys alone: the drawer, the users' page, a user's actions, the ban
        // and its reason.
        if (show(places()[4]) && tabTo(QStringLiteral("console"), QStringLiteral("profileAdminEntry"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminMenuButton")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(focusInPopup());
            settle();
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminMenuEntry_1")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("adminUsersPage")));
            settle();
            // The other user's actions.
            QString uid;
            for (int i = 0; i < 60 && uid.isEmpty(); ++i) {
                QTest::keyClick(&window(), Qt::Key_Tab);
                QCoreApplication::processEvents();
                for (QQuickItem *a = focused(); a && uid.isEmpty(); a = a->parentItem())
                    if (a->objectName().startsWith(QLatin1String("adminUserCard_")) && a->property("name").toString() == QLatin1String("Ada Lovelace")
                        && focused()->objectName().startsWith(QLatin1String("adminUserActions_")))
                        uid = a->objectName().section(QLatin1Char('_'), 1);
            }
            QVERIFY2(!uid.isEmpty(), "Tab never reaches the other user's actions");
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("adminUserAction_ban")));
            QTRY_VERIFY(focusInPopup());
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminUserAction_ban")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(focusIn(QStringLiteral("adminReasonField")));
            for (Qt::Key key : {Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_M})
                QTest::keyClick(&window(), key);
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminReasonOk")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).get())
                                         .data().value("isBanned", false),
                                     5000);
        }
        home();

        // The forms and tasks of the other screens, by keys alone.
        for (void (TestAppKeyboard::*task)() : {&TestAppKeyboard::calculatorByKeys, &TestAppKeyboard::assistantByKeys,
                                                 &TestAppKeyboard::paymentMonthByKeys, &TestAppKeyboard::paymentPeriodByKeys,
                                                 &TestAppKeyboard::forgottenPasswordByKeys, &TestAppKeyboard::propertyFormByKeys,
                                                 &TestAppKeyboard::tenantFormByKeys, &TestAppKeyboard::documentFormByKeys,
                                                 &TestAppKeyboard::editProfileByKeys, &TestAppKeyboard::paymentFormByKeys,
                                                 &TestAppKeyboard::contractFormByKeys}) {
            (this->*task)();
            if (QTest::currentTestFailed()) {
                finishCrawl(harness, failures);
                return;
            }
        }
        home();

        // The welcome wizard's tiles, by keys alone: each choice made and made again as it was.
        {
            auto opening = navigator().push(QStringLiteral("WelcomePage"));
            settle();
            QTRY_VERIFY(shown(QStringLiteral("welcomePage")));
            checkPlace({QStringLiteral("welcome"), {}}, language == QLatin1String("fr"));
            const QString other = language == QLatin1String("en") ? QStringLiteral("tr") : QStringLiteral("en");
            for (const QString &choice : {other, language}) {
                QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("languageTile_") + choice));
                QTest::keyClick(&window(), Qt::Key_Space);
                QTRY_VERIFY(shown(QStringLiteral("languageTile_") + choice)->property("selected").toBool());
            }
            QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("welcomeContinue")));
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            for (const char *mode : {"dark", "light"}) {
                QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("themeTile_") + QLatin1String(mode)));
                QTest::keyClick(&window(), Qt::Key_Return);
                QTRY_VERIFY(shown(QStringLiteral("themeTile_") + QLatin1String(mode))->property("selected").toBool());
            }
            QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("welcomeContinue")));
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            for (const char *code : {"CFA", "EUR"}) {
                QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("currencyTile_") + QLatin1String(code)));
                QTest::keyClick(&window(), Qt::Key_Space);
                QTRY_VERIFY(shown(QStringLiteral("currencyTile_") + QLatin1String(code))->property("selected").toBool());
            }
            navigator().pop();
            settle();
        }
        home();

        // Last, as it signs the new account in.
        registrationByKeys();
        finishCrawl(harness, failures);
    }

    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }
};

QTEST_MAIN(TestAppKeyboard)
#include "tst_app_keyboard.moc"
