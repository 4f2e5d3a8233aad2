// The application as a person uses it with the keyboard alone and with a screen reader, one language
// per row: the program's own QML on the crawler's data folder, each screen of the tables shown,
// its accessible tree read through QAccessible (every interactive node named, in the window's
// language, with a role that says what it is), its Tab chain walked (every stop shown in the window,
// none on a hidden step, each outlined when it has the focus, and every control the mouse can use
// reached); the bottom bar, the focus given and given back by dialogs and screens, a ban in the
// console, the welcome wizard and a registration by keys alone. The forms are in
// tst_app_keyboard_forms.cpp.
// It runs under an X server of its own (with_xvfb.sh), for what the focus outline draws, with an
// accessibility bus of its own (with_atspi.sh), which switches Qt's accessibility on.
#include "app_keyboard.h"

#include "app/crawl_data_folder.h"

#include <QTest>

class TestAppKeyboardWalk : public QObject, AppKeyboard {
    Q_OBJECT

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

private slots:
    void initTestCase() { setUpSuite(); }

    void keysAloneAndScreenReader_data() { languageRows(); }

    void keysAloneAndScreenReader()
    {
        QFETCH(QString, row);
        QTemporaryDir dir;
        start(row, dir);
        if (QTest::currentTestFailed())
            return;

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
        if (show(placeNamed(QStringLiteral("property form"))) && tabTo(QStringLiteral("property form"), QStringLiteral("typeTile_house"))) {
            QTest::keyClick(&window(), Qt::Key_Space);
            QQuickItem *form = navigator().currentScreen();
            QObject *state = form ? form->property("screenState").value<QObject *>() : nullptr;
            QVERIFY(state);
            QTRY_COMPARE(state->property("selectedType").toString(), QStringLiteral("house"));
            QVERIFY(shown(QStringLiteral("typeTile_house"))->property("selected").toBool());
        }

        // A dialog opened by the keyboard gives the focus back to its opener when it closes.
        if (show(placeNamed(QStringLiteral("properties"))) && tabTo(QStringLiteral("properties"), QStringLiteral("typeButton"))) {
            QQuickItem *opener = focused();
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("typeOption_house")));
            QTRY_VERIFY(focusInPopup());
            QTest::keyClick(&window(), Qt::Key_Escape);
            QTRY_COMPARE(focused(), opener);
        }

        // A screen opened by the keyboard takes the focus, and gives it back to its opener when it
        // closes.
        if (show(placeNamed(QStringLiteral("tenants"))) && tabTo(QStringLiteral("tenants"), QStringLiteral("addTenantButton"))) {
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
        if (show(placeNamed(QStringLiteral("vault form"))) && tabTo(QStringLiteral("vault form"), QStringLiteral("documentFileTile"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_COMPARE(shown(QStringLiteral("documentFileName"))->property("text").toString(), QStringLiteral("bail-signé.pdf"));
        }

        // A ban in the console, by keys alone: the drawer, the users' page, a user's actions, the ban
        // and its reason.
        if (show(placeNamed(QStringLiteral("profile"))) && tabTo(QStringLiteral("console"), QStringLiteral("profileAdminEntry"))) {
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


    void cleanupTestCase() { tearDownSuite(); }
};

QTEST_MAIN(TestAppKeyboardWalk)
#include "tst_app_keyboard_walk.moc"
