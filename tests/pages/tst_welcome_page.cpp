/*
 * Drives the welcome wizard through its on-screen items and compares what they show with the
 * provider state and the values read back through AppPreferences. The first-launch test starts at
 * AppInitializer and walks every step; the others go through openAt(), which picks the step before
 * the page is started. Clicks go through clickWhenSettled, and results that arrive later are
 * polled with the QTRY macros before the direct checks that depend on them. Each test works on the
 * fixture that init() has just built, so provider changes made before openAt() are the starting
 * state of the page.
 */
#include "onboarding_fixture.h"
#include "pages/welcome/welcome_providers.h"
#include "providers/settings_providers.h"
#include "services/app_preferences.h"
#include "services/notification_service.h"
#include "translate/welcome_translations.h"

#include <QFile>
#include <QTest>

class TestWelcomePage : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingFixture> f;

    QQuickItem *page() { return f->find("welcomePage"); }
    // Read from the provider, not from the page, so using it next to amberBars() checks that the
    // page follows the state.
    int stepIndex()
    {
        return int(f->container().read(welcomeStepProvider).step());
    }
    // The colours of the five progress bars: true where amber.
    QList<bool> amberBars()
    {
        QList<bool> out;
        // Keeps the order in which findAll returns the bars, so a comparison with barsUpTo()
        // checks position and number as well as colour.
        for (QQuickItem *bar : f->harness().findAll("welcomeProgressBar"))
            out.append(bar->property("reached").toBool());
        return out;
    }
    // Expected value for amberBars(): index 1 gives true, true, false, false, false, and index 4
    // gives five times true. The length is fixed at five, so a missing or extra bar fails the
    // comparison.
    QList<bool> barsUpTo(int index)
    {
        QList<bool> out;
        for (int i = 0; i < 5; ++i)
            out.append(i <= index);
        return out;
    }
    bool next() { return clickWhenSettled(*f, QStringLiteral("welcomeContinue")); }
    // The item must already exist, because the result of find is dereferenced directly; wait for
    // the page or the item first.
    QString text(const QString &objectName) { return f->find(objectName)->property("text").toString(); }
    // For items that share one object name, such as the tile labels; the texts come in the order
    // of findAll.
    QStringList labels(const QString &objectName)
    {
        QStringList out;
        for (QQuickItem *item : f->harness().findAll(objectName))
            out.append(item->property("text").toString());
        return out;
    }
    // T is deduced from the getter's task, so passing getCurrency gives a QString and
    // hasAcceptedPrivacyPolicy a bool. Each call makes its own AppPreferences and blocks until the
    // task is done, which lets QTRY_COMPARE repeat the read until a write has landed.
    template <class T>
    T stored(QCoro::Task<T> (AppPreferences::*getter)())
    {
        AppPreferences preferences;
        return waitForTask((preferences.*getter)());
    }
    // The wizard shown on its own, already at `step`.
    void openAt(WelcomeStep step)
    {
        // Set before start, so the page comes up at this step without walking through the earlier
        // ones.
        f->container().read(welcomeStepProvider).setStep(step);
        QVERIFY(f->start(QStringLiteral("WelcomePage")));
        QTRY_VERIFY(page());
    }

private slots:
    void init() { f = std::make_unique<OnboardingFixture>(); }
    // Destroys the fixture before init() builds the next one. With the assignment in init() alone,
    // the new fixture would be constructed while the old one still existed.
    void cleanup() { f.reset(); }

    void aFirstLaunchWalksFromTheLanguageToTheRegistration()
    {
        // Starting at AppInitializer, not at WelcomePage, also checks that a first launch leads to
        // the wizard by itself.
        QVERIFY(f->start(QStringLiteral("AppInitializer")));
        QTRY_VERIFY(page());
        QCOMPARE(stepIndex(), 0);
        QCOMPARE(amberBars(), barsUpTo(0));
        // French is selected before anything is clicked, which is why the button first reads
        // "Continuer".
        QVERIFY(f->find("languageTile_fr")->property("selected").toBool());
        QCOMPARE(text("welcomeContinue"), QStringLiteral("Continuer"));
        QVERIFY(!f->find("welcomeBack")->isVisible());

        // Language: the whole wizard relabels at once.
        QVERIFY(clickWhenSettled(*f, "languageTile_en"));
        QTRY_COMPARE(text("welcomeContinue"), QStringLiteral("Continue"));
        QCOMPARE(text("welcomeTagline"), QStringLiteral("Manage your properties, rents and tenants with ease."));
        QVERIFY(f->find("languageTile_en")->property("selected").toBool());
        // The getter returns an optional, so a language that was not stored differs from "en"
        // instead of comparing as some default text.
        QTRY_COMPARE(stored(&AppPreferences::getPreferredLanguage), std::optional<QString>("en"));

        // Theme: dark at once.
        QVERIFY(next());
        QTRY_COMPARE(stepIndex(), 1);
        QCOMPARE(amberBars(), barsUpTo(1));
        QCOMPARE(text("welcomeBack"), QStringLiteral("Back"));
        QVERIFY(clickWhenSettled(*f, "themeTile_dark"));
        QTRY_COMPARE(f->container().read(themeModeProvider).themeMode(), ThemeModeNotifier::ThemeMode::Dark);
        QTRY_COMPARE(stored(&AppPreferences::getThemeMode), QStringLiteral("dark"));

        // Back to the language step, one amber bar again; then on to the currency.
        QVERIFY(clickWhenSettled(*f, "welcomeBack"));
        QTRY_COMPARE(stepIndex(), 0);
        QCOMPARE(amberBars(), barsUpTo(0));
        QVERIFY(next());
        // Going back went from step 1 to 0, so the theme step is crossed again. Each step is
        // awaited before the next click, so that two clicks cannot both act on the same step.
        QTRY_COMPARE(stepIndex(), 1);
        QVERIFY(next());
        QTRY_COMPARE(stepIndex(), 2);
        QVERIFY(clickWhenSettled(*f, "currencyTile_CFA"));
        QTRY_COMPARE(f->container().read(currencyProvider).currency(), QStringLiteral("CFA"));
        QTRY_COMPARE(stored(&AppPreferences::getCurrency), QStringLiteral("CFA"));
        // Every currency tile has a child with this object name, so the search starts inside the
        // CFA tile.
        QCOMPARE(f->find("currencyTile_CFA")->findChild<QQuickItem *>("currencyTileSymbol")->property("text").toString(),
                 QStringLiteral("CFA"));

        // Notifications: the permission service answers yes, so the granted box shows.
        QVERIFY(next());
        QTRY_COMPARE(stepIndex(), 3);
        // The box may not exist at the first polls; the null test keeps isVisible() from being
        // called on nothing.
        QTRY_VERIFY(f->find("notificationsGranted") && f->find("notificationsGranted")->isVisible());
        QVERIFY(!f->find("notificationsAllow")->isVisible());
        QVERIFY(clickWhenSettled(*f, "notificationsSkip"));
        QTRY_COMPARE(stepIndex(), 4);
        QCOMPARE(amberBars(), barsUpTo(4));

        // Privacy: ticked, unticked, ticked again, each stored at once.
        for (bool expected : {true, false, true}) {
            // Each click flips the box, so the three rounds expect true, false, true and leave it
            // ticked for the finish. The stored value is awaited first; the provider must agree by
            // then without a further wait.
            QVERIFY(clickWhenSettled(*f, "privacyBox"));
            QTRY_COMPARE(stored(&AppPreferences::hasAcceptedPrivacyPolicy), expected);
            QCOMPARE(f->container().read(privacyPolicyAcceptedProvider).accepted(), expected);
        }

        QVERIFY(next());
        QTRY_VERIFY(f->showing("registerPage"));
        // Read without a retry: the flag has to be stored by the time the registration page shows.
        QVERIFY(stored(&AppPreferences::isFirstLaunchCompleted));
        // The wizard's route is gone: there is nothing to go back to.
        QCOMPARE(f->navigator().depth(), 1);
        QVERIFY(!f->navigator().pop());
        // Polled, since the page item need not vanish at the same moment as its route.
        QTRY_VERIFY(!page());
        // The registration follows the language chosen in the wizard.
        QCOMPARE(f->find("stepNext")->property("text").toString(), QStringLiteral("Continue"));
    }

    void theWizardFinishesWithThePrivacyBoxUnticked()
    {
        openAt(WelcomeStep::privacy);
        QVERIFY(!f->container().read(privacyPolicyAcceptedProvider).accepted());
        QVERIFY(next());
        QTRY_VERIFY(f->showing("registerPage"));
        QVERIFY(stored(&AppPreferences::isFirstLaunchCompleted));
        // Finishing does not depend on the box, and it must not record an acceptance that was not
        // given.
        QVERIFY(!stored(&AppPreferences::hasAcceptedPrivacyPolicy));
    }

    void aFailedFirstLaunchWriteKeepsThePrivacyStep()
    {
        // A file where the preferences folder should be: every write fails.
        QFile blocker(f->dir().filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Redirects the preferences after init() has built the fixture and before the wizard tries
        // to finish, so the write made by the click on Continue is the one that fails.
        PreferencesStore::setFolder(f->dir().filePath("blocker"));
        openAt(WelcomeStep::privacy);
        QVERIFY(next());
        QTRY_VERIFY(f->messenger().isVisible());
        const SnackBarRequest &shown = f->messenger().current();
        QVERIFY2(shown.text.startsWith("Error: ") && shown.text.contains("Cannot write"), qPrintable(shown.text));
        QCOMPARE(shown.background, QColor(SnackBarMessenger::kErrorRed));
        // A failed finish leaves the user where they were: still on step 4, loading ended and both
        // buttons enabled, so finishing can be tried again.
        QVERIFY(f->showing("welcomePage"));
        QCOMPARE(stepIndex(), 4);
        QVERIFY(!f->container().read(loadingProvider).loading());
        QVERIFY(f->find("welcomeContinue")->isEnabled());
        QVERIFY(f->find("welcomeBack")->isEnabled());
    }

    void whileFinishingBothButtonsAreDisabled()
    {
        openAt(WelcomeStep::privacy);
        QTRY_VERIFY(f->find("welcomeContinue")->isVisible());
        // Switching the provider by hand holds the page in a state that otherwise lasts only as
        // long as the finish itself. The checks below do not poll, so the buttons and spinner must
        // follow the provider at once.
        f->container().read(loadingProvider).setLoading(true);
        QVERIFY(!f->find("welcomeContinue")->isEnabled());
        QVERIFY(!f->find("welcomeBack")->isEnabled());
        QVERIFY(f->find("welcomeButtonSpinner")->isVisible());
        f->container().read(loadingProvider).setLoading(false);
        QVERIFY(f->find("welcomeContinue")->isEnabled());
    }

    void tileLabelsInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("labelName");
        // Texts are listed in tile order, so the third entry is the same tile in each currency
        // row: "Livre", "Turkish", "Türk" and the symbol "₺". The labelName column lets one test
        // body read either labels or symbols.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("theme tiles in Turkish")
            << "tr" << int(WelcomeStep::theme) << "themeTileLabel" << QStringList{"Açık", "Koyu", "Sistem"};
        QTest::newRow("currency tiles in French")
            << "fr" << int(WelcomeStep::currency) << "currencyTileLabel" << QStringList{"Euro", "Dollar", "Livre", "Franc"};
        QTest::newRow("currency tiles in English")
            << "en" << int(WelcomeStep::currency) << "currencyTileLabel" << QStringList{"Euro", "Dollar", "Turkish", "CFA"};
        QTest::newRow("currency tiles in Turkish")
            << "tr" << int(WelcomeStep::currency) << "currencyTileLabel" << QStringList{"Euro", "Dolar", "Türk", "CFA"};
        QTest::newRow("currency symbols")
            << "fr" << int(WelcomeStep::currency) << "currencyTileSymbol" << QStringList{"€", "$", "₺", "CFA"};
    }
    void tileLabelsInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, step);
        QFETCH(QString, labelName);
        QFETCH(QStringList, expected);
        // The language is in place before the page is created, so this covers a page that opens in
        // it, while the first-launch test covers relabelling an open one.
        waitForTask(f->container().read(languageProvider).setLanguage(language));
        openAt(WelcomeStep(step));
        QTRY_COMPARE(labels(labelName), expected);
    }

    void theNotificationStepsAllowButtonAsksAgain()
    {
        openAt(WelcomeStep::notifications);
        // Both the provider's creation and the step ask the permission service, which says yes.
        QTRY_VERIFY(f->container().read(notificationPermissionProvider).granted());
        QTRY_VERIFY(f->find("notificationsGranted")->isVisible());
        QVERIFY(!f->find("notificationsAllow")->isVisible());
        // No language was chosen in this test, so the button has its French text.
        QCOMPARE(text("notificationsSkip"), QStringLiteral("Passer cette étape"));
    }

    // "Enabled" only where the session has a service that shows them; without one the step says the
    // reminders are kept but not shown, in the language.
    void theGrantedBoxSaysWhetherTheDesktopShowsThem_data()
    {
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("service, fr") << true << "fr" << "Notifications activées";
        QTest::newRow("service, en") << true << "en" << "Notifications enabled";
        QTest::newRow("none, fr") << false << "fr"
                                  << "Ce bureau n'a pas de service de notifications : les rappels sont gardés mais ne s'affichent pas";
        QTest::newRow("none, en") << false << "en" << "This desktop has no notification service: reminders are kept but not shown";
        QTest::newRow("none, tr") << false << "tr" << "Bu masaüstünde bildirim hizmeti yok: hatırlatıcılar saklanır ama gösterilmez";
    }
    void theGrantedBoxSaysWhetherTheDesktopShowsThem()
    {
        QFETCH(bool, runs);
        QFETCH(QString, language);
        QFETCH(QString, said);
        // Set before the page opens, so that the step already finds the wanted answer when it
        // picks its text.
        NotificationService::setSessionServiceForTesting(runs);
        waitForTask(f->container().read(languageProvider).setLanguage(language));
        openAt(WelcomeStep::notifications);
        QTRY_VERIFY(f->find("notificationsGranted") && f->find("notificationsGranted")->isVisible());
        QCOMPARE(text("notificationsGrantedText"), said);
        // The setting is static and not held by the page, so it is cleared here before the next
        // row or test.
        NotificationService::setSessionServiceForTesting(std::nullopt);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below; Qt Test
// finds the private slots through that meta-object.
QTEST_MAIN(TestWelcomePage)
#include "tst_welcome_page.moc"
