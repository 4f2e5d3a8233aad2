/*
 * Drives the profile page by clicking its rows and dialogs by object name, then checks what is
 * drawn, what the page state holds and what the user document stores. Each test builds a fixture
 * with the record it needs. Tests of the page alone go through open(), which hands back the state
 * once the first load is over; the tab tests open the home screen instead and look the page up
 * inside its tab. Changes arrive asynchronously, so the QTRY checks wait for one to land before
 * the plain checks read the rest.
 */
#include "profile_fixture.h"
#include "app/pages/tenants/tenants_page.h"

#include "app/pages/profile/profile_page.h"
#include "translate/profile/profile_translations.h"
#include "support/wait_or_fail.h"

#include <QImage>
#include <QTest>

class TestProfilePage : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;

    // Returns the page state after its first load, or null when the screen holds no such state, so
    // callers verify the pointer before using it. The fixture must exist already. By default the
    // QTRY macros of Qt Test leave with a bare return, which does not compile in a function
    // returning a pointer, hence WAIT_OR_FAIL here.
    ProfilePageState *open()
    {
        QQuickItem *screen = f->openAlone(QStringLiteral("ProfilePage"));
        auto *state = ProfileFixture::stateOf<ProfilePageState>(screen);
        if (state)
            WAIT_OR_FAIL([state] { return !state->loading(); }, 5000);
        return state;
    }
    // The named item has to exist on the open screen, because its property is read straight from
    // the pointer.
    QString text(const QString &name) const { return f->find(name)->property("text").toString(); }

private slots:
    // Runs after each test function and after each data row, failed ones included. Without it the
    // next make_unique would construct a second fixture while the first was still alive, since
    // assignment releases the old object only once the new one is built.
    void cleanup() { f.reset(); }

    void headerRowsFollowTheRecord_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("phoneRow");
        QTest::addColumn<QString>("location");
        // City and country are joined by a comma only when both are set: Lyon and FR give "Lyon,
        // FR", while TR alone gives "TR". The last two columns are the expected result, the first
        // three the record.
        QTest::newRow("city only") << "" << "Paris" << "" << false << "Paris";
        QTest::newRow("neither") << "+33601020304" << "" << "" << true << "";
        QTest::newRow("both") << "" << "Lyon" << "FR" << false << "Lyon, FR";
        QTest::newRow("country only") << "+905321234567" << "" << "TR" << true << "TR";
    }
    void headerRowsFollowTheRecord()
    {
        QFETCH(QString, phone);
        QFETCH(QString, city);
        QFETCH(QString, country);
        QFETCH(bool, phoneRow);
        QFETCH(QString, location);
        // The three fields are passed even when blank, so the page meets an empty string here, not
        // a missing key, and has to hide the row for it.
        f = std::make_unique<ProfileFixture>(Value{{"phone", phone.toStdString()}, {"city", city.toStdString()},
                                                   {"country", country.toStdString()}});
        QVERIFY(open());
        QCOMPARE(text("profileName"), QStringLiteral("Léa Martin"));
        QCOMPARE(text("profileEmail"), QString::fromLatin1(ProfileFixture::kEmail));
        QCOMPARE(f->find("profilePhoneRow")->isVisible(), phoneRow);
        // The phone text matters only while its row is shown. The location is compared either way,
        // because its text must be empty whenever its row is hidden.
        if (phoneRow)
            QCOMPARE(text("profilePhone"), phone);
        QCOMPARE(f->find("profileLocationRow")->isVisible(), !location.isEmpty());
        QCOMPARE(text("profileLocation"), location);
    }

    void aMissingNameShowsThePlaceholder()
    {
        // An empty name must not leave a blank header. The placeholder comes from the translation
        // table, and it is compared without waiting, so it has to be in the new language by the
        // time setLanguage() returns.
        f = std::make_unique<ProfileFixture>(Value{{"fullName", ""}});
        f->setLanguage("en");
        QVERIFY(open());
        QCOMPARE(text("profileName"), ProfileTranslations::t("en", "userName"));
        f->setLanguage("tr");
        QCOMPARE(text("profileName"), ProfileTranslations::t("tr", "userName"));
    }

    void adminFlags_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("isSuperAdmin");
        QTest::newRow("admin") << R"({"isAdmin":true})" << true << false;
        QTest::newRow("super admin only") << R"({"isSuperAdmin":true})" << false << true;
        QTest::newRow("neither key") << R"({})" << false << false;
        QTest::newRow("both false") << R"({"isAdmin":false,"isSuperAdmin":false})" << false << false;
        // The administrator flag is read first, and a value of the wrong type ends the reading
        // there: "yes" makes both results false although the second key is true. A key that is
        // merely absent does not stop it, as the row with only the second key shows.
        QTest::newRow("admin not a boolean stops the reading") << R"({"isAdmin":"yes","isSuperAdmin":true})" << false
                                                               << false;
        // The reverse order of the same rule: the first flag was already read as true and is kept,
        // while the number 1 does not count as a boolean true for the second.
        QTest::newRow("super admin not a boolean") << R"({"isAdmin":true,"isSuperAdmin":1})" << true << false;
    }
    void adminFlags()
    {
        QFETCH(QString, record);
        QFETCH(bool, isAdmin);
        QFETCH(bool, isSuperAdmin);
        // The function works on a record alone, so these rows build no fixture and f stays null.
        const auto flags = ProfilePageState::adminFlags(Value::parse(record.toStdString()));
        QCOMPARE(flags.first, isAdmin);
        QCOMPARE(flags.second, isSuperAdmin);
        // No record at all gives the same answer as a record without either key.
        QVERIFY(ProfilePageState::adminFlags(std::nullopt) == std::make_pair(false, false));
    }

    // A demoted administrator loses the console entry while the tab is open, and a promoted user
    // gains it.
    void theConsoleEntryFollowsTheUserDocument()
    {
        // The record starts with the flag set, so the entry is present from the first load, and
        // opening the console once proves that it works before the right is taken away.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        ProfilePageState *state = open();
        QVERIFY(state);
        QTRY_VERIFY(f->find("profileAdminSection")->isVisible());
        QVERIFY(f->click("profileAdminEntry"));
        QTRY_VERIFY(f->showing("adminHomePage"));
        QVERIFY(f->navigator().pop());
        QTRY_VERIFY(f->showing("profilePage"));

        // The write goes straight to the stored document, not through the page, so the page can
        // learn of it only by following the document.
        f->writeAsAdmin(QStringLiteral("users/") + f->uid, Value{{"isAdmin", false}});
        // Only the state is waited for. Once it has changed, the section's visibility must already
        // agree, so the next check does not wait.
        QTRY_VERIFY(!state->showAdminEntry());
        QVERIFY(!f->find("profileAdminSection")->isVisible());
        // A press that was already on its way does not open the console either.
        waitForTask(state->_openAdmin());
        // The hidden row can no longer be clicked, so the handler was called directly. Depth 1
        // means that it checked the right again itself and pushed nothing over the profile.
        QCOMPARE(f->navigator().depth(), 1);

        // Given back by another administrator (no client makes a super administrator).
        f->writeAsAdmin(QStringLiteral("users/") + f->uid, Value{{"isAdmin", true}});
        QTRY_VERIFY(state->showAdminEntry());
    }

    void everyEntryOpensItsScreenAndBackReturns_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        // Each row pairs the object name of something to press on the profile with the object name
        // of the screen it must bring up. A new menu entry needs a row here to be covered.
        QTest::newRow("settings") << "profileSettingsButton" << "settingsPage";
        QTest::newRow("edit profile") << "profileMenu_editProfile" << "editProfilePage";
        QTest::newRow("tutorials") << "profileMenu_tutorials" << "tutorialsPage";
        QTest::newRow("help") << "profileMenu_help" << "helpPage";
        QTest::newRow("about") << "profileMenu_about" << "aboutPage";
        QTest::newRow("device") << "profileMenu_deviceInfo" << "deviceInfoPage";
        QTest::newRow("bug") << "profileMenu_reportBug" << "reportBugPage";
        QTest::newRow("privacy") << "profileMenu_privacyPolicy" << "privacyPolicyPage";
        QTest::newRow("terms") << "profileMenu_termsOfService" << "termsOfServicePage";
        QTest::newRow("vault") << "profileQuick_zelvoVault" << "zelvoVaultPage";
    }
    void everyEntryOpensItsScreenAndBackReturns()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        f = std::make_unique<ProfileFixture>();
        QVERIFY(open());
        QVERIFY(f->click(entry));
        QTRY_VERIFY(f->showing(screen));
        // The vault screen is left through the navigator, the other screens through their own back
        // arrow.
        if (screen == "zelvoVaultPage")
            QVERIFY(f->navigator().pop());
        else
            QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing("profilePage"));
        // Seeing the profile is not enough, since an entry that pushed a second profile page would
        // look the same. Depth 1 shows that the screen really was popped.
        QCOMPARE(f->navigator().depth(), 1);
    }

    // The three settings are changed in one session, and the order counts: the theme's badge is
    // expected in French because the language is still unchanged, and the currency message in
    // Turkish because the language was switched just before it.
    void themeLanguageAndCurrencyChangeFromTheProfile()
    {
        f = std::make_unique<ProfileFixture>();
        ProfilePageState *state = open();
        QVERIFY(state);
        auto &theme = f->harness->container().read(themeModeProvider);

        QVERIFY(f->click("profileTheme"));
        QVERIFY(f->click("profileThemeDialog_dark"));
        QTRY_COMPARE(theme.themeModeName(), QStringLiteral("dark"));
        // Waiting until the dialog has gone lets the text check and the next click start from the
        // page alone.
        QTRY_VERIFY(f->popupClosed("profileThemeDialog"));
        QList<QQuickItem *> badge;
        // The search is limited to the theme row, so the badge compared is that row's own and not
        // the trailing text of another menu row.
        collectItems(f->find("profileTheme"), QStringLiteral("menuTrailing"), badge);
        QCOMPARE(badge.value(0)->property("text").toString(), ProfileTranslations::t("fr", "darkTheme"));
        QVERIFY(f->foreignTexts("fr", {"ProfileTranslations"}).isEmpty());

        QVERIFY(f->click("profileLanguage"));
        QVERIFY(f->click("profileLanguageDialog_tr"));
        QTRY_COMPARE(state->language(), QStringLiteral("tr"));
        QTRY_VERIFY(f->popupClosed("profileLanguageDialog"));
        QCOMPARE(f->foreignTexts("tr", {"ProfileTranslations"}), QStringList());

        QVERIFY(f->click("profileCurrency"));
        QVERIFY(f->click("profileCurrencyDialog_USD"));
        QTRY_COMPARE(state->currency(), QStringLiteral("USD"));
        QTRY_VERIFY(f->popupClosed("profileCurrencyDialog"));
        QTRY_COMPARE(f->messenger().text(), ProfileTranslations::t("tr", "currencyUpdated"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kSuccessGreen));
        QVERIFY(f->messenger().floating());
        // The currency is kept in two places of the user document, at the top level and inside the
        // preferences, and one change has to update both. Reading the stored fields back shows
        // that the choice went further than the page state.
        const Value stored = f->session.fields(QStringLiteral("users/") + f->uid);
        QCOMPARE(QString::fromStdString(stored["currency"].get<std::string>()), QStringLiteral("USD"));
        QCOMPARE(QString::fromStdString(stored["preferences"]["currency"].get<std::string>()), QStringLiteral("USD"));
    }

    // The user document refuses the write: red message, and the previous currency stays.
    void aFailingCurrencyWriteIsShownRed()
    {
        // The second argument, false, is what sets this test apart from the successful change
        // above: with it the currency write fails.
        f = std::make_unique<ProfileFixture>(Value::object(), false);
        ProfilePageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->currency(), QStringLiteral("EUR"));
        QVERIFY(f->click("profileCurrency"));
        QVERIFY(f->click("profileCurrencyDialog_TRY"));
        QTRY_VERIFY(f->messenger().isVisible());
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
        // The exact error wording is left open; it only must not be the success message.
        QVERIFY(f->messenger().text() != ProfileTranslations::t("fr", "currencyUpdated"));
        // Neither the page nor the shared provider may keep TRY after the failure, otherwise the
        // app would go on showing a currency that was never stored.
        QCOMPARE(state->currency(), QStringLiteral("EUR"));
        QCOMPARE(f->harness->container().read(currencyProvider).currency(), QStringLiteral("EUR"));
        QTRY_VERIFY(f->popupClosed("profileCurrencyDialog"));
    }

    void signingOutLeavesOnlyTheSignInScreen()
    {
        f = std::make_unique<ProfileFixture>();
        QVERIFY(open());
        // A screen is opened and left before signing out, so the session has some navigation
        // behind it when the stack is replaced.
        QVERIFY(f->click("profileMenu_about"));
        QTRY_VERIFY(f->showing("aboutPage"));
        QVERIFY(f->navigator().pop());
        QTRY_VERIFY(f->showing("profilePage"));
        QVERIFY(f->click("profileMenu_logout"));
        QVERIFY(f->click("profileLogoutConfirm"));
        QTRY_VERIFY(f->showing("loginPage"));
        // Depth 1 together with a refused pop() means that no screen of the former user can be
        // reached by going back.
        QCOMPARE(f->navigator().depth(), 1);
        QVERIFY(!f->navigator().pop());
        QVERIFY(!f->session.auth()->currentUser());
    }

    void cancellingTheSignOutKeepsTheUser()
    {
        f = std::make_unique<ProfileFixture>();
        QVERIFY(open());
        QVERIFY(f->click("profileMenu_logout"));
        QVERIFY(f->click("profileLogoutCancel"));
        // The wait is for the dialog to go; only then does finding the profile page still shown,
        // with a current user, prove that cancelling changed nothing.
        QTRY_VERIFY(f->popupClosed("profileLogoutDialog"));
        QVERIFY(f->showing("profilePage"));
        QVERIFY(f->session.auth()->currentUser());
    }

    void aNewPhotoIsStoredThenShown()
    {
        f = std::make_unique<ProfileFixture>();
        ProfilePageState *state = open();
        QVERIFY(state);
        const QString file = f->session.dataDir() + QStringLiteral("/me.png");
        // A plain red picture makes the drawn result easy to recognise in the window capture
        // further down.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));
        // The system file dialog is replaced by a coroutine that answers with the file at once. A
        // coroutine lambda reads its captures through the closure object, so that object must
        // outlive the running call.
        state->setFileDialog([file](FileDialogRequest) -> QCoro::Task<QStringList> { co_return QStringList{file}; });
        QVERIFY(f->click("profileAvatar"));
        QTRY_COMPARE(f->messenger().text(), ProfileTranslations::t("fr", "photoUpdated"));
        QVERIFY(!state->photoUrl().isEmpty());
        const Value stored = f->session.fields(QStringLiteral("users/") + f->uid);
        // The page must show the address that was stored, so that the same photo comes back at the
        // next load.
        QCOMPARE(QString::fromStdString(stored["profilePhotoUrl"].get<std::string>()), state->photoUrl());
        QTRY_VERIFY(f->find("profilePhoto")->isVisible());
        // Drawn round: the photo's corners show the circle's surroundings, its middle the photo.
        QQuickItem *photo = f->find("profilePhoto");
        // Gives the scene time to draw the photo before the window is captured; an item can be
        // visible before its picture has been painted.
        QTest::qWait(100);
        const QImage shot = f->harness->window().grabWindow();
        // The capture is in device pixels while item positions are in logical ones. At a ratio of
        // 2, a scene point of (50, 40) is read at pixel (100, 80); without the factor the wrong
        // places would be sampled.
        const qreal ratio = shot.devicePixelRatio();
        auto at = [&](qreal x, qreal y) {
            const QPointF p = photo->mapToScene(QPointF(x, y)) * ratio;
            return shot.pixelColor(p.toPoint());
        };
        const QColor middle = at(photo->width() / 2, photo->height() / 2);
        // The limits leave room for scaling and smoothing, which may shift pure red a little.
        QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
        // Each sample lies three pixels in from two edges. For a photo 80 wide and high, (3, 3) is
        // about 52 from the centre, well beyond the circle's radius of 40, so red there would mean
        // a square photo. The 4 mirrors the 3, as the last pixel is width minus 1: 3 on the left
        // matches 76 on the right.
        for (const QPointF &corner : {QPointF(3, 3), QPointF(photo->width() - 4, 3), QPointF(3, photo->height() - 4),
                                      QPointF(photo->width() - 4, photo->height() - 4)}) {
            const QColor c = at(corner.x(), corner.y());
            QVERIFY2(!(c.red() > 200 && c.green() < 60), qPrintable(c.name()));
        }
    }

    void cancellingThePickerShowsNothing()
    {
        f = std::make_unique<ProfileFixture>();
        ProfilePageState *state = open();
        QVERIFY(state);
        // Without this flag the test would also pass if the picker were never asked. It is
        // captured by reference, which works because the test waits for the whole task before
        // leaving.
        bool asked = false;
        state->setFileDialog([&asked](FileDialogRequest) -> QCoro::Task<QStringList> {
            asked = true;
            co_return QStringList{};
        });
        waitForTask(state->_pickProfileImage());
        QVERIFY(asked);
        QVERIFY(!f->messenger().isVisible());
    }

    void everyTextIsInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }
    void everyTextIsInTheLanguage()
    {
        QFETCH(QString, language);
        // The administrator flag brings in the console section, so its texts are checked along
        // with the others.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        f->setLanguage(language);
        QVERIFY(open());
        QTRY_VERIFY(f->find("profileAdminSection")->isVisible());
        QCOMPARE(f->foreignTexts(language, {"ProfileTranslations"}), QStringList());
        // An empty list of foreign texts would also come from a page that shows nothing, so one
        // text known to belong there is required as well.
        QVERIFY(f->shownTexts().contains(ProfileTranslations::t(language, "menu")));
        // A dialog's object name is its row's name followed by "Dialog", which lets one loop serve
        // all three.
        for (const char *dialog : {"profileTheme", "profileLanguage", "profileCurrency"}) {
            QVERIFY(f->click(dialog));
            QVERIFY(f->popup(QString::fromLatin1(dialog) + "Dialog"));
            // A popup's opened property turns true only when its enter transition has ended, so
            // the texts are read from a dialog that is fully up.
            QTRY_VERIFY(f->popup(QString::fromLatin1(dialog) + "Dialog")->property("opened").toBool());
            QCOMPARE(f->foreignTexts(language, {"ProfileTranslations"}), QStringList());
            // Closed without choosing anything: picking a language here would change what the
            // remaining dialogs are compared with.
            QMetaObject::invokeMethod(f->popup(QString::fromLatin1(dialog) + "Dialog"), "close");
            QTRY_VERIFY(f->popupClosed(QString::fromLatin1(dialog) + "Dialog"));
        }
    }

    // Tabs kept alive side by side read again when shown after a write made elsewhere: the tenants
    // tab after a lease was signed in the leases tab, the profile tab after the profile was edited
    // on a screen above the home screen.
    void aTabReadsAgainWhenShownAfterAWriteElsewhere()
    {
        f = std::make_unique<ProfileFixture>();
        const std::string owner = f->uid.toStdString();
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("tenants/t1")).set(
            Value{{"ownerId", owner}, {"fullName", "Ana Roy"}, {"phone", "0601020304"}, {"createdAt", 1700000000},
                  {"updatedAt", 1700000000}}));
        f->openAlone(QStringLiteral("HomePage"));
        // Finds the page inside one tab and returns its state, or null while the tab has not built
        // it yet, so callers can poll. The last argument is never read; its type alone tells the
        // template which state class to cast to, since a lambda's template parameter cannot be
        // named in an ordinary call.
        auto stateIn = [this]<class State>(const char *tab, const char *page, State *) -> State * {
            QQuickItem *item = f->find(QString::fromLatin1(tab));
            QList<QQuickItem *> found;
            if (item)
                collectItems(item, QString::fromLatin1(page), found);
            return found.isEmpty() ? nullptr : ProfileFixture::stateOf<State>(found.first());
        };
        TenantsPageState *tenants = nullptr;
        QTRY_VERIFY((tenants = stateIn("homeTab_TenantsPage", "tenantsPage", static_cast<TenantsPageState *>(nullptr))));
        QVERIFY(f->click("homeBarItem_tenants"));
        QTRY_VERIFY(!tenants->loading() && tenants->cards().size() == 1);
        // The tenant starts without a lease, so the summary seen later can only come from a second
        // reading.
        QVERIFY(!tenants->cards().first().hasLeaseSummary);

        QVERIFY(f->click("homeBarItem_contracts"));
        // The lease is written directly while another tab is in front. It names tenant t1 and the
        // same owner, which ties it to the card already loaded in the hidden tab.
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("contracts/c1")).set(
            Value{{"ownerId", owner}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 750.0},
                  {"currency", "EUR"}, {"dueDay", 5}, {"startDate", 1700000000}, {"deposit", 1500.0},
                  {"status", "active"}, {"createdAt", 1700000000}, {"updatedAt", 1700000000}}));
        QVERIFY(f->click("homeBarItem_tenants"));
        QTRY_VERIFY(tenants->cards().first().hasLeaseSummary);

        ProfilePageState *profile = nullptr;
        QTRY_VERIFY((profile = stateIn("homeTab_ProfilePage", "profilePage", static_cast<ProfilePageState *>(nullptr))));
        QVERIFY(f->click("homeBarItem_profile"));
        QTRY_VERIFY(!profile->loading());
        // The empty phone is the starting point; the number expected below does not exist anywhere
        // yet.
        QCOMPARE(profile->phone(), QString());
        // The task is held but not awaited, so the test can go on while the pushed screen covers
        // the tab.
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("AboutPage"));
        Q_UNUSED(route);
        f->settle();
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + f->uid).set(
            Value{{"phone", "+33601020304"}, {"city", "Lyon"}}, true));
        // No tab is clicked this time: uncovering the home screen must by itself make the profile
        // read again.
        QVERIFY(f->navigator().pop());
        QTRY_COMPARE(profile->phone(), QStringLiteral("+33601020304"));
        QTRY_VERIFY(f->find("profilePhone") && f->find("profilePhone")->isVisible());
    }

    // Scrolled to its end, the profile tab is where it was after a screen of its menu was shown
    // and left, by the back arrow or by Escape: the row under the pointer is the one it was.
    void theListKeepsItsPlaceAfterAScreenOfItsMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("byEscape");
        // Four rows cover every pairing of screen with window size, of screen with way out and of
        // size with way out. The theme goes with the size: dark at 800x600, light at 1280x720.
        QTest::newRow("device info, 800x600, back") << "profileMenu_deviceInfo" << "deviceInfoPage" << QSize(800, 600) << "tr" << true << false;
        QTest::newRow("device info, 1280x720, Escape") << "profileMenu_deviceInfo" << "deviceInfoPage" << QSize(1280, 720) << "fr" << false << true;
        QTest::newRow("about, 1280x720, back") << "profileMenu_about" << "aboutPage" << QSize(1280, 720) << "en" << false << false;
        QTest::newRow("about, 800x600, Escape") << "profileMenu_about" << "aboutPage" << QSize(800, 600) << "en" << true << true;
    }
    void theListKeepsItsPlaceAfterAScreenOfItsMenu()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(bool, byEscape);
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(language);
        waitForTask(f->harness->container().read(themeModeProvider).setThemeMode(dark ? ThemeModeNotifier::ThemeMode::Dark : ThemeModeNotifier::ThemeMode::Light));
        f->harness->window().resize(size);
        f->openAlone(QStringLiteral("HomePage"));
        QVERIFY(f->click("homeBarItem_profile"));
        QQuickItem *scroll = nullptr;
        QTRY_VERIFY((scroll = f->find("profileScroll")) && scroll->isVisible());
        ProfilePageState *state = nullptr;
        QTRY_VERIFY((state = ProfileFixture::stateOf<ProfilePageState>(f->find("profilePage"))) && !state->loading());
        QTest::qWait(200);
        // The largest scroll offset: content 1400 high in a view of 600 gives 800. It is a
        // function because the content height can still change while the page is being laid out.
        const auto bottom = [scroll] { return scroll->property("contentHeight").toReal() - scroll->height(); };
        // A page that fits its window could not lose its place, and the test would then prove
        // nothing.
        QTRY_VERIFY(bottom() > 0);
        scroll->setProperty("contentY", bottom());
        QTest::qWait(50);
        QQuickItem *row = f->find(entry);
        // Both the offset and the row's place in the window are noted, since the offset can stay
        // the same while a change of height above the row moves it. The item pointers are used
        // again after the return, which relies on the tab staying built behind the pushed screen.
        const QPointF before = row->mapToScene(QPointF(0, 0));
        const qreal contentYBefore = scroll->property("contentY").toReal();

        ViewHarness::click(row);
        QTRY_VERIFY(f->showing(screen));
        f->settle();
        QTest::qWait(100);
        if (byEscape)
            QTest::keyClick(&f->harness->window(), Qt::Key_Escape);
        else
            QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing("homePage") || f->navigator().depth() == 1);
        f->settle();
        // The pause lets a late new layout or reload happen before the comparison, so a jump that
        // comes after the return is caught too.
        QTest::qWait(200);
        QCOMPARE(scroll->property("contentY").toReal(), contentYBefore);
        QCOMPARE(row->mapToScene(QPointF(0, 0)), before);
    }

    void theProfileIsTheHomeScreensFifthTab()
    {
        f = std::make_unique<ProfileFixture>();
        f->openAlone(QStringLiteral("HomePage"));
        QQuickItem *tab = f->find("homeTab_ProfilePage");
        // The tab's bar item is never clicked in this test, so the page has to be built and finish
        // its loading without having been chosen.
        QVERIFY(tab);
        // Built with the home screen, in the frames after the dashboard's, whichever tab is shown.
        QTRY_VERIFY(tab->property("item").value<QQuickItem *>());
        QList<QQuickItem *> found;
        collectItems(tab, QStringLiteral("profilePage"), found);
        QCOMPARE(found.size(), 1);
        auto *state = ProfileFixture::stateOf<ProfilePageState>(found.first());
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// after it, as below; without that the test does not link.
QTEST_MAIN(TestProfilePage)
#include "tst_profile_page.moc"
