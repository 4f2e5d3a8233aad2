/*
 * Tests the change-password screen, from the rules for its three fields to the result of a real
 * change. The rules are checked through static functions without a window; the other tests build a
 * fixture, choose a language if it matters, and call open, which pushes the screen over another
 * one. They then fill the fields, press the button and wait for the message. Whether the password
 * really changed is found out by signing in with it, which is done last because it alters the
 * session.
 */
#include "profile_fixture.h"
#include "theme_shots.h"

#include "app/pages/profile/change_password_page.h"
#include "services/firebase_auth_service.h"
#include "translate/profile/settings_translations.h"

#include <QTest>

// As f is empty between tests, each test that shows the screen creates the fixture before it calls
// open; fieldChecks does without one.
class TestChangePasswordPage : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;

    // The password screen pushed over a first route, so that its closing can be seen.
    ChangePasswordPageState *open()
    {
        // Returns null if the screen is not showing within five seconds, so callers verify the
        // result before using it. The wait processes events, without which the pushed screen would
        // not appear.
        f->openAlone(QStringLiteral("AboutPage"));
        f->navigator().push(QStringLiteral("ChangePasswordPage"));
        if (!QTest::qWaitFor([this] { return f->showing("changePasswordPage"); }, 5000))
            return nullptr;
        f->settle();
        return ProfileFixture::stateOf<ChangePasswordPageState>(f->navigator().currentScreen());
    }
    void fill(const QString &current, const QString &replacement, const QString &confirmation)
    {
        ViewHarness::setText(f->find("currentPassword"), current);
        ViewHarness::setText(f->find("newPassword"), replacement);
        ViewHarness::setText(f->find("confirmPassword"), confirmation);
    }
    // Reads the text whether or not the item is visible. The item itself must exist, since the
    // result of find is used unchecked.
    QString shown(const char *name) const { return f->find(QString::fromLatin1(name))->property("text").toString(); }
    // A refused sign-in throws and gives false. A success signs in for real, so the tests call
    // this after their checks of the screen.
    bool signsInWith(const QString &password)
    {
        try {
            waitForTask(f->session.auth()->signInWithEmailAndPassword(QString::fromLatin1(ProfileFixture::kEmail),
                                                                      password));
            return true;
        } catch (...) {
            return false;
        }
    }

private slots:
    void cleanup() { f.reset(); }

    void fieldChecks_data()
    {
        // The first three columns are the inputs, the last three the translation key of the
        // expected error for each field; an empty key means the field is accepted.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("currentKey");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QString>("confirmKey");
        QTest::newRow("all empty") << "" << "" << "" << "currentPasswordRequired" << "newPasswordRequired"
                                   << "confirmPasswordRequired";
        // Together with the next row this fixes the limit: five characters are refused, six pass.
        // Blanks count like other characters, so the new password is not trimmed before it is
        // measured.
        QTest::newRow("five characters") << "old" << "abcde" << "abcde" << "" << "passwordTooShort" << "";
        QTest::newRow("six blanks pass") << "old" << "      " << "      " << "" << "" << "";
        QTest::newRow("case only differs") << "old" << "Secret99" << "secret99" << "" << ""
                                           << "passwordsDoNotMatch";
        QTest::newRow("untrimmed confirmation") << "old" << "secret99" << "secret99 " << "" << ""
                                                << "passwordsDoNotMatch";
    }
    void fieldChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, replacement);
        QFETCH(QString, confirmation);
        QFETCH(QString, currentKey);
        QFETCH(QString, newKey);
        QFETCH(QString, confirmKey);
        QCOMPARE(ChangePasswordPageState::currentPasswordErrorKey(current), currentKey);
        QCOMPARE(ChangePasswordPageState::newPasswordErrorKey(replacement), newKey);
        // The confirmation comes first and the new password second; the error key belongs to the
        // confirmation field. The two are compared exactly, so "secret99 " with its trailing blank
        // does not match "secret99".
        QCOMPARE(ChangePasswordPageState::confirmPasswordErrorKey(confirmation, replacement), confirmKey);
    }

    // Nothing shows before the first press; then every failing field shows its message at once,
    // in the current language, and nothing is sent.
    void allEmptyShowsThreeMessagesAndSendsNothing()
    {
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(QStringLiteral("en"));
        ChangePasswordPageState *state = open();
        QVERIFY(state);
        QVERIFY(!f->find("currentPasswordError")->isVisible());
        QVERIFY(f->click("changePasswordButton"));
        // Only the first message is waited for; the other two must be there at the same moment,
        // which shows that checking does not stop at the first failing field.
        QTRY_COMPARE(shown("currentPasswordError"), SettingsTranslations::t("en", "currentPasswordRequired"));
        QCOMPARE(shown("newPasswordError"), SettingsTranslations::t("en", "newPasswordRequired"));
        QCOMPARE(shown("confirmPasswordError"), SettingsTranslations::t("en", "confirmPasswordRequired"));
        QVERIFY(!state->isLoading());
        QVERIFY(f->showing("changePasswordPage"));
        // There is no second press: a message already on screen must change its language by
        // itself.
        f->setLanguage(QStringLiteral("tr"));
        QCOMPARE(shown("newPasswordError"), SettingsTranslations::t("tr", "newPasswordRequired"));
    }

    void wrongCurrentPasswordKeepsTheOldOne()
    {
        f = std::make_unique<ProfileFixture>();
        QVERIFY(open());
        fill(QStringLiteral("nope1234"), QStringLiteral("brandnew1"), QStringLiteral("brandnew1"));
        QVERIFY(f->click("changePasswordButton"));
        QTRY_COMPARE(f->messenger().text(), FirebaseAuthService::textForCode(QStringLiteral("wrong-password"), {}));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
        QVERIFY(!f->messenger().floating());
        QVERIFY(f->showing("changePasswordPage"));
        // The typed text stays after a failure, and the button becomes usable again, so the user
        // can correct one field and retry.
        QCOMPARE(f->find("newPassword")->property("text").toString(), QStringLiteral("brandnew1"));
        QTRY_VERIFY(f->find("changePasswordButton")->isEnabled());
        // The old password must still work and the new one must not; either check alone would miss
        // a half-made change.
        QVERIFY(signsInWith(QString::fromLatin1(SessionFixture::kPassword)));
        QVERIFY(!signsInWith(QStringLiteral("brandnew1")));
    }

    // Six blanks are a password; the screen closes with the green message.
    void theChangeSucceedsAndCloses()
    {
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(QStringLiteral("tr"));
        ChangePasswordPageState *state = open();
        QVERIFY(state);
        // One toggle uncovers its own field and leaves the current password hidden.
        QVERIFY(f->click("newPasswordToggle"));
        QVERIFY(!state->obscureNewPassword());
        QVERIFY(state->obscureCurrentPassword());
        fill(QString::fromLatin1(SessionFixture::kPassword), QStringLiteral("      "), QStringLiteral("      "));
        QVERIFY(f->click("changePasswordButton"));
        // The about page lies under this screen, so seeing it again proves that the screen closed
        // itself. The final sign-in uses exactly six blanks, which shows that they were passed on
        // untrimmed.
        QTRY_VERIFY(f->showing("aboutPage"));
        QCOMPARE(f->messenger().text(), SettingsTranslations::t("tr", "passwordChanged"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kSuccessGreen));
        QVERIFY(!f->messenger().floating());
        QVERIFY(signsInWith(QStringLiteral("      ")));
    }

    void withoutAnAccountTheServiceTextShows()
    {
        f = std::make_unique<ProfileFixture>();
        QVERIFY(open());
        // Signing out after the screen is open lets the form be sent without an account.
        waitForTask(f->session.auth()->signOut());
        fill(QStringLiteral("whatever"), QStringLiteral("brandnew1"), QStringLiteral("brandnew1"));
        QVERIFY(f->click("changePasswordButton"));
        // The service's text is shown as it comes: the inner exception is wrapped by the outer
        // one, and both "Exception: " prefixes remain.
        QTRY_COMPARE(f->messenger().text(),
                     QStringLiteral("Exception: Erreur lors du changement de mot de passe: Exception: Aucun "
                                    "utilisateur connecté"));
        QVERIFY(f->showing("changePasswordPage"));
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(language);
        QVERIFY(open());
        // Pressing the button with empty fields brings up the three error messages, so that their
        // language is checked along with the labels.
        QVERIFY(f->click("changePasswordButton"));
        QTRY_VERIFY(f->find("confirmPasswordError")->isVisible());
        QCOMPARE(f->foreignTexts(language, {QStringLiteral("SettingsTranslations")}), QStringList());
        QVERIFY(f->shownTexts().contains(SettingsTranslations::t(language, "currentPassword")));
        themeShots(*f, QStringLiteral("change_password_") + language);
    }
};

// Provides main for this test program; the moc output included after it is needed because the
// Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(TestChangePasswordPage)
#include "tst_change_password_page.moc"
