/*
 * Starts the app on the welcome wizard's privacy step, follows one legal link per data row and
 * comes back by the app bar's arrow, with init() and cleanup() giving each row a fixture of its
 * own.
 */
#include "pages/onboarding_fixture.h"

#include "pages/welcome/welcome_providers.h"

#include <QTest>

// The welcome wizard's privacy step opens the two legal texts, and their back arrow returns to it.
class TestLegalFromWelcome : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingFixture> f;

private slots:
    void init() { f = std::make_unique<OnboardingFixture>(); }
    void cleanup() { f.reset(); }

    void theLinksOpenTheLegalTexts_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("screen");
        QTest::newRow("privacy") << "readPrivacyPolicy" << "privacyPolicyPage";
        QTest::newRow("terms") << "readTermsOfService" << "termsOfServicePage";
    }
    void theLinksOpenTheLegalTexts()
    {
        QFETCH(QString, link);
        QFETCH(QString, screen);
        // The step is set before start(), so the welcome page comes up already showing the links.
        f->container().read(welcomeStepProvider).setStep(WelcomeStep::privacy);
        QVERIFY(f->start(QStringLiteral("WelcomePage")));
        QTRY_VERIFY(f->showing("welcomePage"));
        QVERIFY(clickWhenSettled(*f, link));
        QTRY_VERIFY(f->showing(screen));
        QVERIFY(clickWhenSettled(*f, "appBarBack"));
        QTRY_VERIFY(f->showing("welcomePage"));
        // Depth 1 proves the legal text was popped, not covered by a second welcome page.
        QCOMPARE(f->navigator().depth(), 1);
    }
};

QTEST_MAIN(TestLegalFromWelcome)
#include "tst_legal_from_welcome.moc"
