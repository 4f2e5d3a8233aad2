/*
 * Runs the application's root component and checks the ways into and out of the sign-in screen:
 * form checks, refused and accepted sign-ins, pasted mail links, a sign-in kept from before, a ban
 * and a sign-out. m_session provides the accounts and stored documents, m_harness the loaded
 * interface, and the session is created first. Cases about the form call load() with nobody signed
 * in; those about a running session sign in through m_session->auth() and then open the
 * application, which finds that user at its start. Items are looked up by object name and awaited
 * where they appear later.
 */
#include "services/app_preferences.h"
#include "platform/async/wait.h"
#include <QSignalSpy>
#include <QTest>

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "providers/auth_notifier.h"
#include "providers/settings_providers.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"
#include "app/pages/profile/profile_fixture.h"

#include "platform/firebase/app.h"
#include "platform/firebase/firestore.h"

#include <QFont>
#include <QQmlProperty>

namespace {
const QString kDisabledText =
    QStringLiteral("Ce compte a été désactivé. Contactez le support pour plus d'informations.");
} // namespace

// The whole application, as the program shows it, over a temporary data folder.
class TestLoginPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionFixture> m_session;
    // Declared after the session so that it is destroyed before it, the same order as in
    // cleanup().
    std::unique_ptr<ViewHarness> m_harness;

    // Null when no such item exists, so a wait for a screen can poll it; textOf() below reads
    // straight through the result and needs an item that is there.
    QQuickItem *find(const char *name) { return m_harness->find(QString::fromLatin1(name)); }
    QString textOf(const char *name) { return find(name)->property("text").toString(); }
    // For cases that start with nobody signed in: it insists on the sign-in screen. openTheApp()
    // leaves the first screen to the caller, since a kept sign-in leads to the home screen or, for
    // a barred account, back here.
    void load()
    {
        m_harness = std::make_unique<ViewHarness>();
        QVERIFY(m_harness->load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY(find("loginPage"));
    }
    void fill(const QString &email, const QString &password)
    {
        ViewHarness::setText(find("loginEmailField"), email);
        ViewHarness::setText(find("loginPasswordField"), password);
    }

    // Ana's kept sign-in, then the program's root as at a start.
    void signIn()
    {
        waitForTask(m_session->auth()->signInWithEmailAndPassword(QStringLiteral("ana@example.com"),
                                                                  QString::fromLatin1(SessionFixture::kPassword)));
    }
    bool openTheApp()
    {
        m_harness = std::make_unique<ViewHarness>();
        return m_harness->load(QStringLiteral("Zelvo512App"));
    }
    bool signInAndOpenTheApp()
    {
        signIn();
        return openTheApp();
    }

private slots:
    void init()
    {
        m_session = std::make_unique<SessionFixture>();
        // Not a first launch: the decision shows the sign-in screen rather than the wizard.
        AppPreferences prefs;
        waitForTask(prefs.setFirstLaunchCompleted(true));
    }
    void cleanup()
    {
        m_harness.reset();
        m_session.reset();
    }

    void validationRunsOnlyOnTheButton_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("both empty") << "" << "" << "Veuillez entrer votre email" << "Veuillez entrer votre mot de passe";
        QTest::newRow("blanks only") << "   " << "secret12" << "Veuillez entrer votre email" << "";
        QTest::newRow("one-letter label") << "a@b.c" << "secret12" << "Email invalide" << "";
        QTest::newRow("five-letter label") << "a@b.abcde" << "secret12" << "Email invalide" << "";
        QTest::newRow("accented") << "é@b.fr" << "secret12" << "Email invalide" << "";
        QTest::newRow("plus sign") << "a+b@b.fr" << "secret12" << "Email invalide" << "";
        QTest::newRow("five characters") << "a@b.fr" << "12345" << ""
                                         << "Le mot de passe doit contenir au moins 6 caractères";
        QTest::newRow("space") << "a@b.fr" << "123 456" << "" << "Le mot de passe ne doit pas contenir d'espaces";
        QTest::newRow("tab passes, blanks around the address") << "  nobody@b.fr " << "123\t456" << "" << "";
    }
    void validationRunsOnlyOnTheButton()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        load();
        fill(email, password);
        // In most rows a wrong text is already in a field here, and still no message may show
        // before the button is pressed.
        QVERIFY(!find("loginEmailError")->isVisible());
        QVERIFY(!find("loginPasswordError")->isVisible());
        ViewHarness::click(find("loginButton"));
        // Compared without waiting: the checks run and show their result within the click.
        QCOMPARE(find("loginEmailError")->isVisible(), !emailError.isEmpty());
        QCOMPARE(find("loginPasswordError")->isVisible(), !passwordError.isEmpty());
        if (!emailError.isEmpty())
            QCOMPARE(textOf("loginEmailError"), emailError);
        if (!passwordError.isEmpty())
            QCOMPARE(textOf("loginPasswordError"), passwordError);
        // A valid form is sent, and fails for an unknown account.
        if (emailError.isEmpty() && passwordError.isEmpty())
            QTRY_VERIFY(SnackBarMessenger::create(&m_harness->engine(), nullptr)->isVisible());
    }

    void failedSignInShowsTheRedSnackBarWithDismiss()
    {
        m_session->createAccount(QStringLiteral("ana@example.com"));
        load();
        // Eight characters without a blank, so the form accepts the password and the refusal comes
        // from the sign-in itself.
        fill(QStringLiteral("ana@example.com"), QStringLiteral("wrong123"));
        ViewHarness::click(find("loginButton"));
        SnackBarMessenger &messenger = m_harness->container().read(snackBarMessengerProvider);
        QTRY_VERIFY(messenger.isVisible());
        QCOMPARE(messenger.text(),
                 QStringLiteral("Le mot de passe est incorrect. Vérifiez votre mot de passe ou utilisez \"Mot de passe oublié\"."));
        QCOMPARE(messenger.background(), QColor(SnackBarMessenger::kErrorRed));
        QCOMPARE(messenger.durationMs(), SnackBarMessenger::kLongMs);
        QVERIFY(messenger.floating());
        QCOMPARE(messenger.actionLabel(), QStringLiteral("Fermer"));
        QTRY_VERIFY(find("loginButton")->isEnabled());
        QCOMPARE(find("loginEmailField")->property("text").toString(), QStringLiteral("ana@example.com"));
        ViewHarness::click(find("snackBarAction"));
        QVERIFY(!messenger.isVisible());
    }

    void signInReachesTheHomeScreenOnTheDashboard()
    {
        m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        load();
        // The blanks around the address must not reach the sign-in, or the account would not be
        // found.
        fill(QStringLiteral(" ana@example.com "), QString::fromLatin1(SessionFixture::kPassword));
        ViewHarness::click(find("loginButton"));
        QTRY_VERIFY(find("homePage"));
        QTRY_VERIFY(!find("loginPage"));
        QCOMPARE(find("homeTabs")->property("currentIndex").toInt(), 0);
    }

    // A mail's link that no click brought in is pasted on the sign-in screen: it opens the link's
    // page as the desktop's hand-over would; any other text is refused there.
    void aPastedMailLinkOpensItsPage_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("opens");
        // The whole text, once trimmed, has to be the link: this row's leading blank and line
        // break are dropped, but a link inside a command line is refused. Both the zelvo and
        // zelvo512 schemes open the page; an https address with the same query does not.
        QTest::newRow("reset link") << " zelvo://auth/action?mode=resetPassword&oobCode=QUJDRA\n" << true;
        QTest::newRow("an earlier mail's link") << "zelvo512://auth/action?mode=verifyEmail&oobCode=QUJDRA" << true;
        QTest::newRow("the command line") << "zelvo512 --open \"zelvo://auth/action?mode=verifyEmail&oobCode=QUJDRA\"" << false;
        QTest::newRow("another address") << "https://example.org/action?mode=resetPassword&oobCode=QUJDRA" << false;
    }
    void aPastedMailLinkOpensItsPage()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, opens);
        load();
        QVERIFY(!find("loginOpenMailLink")->isEnabled());
        ViewHarness::setText(find("loginMailLinkField"), pasted);
        // The button waits for text of whatever kind: it is enabled for the refused rows too, and
        // the link itself is judged on the click.
        QTRY_VERIFY(find("loginOpenMailLink")->isEnabled());
        ViewHarness::click(find("loginOpenMailLink"));
        if (opens) {
            QTRY_VERIFY(find("accountActionPage"));
            QCOMPARE(find("accountActionPage")->property("link").toString(), pasted.trimmed());
        } else {
            QTRY_VERIFY(find("loginMailLinkError")->isVisible());
            QCOMPARE(textOf("loginMailLinkError"), QStringLiteral("Ce texte n'est pas un lien de réinitialisation ou de vérification"));
            QVERIFY(!find("accountActionPage"));
        }
    }

    void passwordEyeShowsAndHidesTheText()
    {
        load();
        QQuickItem *field = find("loginPasswordField");
        QCOMPARE(field->property("echoMode").toInt(), 2); // Password
        ViewHarness::click(find("loginPasswordToggle"));
        QCOMPARE(field->property("echoMode").toInt(), 0); // Normal
    }

    void homeTabsStayAliveAndTheBarFollowsTheLanguage()
    {
        m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        QVERIFY(signInAndOpenTheApp());
        QTRY_VERIFY(find("homePage"));
        // The properties screen, or its stand-in until the module has it.
        // The properties screen is built in the frames after the dashboard's.
        QQuickItem *tab = find("homeTab_PropertiesPage");
        // The tab's holder exists before its screen; item is null until the screen is built.
        QTRY_VERIFY(tab->property("item").value<QQuickItem *>());
        QQuickItem *properties = tab->property("item").value<QQuickItem *>();
        // The indexes follow the bar: dashboard 0, properties 1, tenants 2.
        ViewHarness::click(find("homeBarItem_tenants"));
        QCOMPARE(find("homeTabs")->property("currentIndex").toInt(), 2);
        ViewHarness::click(find("homeBarItem_properties"));
        // Both pointers were taken before the tabs were switched; finding the same holder, with
        // the same screen now visible, shows that the tab was kept and not rebuilt.
        QVERIFY(find("homeTab_PropertiesPage") == tab);
        QVERIFY(properties->isVisible());
        QCOMPARE(textOf("homeBarLabel_dashboard"), QStringLiteral("Accueil"));
        // The selected tab's icon is filled, the others outlined.
        const auto iconFamily = [this](const char *item) {
            // Takes the item's first glyph. Without one the family is an empty string, so the
            // comparison fails instead of first() being called on an empty list.
            QList<QQuickItem *> glyphs;
            collectItems(find(item), QStringLiteral("appIconGlyph"), glyphs);
            return glyphs.isEmpty() ? QString() : glyphs.first()->property("font").value<QFont>().family();
        };
        QCOMPARE(iconFamily("homeBarItem_properties"), QStringLiteral("Material Icons"));
        for (const char *item : {"homeBarItem_dashboard", "homeBarItem_tenants", "homeBarItem_contracts", "homeBarItem_profile"})
            QCOMPARE(iconFamily(item), QStringLiteral("Material Icons Outlined"));
        // apply() takes effect at once, so the label is read without waiting. The index is still 1
        // afterwards: a change of language keeps the properties tab selected.
        m_harness->container().read(languageProvider).apply(QStringLiteral("tr"));
        QCOMPARE(textOf("homeBarLabel_dashboard"), QStringLiteral("Ana Sayfa"));
        QCOMPARE(find("homeTabs")->property("currentIndex").toInt(), 1);
    }

    // A banned or suspended account lands on the sign-in screen with the text of a disabled
    // account, never on the wizard, whether it was refused at start or during the session.
    void aKeptSignInOfABarredAccountLandsOnTheSignInScreen_data()
    {
        // The flag is the name of the field set in the user document. The second row leaves the
        // first launch open, the state that would otherwise lead to the wizard, so it shows that
        // the refusal wins over it.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("firstLaunchCompleted");
        QTest::newRow("banned") << "isBanned" << true;
        QTest::newRow("suspended, first launch not completed") << "isSuspended" << false;
    }
    void aKeptSignInOfABarredAccountLandsOnTheSignInScreen()
    {
        QFETCH(QString, flag);
        QFETCH(bool, firstLaunchCompleted);
        waitForTask(AppPreferences().setFirstLaunchCompleted(firstLaunchCompleted));
        // Makes the account without a user document; the document follows below with the flag in
        // it, so the sign-in takes place before the account is barred.
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        // Barred after the sign-in was made, which the app still holds when it opens.
        signIn();
        Value doc{{"email", "ana@example.com"}, {"fullName", "Ana"}};
        doc[flag.toStdString()] = true;
        m_session->seedBeforeOpen(QStringLiteral("users/") + uid, doc);
        QVERIFY(openTheApp());
        QTRY_VERIFY(find("loginPage"));
        SnackBarMessenger &messenger = m_harness->container().read(snackBarMessengerProvider);
        QTRY_VERIFY(messenger.isVisible());
        QCOMPARE(messenger.text(), kDisabledText);
        QCOMPARE(messenger.background(), QColor(SnackBarMessenger::kErrorRed));
        QCOMPARE(messenger.actionLabel(), QStringLiteral("Fermer"));
        // The first-launch read would have shown the wizard by now.
        QTest::qWait(200);
        QVERIFY(find("loginPage"));
        QVERIFY(!find("welcomePage"));
        QVERIFY(!find("homePage"));
        // Refusing the account also ends the sign-in it had kept.
        QVERIFY(!m_session->auth()->currentUser());
    }

    void aBanDuringTheSessionLeavesEveryRouteForTheSignInScreen()
    {
        // The administrator's document has to be stored before the ban, because the update below
        // is made under this id.
        m_session->seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}});
        const QString uid =
            m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        QVERIFY(signInAndOpenTheApp());
        QTRY_VERIFY(find("homePage"));
        Navigator &navigator = m_harness->container().read(navigatorProvider);
        navigator.push(QStringLiteral("SettingsPage"));
        // Home and settings are both open, so the ban has more than one route to clear away.
        QTRY_COMPARE(navigator.depth(), 2);
        // An administrator's ban, written through this store so that its listeners hear of it.
        fb::App *app = fb::App::defaultApp();
        // The write is made in the name of the current user id, so that id is lent to the
        // administrator for this one update. waitForTask() finishes the write before Ana's id is
        // put back.
        app->setCurrentUserId(QStringLiteral("boss"));
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).update(Value{{"isBanned", true}}));
        app->setCurrentUserId(uid);
        QTRY_VERIFY(find("loginPage"));
        QTRY_COMPARE(navigator.depth(), 1);
        QTRY_VERIFY(!find("homePage"));
        // The routes' screens go in a later turn.
        QTRY_VERIFY(!find("settingsPage"));
        SnackBarMessenger &messenger = m_harness->container().read(snackBarMessengerProvider);
        QVERIFY(messenger.isVisible());
        QCOMPARE(messenger.text(), kDisabledText);
    }

    void signOutFromTheProfileLeavesTheSignInScreenAlone()
    {
        m_session->createAccountWithDocument(QStringLiteral("ana@example.com"), QStringLiteral("Ana"));
        QVERIFY(signInAndOpenTheApp());
        QTRY_VERIFY(find("homePage"));
        ViewHarness::click(find("homeBarItem_profile"));
        // The entry is null until the profile screen is built, so both conditions are polled
        // together; && keeps isVisible() from being called too early.
        QTRY_VERIFY(find("profileMenu_logout") && find("profileMenu_logout")->isVisible());
        // The entry may lie outside the visible part of the screen, where a click would not reach
        // it.
        ProfileFixture::scrollIntoView(find("profileMenu_logout"));
        ViewHarness::click(find("profileMenu_logout"));
        // Sign-out asks for a confirmation first; it takes this second press to end the session.
        QTRY_VERIFY(find("profileLogoutConfirm") && find("profileLogoutConfirm")->isVisible());
        ViewHarness::click(find("profileLogoutConfirm"));
        QTRY_VERIFY(find("loginPage"));
        QTRY_VERIFY(!find("homePage"));
        QVERIFY(!m_session->auth()->currentUser());
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
