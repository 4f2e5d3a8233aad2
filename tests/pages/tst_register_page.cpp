/*
 * Walks through the registration wizard in a started application: step 0 takes the full name, 1
 * the e-mail, 2 the phone number and 3 the password with its confirmation. init() opens the wizard
 * at step 0 in a new fixture for each test and row; reachStep() brings it to a later step, and
 * next() presses the main button, which checks the step and either moves on or, at step 3, creates
 * the account and its user document. Cases then look at the page state, the snack bar, the
 * signed-in user or the stored document.
 */
#include "onboarding_fixture.h"
#include "platform/exception.h"
#include "pages/register_page_state.h"
#include "platform/firebase/firestore.h"
#include "providers/auth_notifier.h"
#include "providers/firestore_service_provider.h"
#include "providers/settings_providers.h"
#include "translate/register_translations.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kEmail = QStringLiteral("jeanne.martin@exemple.fr");
// Seven characters and no blank, so it passes the length and blank checks that the failing rows of
// step 3 exercise.
const QString kPassword = QStringLiteral("secret1");

} // namespace

class TestRegisterPage : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingFixture> f;

    // Null while the page is not in the scene; currentStep() turns that into -1, which matches no
    // step.
    QObject *form()
    {
        QQuickItem *page = f->find("registerPage");
        return page ? page->findChild<RegisterPageState *>() : nullptr;
    }
    int currentStep() { return form() ? form()->property("currentStep").toInt() : -1; }

    // Fills the step's field(s) and presses the main button.
    void fill(const QString &objectName, const QString &text) { ViewHarness::setText(f->find(objectName), text); }
    // True means that the button was pressed, not that the step was accepted: the failing cases
    // verify it too and then find the step unchanged.
    bool next() { return clickWhenSettled(*f, QStringLiteral("stepNext")); }
    // Moves through the steps before `step` with valid values.
    void reachStep(int step)
    {
        // Indexed by step number: with three fields to fill, step 3 is the highest it can reach,
        // and 0 does nothing. Waiting for i + 1 in the loop keeps the next value from being typed
        // before its step is open.
        const QStringList fields{"registerFullName", "registerEmail", "phoneNumberInput"};
        const QStringList values{"Jeanne Martin", kEmail, "612345678"};
        for (int i = 0; i < step; ++i) {
            fill(fields[i], values[i]);
            QVERIFY(next());
            QTRY_COMPARE(currentStep(), i + 1);
        }
    }
    // Empty when no bar shows and also when the bar is not red, so a success message is not taken
    // for an error.
    QString lastError() const
    {
        const SnackBarMessenger &m = f->messenger();
        return m.isVisible() && m.background() == QColor(SnackBarMessenger::kErrorRed) ? m.text() : QString();
    }

private slots:
    void init()
    {
        f = std::make_unique<OnboardingFixture>();
        QVERIFY(f->start(QStringLiteral("RegisterPage")));
        QTRY_VERIFY(form());
        QCOMPARE(currentStep(), 0);
    }
    void cleanup() { f.reset(); }

    void theFullNameFieldTakesTheFocusAfterTheFirstFrame()
    {
        QQuickItem *name = f->find("registerFullName");
        QVERIFY(name);
        QTRY_VERIFY(name->hasActiveFocus());
    }

    // The number is stored as dial code plus digits: "(6) 12.34-56 78" loses its brackets, dot,
    // dash and blanks, becomes 612345678 and is stored as +33612345678. The privacy column takes
    // both values, so a fixed answer in the stored document would be noticed.
    void registersALandlord_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("privacyAccepted");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("national");
        QTest::addColumn<QString>("phone");
        QTest::newRow("French number") << "fr" << "EUR" << true << "FR" << "612345678" << "+33612345678";
        QTest::newRow("Turkish number") << "tr" << "TRY" << false << "TR" << "5321234567" << "+905321234567";
        // Typed as the hint shows it: the separators are not part of the number.
        QTest::newRow("Turkish number with blanks") << "tr" << "TRY" << false << "TR" << "532 123 45 67" << "+905321234567";
        QTest::newRow("French number with dots, dashes and brackets")
            << "en" << "EUR" << true << "FR" << "(6) 12.34-56 78" << "+33612345678";
    }
    void registersALandlord()
    {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        QFETCH(bool, privacyAccepted);
        QFETCH(QString, country);
        QFETCH(QString, national);
        QFETCH(QString, phone);
        // The settings are written before anything is typed, since the user document checked at
        // the end must carry them.
        waitForTask(f->container().read(languageProvider).setLanguage(language));
        waitForTask(f->container().read(currencyProvider).setCurrency(currency));
        waitForTask(f->container().read(privacyPolicyAcceptedProvider).setAccepted(privacyAccepted));

        fill("registerFullName", "  Jeanne Martin ");
        QVERIFY(next());
        QTRY_COMPARE(currentStep(), 1);
        fill("registerEmail", " " + kEmail + "  ");
        QVERIFY(next());
        QTRY_COMPARE(currentStep(), 2);
        QTRY_VERIFY(f->find("phoneNumberInput")->hasActiveFocus());
        // The country picker's search speaks the person's language.
        QCOMPARE(f->find("phoneNumberField")->property("searchHint").toString(), RegisterTranslations::t(language, "searchCountryHint"));
        // France is preselected. Another country is picked before the number is typed, because a
        // pick alone does not reach the page state until the number is edited.
        if (country != QLatin1String("FR")) {
            QVERIFY(QMetaObject::invokeMethod(f->find("phoneNumberField"), "pickCountry", Q_ARG(QVariant, country)));
        }
        fill("phoneNumberInput", national);
        QVERIFY(next());
        QTRY_COMPARE(currentStep(), 3);
        QCOMPARE(f->find("stepNext")->property("text").toString(), RegisterTranslations::t(language, "createAccount"));
        fill("registerPassword", kPassword);
        fill("registerConfirmation", kPassword);
        QVERIFY(next());

        QTRY_VERIFY(f->showing("homePage"));
        // One route is left: the home screen replaced the wizard, so there is nothing to go back
        // to.
        QCOMPARE(f->navigator().depth(), 1);
        const SnackBarRequest &shown = f->messenger().current();
        QCOMPARE(shown.text, RegisterTranslations::t(language, "accountCreated"));
        QCOMPARE(shown.background, QColor(SnackBarMessenger::kSuccessGreen));
        QCOMPARE(shown.durationMs, 2000);
        QVERIFY(shown.floating);

        const auto user = f->auth()->currentUser();
        QVERIFY(user);
        QCOMPARE(user->email, kEmail);
        // Read from the store itself rather than through the application's providers, so it shows
        // what was really written.
        const fb::DocumentSnapshot doc =
            waitForTask(fb::Firestore::instance(f->app())->doc("users/" + user->uid).get());
        QVERIFY(doc.exists());
        const Value fields = doc.data();
        QCOMPARE(QString::fromStdString(fields["email"]), kEmail);
        QCOMPARE(QString::fromStdString(fields["fullName"]), QStringLiteral("Jeanne Martin"));
        QCOMPARE(QString::fromStdString(fields["phone"]), phone);
        QCOMPARE(QString::fromStdString(fields["country"]), country);
        QCOMPARE(QString::fromStdString(fields["language"]), language);
        QCOMPARE(QString::fromStdString(fields["currency"]), currency);
        // The consent recorded is the one given in the wizard.
        QCOMPARE(fields["legal"]["acceptedPrivacy"].get<bool>(), privacyAccepted);
        QCOMPARE(f->container().read(authProvider).uid(), user->uid);
    }

    void aStepThatFailsItsCheckStays_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("confirmation");
        // The snack bar's key; "-" when nothing but the field's own message shows.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fieldMessage");
        QTest::newRow("blank name") << 0 << "registerFullName" << "   " << "" << "fullNameRequired" << false;
        QTest::newRow("one letter") << 0 << "registerFullName" << "J" << "" << "fullNameMinLength" << false;
        QTest::newRow("only digits") << 0 << "registerFullName" << "12345" << "" << "fullNameInvalid" << false;
        QTest::newRow("no e-mail") << 1 << "registerEmail" << "" << "" << "emailRequired" << false;
        QTest::newRow("bad e-mail") << 1 << "registerEmail" << "jeanne@exemple" << "" << "emailInvalid" << false;
        // A field never touched and a field typed in and then emptied both give phoneRequired, but
        // the message under the field shows for the second alone.
        QTest::newRow("no number") << 2 << "" << "" << "" << "phoneRequired" << false;
        QTest::newRow("cleared number") << 2 << "phoneNumberInput" << "" << "" << "phoneRequired" << true;
        // Seven digits fall under the general minimum, which brings the snack bar. Eight, as in
        // 61234567 or in 6 12 34 56 7 without its blanks, pass it but are one short of France's
        // nine, so the field's message appears alone.
        QTest::newRow("seven digits") << 2 << "phoneNumberInput" << "6123456" << "" << "phoneMinLength" << true;
        QTest::newRow("short for France") << 2 << "phoneNumberInput" << "61234567" << "" << "-" << true;
        QTest::newRow("blanks, too short for France") << 2 << "phoneNumberInput" << "6 12 34 56 7" << "" << "-" << true;
        // Nine digits fit France's length, but a letter is no part of a number: the field says so.
        QTest::newRow("a letter among the digits") << 2 << "phoneNumberInput" << "6 12 34 56 78a" << "" << "-" << true;
        QTest::newRow("no password") << 3 << "registerPassword" << "" << "" << "passwordRequired" << false;
        // The confirmation repeats the password in this row and the next, so that the length or
        // the blank is the single reason for the refusal.
        QTest::newRow("five characters") << 3 << "registerPassword" << "abcde" << "abcde" << "passwordMinLength" << false;
        QTest::newRow("a space") << 3 << "registerPassword" << "abc def" << "abc def" << "passwordNoSpaces" << false;
        QTest::newRow("no confirmation") << 3 << "registerPassword" << kPassword << "" << "confirmPasswordRequired" << false;
        QTest::newRow("different confirmation")
            << 3 << "registerPassword" << kPassword << "secret2" << "passwordsNotMatch" << false;
    }
    void aStepThatFailsItsCheckStays()
    {
        QFETCH(int, step);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, confirmation);
        QFETCH(QString, key);
        QFETCH(bool, fieldMessage);
        reachStep(step);
        // Setting an empty text on an empty field changes nothing, so a number goes in first to
        // make the emptying an edit. The QByteArray makes == compare the characters of the tag,
        // not two pointers.
        if (QTest::currentDataTag() == QByteArray("cleared number"))
            fill(field, "612345678");
        if (!field.isEmpty())
            fill(field, text);
        if (step == 3)
            fill("registerConfirmation", confirmation);
        // Creating an account signs it in, so a current user appearing after the press would
        // reveal one made in spite of the error.
        const int accountsBefore = f->auth()->currentUser() ? 1 : 0;
        f->messenger().clearAll();

        QVERIFY(next());
        if (key == QLatin1String("-")) {
            // A message that must not come cannot be polled for, so the test allows it some time
            // and then looks.
            QTest::qWait(100);
            QVERIFY(!f->messenger().isVisible());
        } else {
            QTRY_VERIFY(f->messenger().isVisible());
            const SnackBarRequest &shown = f->messenger().current();
            QCOMPARE(shown.text, RegisterTranslations::t("fr", key));
            QCOMPARE(shown.background, QColor(SnackBarMessenger::kErrorRed));
            QCOMPARE(shown.durationMs, 4000);
            QVERIFY(shown.floating);
            QVERIFY(shown.actionLabel.isEmpty());
        }
        QCOMPARE(currentStep(), step);
        // Checked at every step, so the phone field's error item has to exist, hidden, while
        // another step is shown.
        QCOMPARE(f->find("phoneNumberError")->isVisible(), fieldMessage);
        if (!field.isEmpty())
            QCOMPARE(f->find(field)->property("text").toString(), text);
        QCOMPARE(f->auth()->currentUser() ? 1 : 0, accountsBefore);
    }

    void aNameMixingLettersAndDigitsPasses()
    {
        // The counterpart of the row 12345: digits are accepted in a name as long as there are
        // letters with them.
        fill("registerFullName", "R2 Dupont");
        QVERIFY(next());
        QTRY_COMPARE(currentStep(), 1);
    }

    void backKeepsWhatWasTypedAndShowsNothing()
    {
        reachStep(1);
        f->messenger().clearAll();
        QVERIFY(clickWhenSettled(*f, "stepPrevious"));
        QTRY_COMPARE(currentStep(), 0);
        QCOMPARE(f->find("registerFullName")->property("text").toString(), QStringLiteral("Jeanne Martin"));
        QVERIFY(!f->messenger().isVisible());
        QTRY_VERIFY(f->find("registerFullName")->hasActiveFocus());
    }

    void aCountryPickedAfterTheNumberCountsOnlyOnceTheNumberIsEdited()
    {
        reachStep(2);
        fill("phoneNumberInput", "612345678");
        // The state holds the country that goes with the number as last edited, the field the one
        // now picked. They differ between the pick and the next edit: the field says TR while the
        // state still has FR and +33, and typing 5321234567 moves the state to TR and +90.
        QObject *state = form();
        QCOMPARE(state->property("phoneCountry").toString(), QStringLiteral("FR"));
        QVERIFY(QMetaObject::invokeMethod(f->find("phoneNumberField"), "pickCountry", Q_ARG(QVariant, "TR")));
        QTRY_COMPARE(f->find("phoneNumberField")->property("countryCode").toString(), QStringLiteral("TR"));
        QCOMPARE(state->property("phoneCountry").toString(), QStringLiteral("FR"));
        QCOMPARE(state->property("phoneDialCode").toString(), QStringLiteral("+33"));
        fill("phoneNumberInput", "5321234567");
        QCOMPARE(state->property("phoneCountry").toString(), QStringLiteral("TR"));
        QCOMPARE(state->property("phoneDialCode").toString(), QStringLiteral("+90"));
    }

    void eyeButtonsUnmaskEachFieldAlone()
    {
        reachStep(3);
        QQuickItem *password = f->find("registerPassword");
        QQuickItem *confirmation = f->find("registerConfirmation");
        QTRY_VERIFY(password->isVisible());
        QCOMPARE(password->property("echoMode").toInt(), 2); // TextInput.Password
        QVERIFY(clickWhenSettled(*f, "registerPasswordToggle"));
        QTRY_COMPARE(password->property("echoMode").toInt(), 0); // TextInput.Normal
        QCOMPARE(confirmation->property("echoMode").toInt(), 2);
    }

    void anAddressInUseGivesTheFrenchMessage()
    {
        waitForTask(f->auth()->createUserWithEmailAndPassword(kEmail, "another1"));
        waitForTask(f->auth()->signOut());
        // English is chosen to show that this message does not follow the interface language.
        waitForTask(f->container().read(languageProvider).setLanguage("en"));
        reachStep(3);
        fill("registerPassword", kPassword);
        fill("registerConfirmation", kPassword);
        QVERIFY(next());
        QTRY_VERIFY(!lastError().isEmpty());
        QCOMPARE(lastError(), QStringLiteral("Cet email est déjà utilisé. Essayez de vous connecter ou utilisez un "
                                             "autre email."));
        QCOMPARE(f->messenger().current().durationMs, 4000);
        QVERIFY(f->showing("registerPage"));
        QCOMPARE(currentStep(), 3);
        QTRY_VERIFY(f->find("stepNext")->isEnabled());
        QVERIFY(f->find("stepPrevious")->isEnabled());
        QCOMPARE(f->find("registerPassword")->property("text").toString(), kPassword);
    }

    void aFailedUserDocumentRemovesTheNewAccount()
    {
        // The user documents go to a store where nobody is signed in, so their write is refused.
        QTemporaryDir other;
        // A second app over its own folder. Replacing just the Firestore service sends the user
        // document there while the account is still made in the fixture's auth, so the first half
        // of the registration succeeds and the second fails.
        fb::App elsewhere(fb::FirebaseOptions{}, other.filePath("data"));
        auto container = std::make_unique<ProviderContainer>();
        container->overrideWithValue(firestoreServiceProvider,
                                     std::make_shared<FirestoreService>(fb::Firestore::instance(&elsewhere)));
        // The assignment alone would build the new fixture while the old one still exists; this
        // ends the old one first.
        f.reset();
        f = std::make_unique<OnboardingFixture>(std::move(container));
        QVERIFY(f->start(QStringLiteral("RegisterPage")));
        QTRY_VERIFY(form());
        reachStep(3);
        fill("registerPassword", kPassword);
        fill("registerConfirmation", kPassword);
        QVERIFY(next());

        QTRY_VERIFY(!lastError().isEmpty());
        QVERIFY2(lastError().contains("permission", Qt::CaseInsensitive), qPrintable(lastError()));
        QVERIFY(!lastError().contains("Exception: "));
        QTRY_VERIFY(!form()->property("busy").toBool());
        QVERIFY(f->showing("registerPage"));
        QVERIFY(!f->auth()->currentUser());
        // The account is gone: the same address can simply be registered again.
        QString code;
        // The failure reaches the test as an exception out of waitForTask(); had the sign-in
        // succeeded, code would stay empty and the comparison would fail.
        try {
            waitForTask(f->auth()->signInWithEmailAndPassword(kEmail, kPassword));
        } catch (const fb::FirebaseAuthException &e) {
            code = e.code();
        }
        QCOMPARE(code, QStringLiteral("user-not-found"));
        const fb::UserCredential again = waitForTask(f->auth()->createUserWithEmailAndPassword(kEmail, kPassword));
        QVERIFY(again.user);
        // The container inside the fixture uses elsewhere, a local that is gone before cleanup()
        // runs, so the fixture has to be destroyed here first.
        f.reset();
    }

    void pressingCreateTwiceCreatesOneAccount()
    {
        reachStep(3);
        fill("registerPassword", kPassword);
        fill("registerConfirmation", kPassword);
        QObject *state = form();
        QSignalSpy busy(state, SIGNAL(busyChanged()));
        // Calls the state directly, because the button is disabled after the first press and could
        // not carry a second one. busy has to be true as soon as the call returns, before the
        // second call is made.
        QVERIFY(QMetaObject::invokeMethod(state, "nextStep"));
        QVERIFY(state->property("busy").toBool());
        QVERIFY(!f->find("stepNext")->isEnabled());
        QVERIFY(!f->find("stepPrevious")->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(state, "nextStep"));
        QTRY_VERIFY(f->showing("homePage"));
        QCOMPARE(f->messenger().current().text, RegisterTranslations::t("fr", "accountCreated"));
        // A repeated registration would leave another message waiting. The spy's count of 2 below
        // is busy going on once and off once.
        QCOMPARE(f->messenger().queued(), 0);
        QCOMPARE(busy.count(), 2);
    }

    void theLoginLinkOpensTheSignInScreen()
    {
        fill("registerFullName", "Jeanne Martin");
        QVERIFY(clickWhenSettled(*f, "registerLogin"));
        QTRY_VERIFY(f->showing("loginPage"));
        // The sign-in screen replaced the wizard instead of being put on top of it.
        QCOMPARE(f->navigator().depth(), 1);
    }
};

QTEST_MAIN(TestRegisterPage)
#include "tst_register_page.moc"
