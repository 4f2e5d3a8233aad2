/*
 * Takes the password reset screen through a started application and checks what the user and the
 * mail outbox end up with. Apart from the last case, the tests go through openFromSignIn(), which
 * starts the program and follows the sign-in screen's link; send() then types an address and
 * presses the button. Outcomes arrive later than the click, so they are polled by object name, in
 * the snack bar messenger or in the page state found by reset(). The fixture f is rebuilt around
 * each test and data row, with one signed-out account registered under kEmail.
 */
#include "onboarding_fixture.h"
#include "pages/forgot_password_page_state.h"
#include "providers/settings_providers.h"
#include "services/app_preferences.h"
#include "translate/login_translations.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
const QString kEmail = QStringLiteral("jeanne.martin@exemple.fr");
} // namespace

class TestForgotPasswordPage : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingFixture> f;

    // Gives names without their folder, so a reader has to join them to outboxDir() again. QDir
    // lists nothing for a folder that does not exist, so an empty result also covers an outbox not
    // created yet.
    QStringList outbox() const
    {
        return QDir(f->auth()->outboxDir()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    }
    // Looked up afresh on each call and null while the page is not in the scene, which lets
    // QTRY_VERIFY(reset()) wait for it.
    QObject *reset()
    {
        QQuickItem *page = f->find("forgotPasswordPage");
        return page ? page->findChild<ForgotPasswordPageState *>() : nullptr;
    }
    // The sign-in screen with its e-mail typed, then the reset screen pushed from its link.
    void openFromSignIn(const QString &typed = {})
    {
        QVERIFY(f->start(QStringLiteral("AppInitializer")));
        QTRY_VERIFY(f->find("loginPage"));
        if (!typed.isEmpty())
            ViewHarness::setText(f->find("loginEmailField"), typed);
        QVERIFY(clickWhenSettled(*f, "loginForgotPassword"));
        QTRY_VERIFY(f->showing("forgotPasswordPage"));
        QTRY_VERIFY(reset());
        QCOMPARE(f->navigator().depth(), 2);
    }
    // Returns once the button is pressed, without waiting for an answer; callers poll for the
    // confirmation, the field error or the snack bar.
    void send(const QString &typed)
    {
        ViewHarness::setText(f->find("forgotPasswordEmail"), typed);
        QVERIFY(clickWhenSettled(*f, "forgotPasswordSend"));
    }

private slots:
    void init()
    {
        f = std::make_unique<OnboardingFixture>();
        // The first launch is over: the start shows the sign-in screen.
        waitForTask(AppPreferences().setFirstLaunchCompleted(true));
        // Creating an account also signs it in, so the sign-out has to follow or the start would
        // not lead to the sign-in screen.
        waitForTask(f->auth()->createUserWithEmailAndPassword(kEmail, "secret1"));
        waitForTask(f->auth()->signOut());
    }
    void cleanup() { f.reset(); }

    void theResetMailLandsInTheOutboxAndTheConfirmationNamesTheAddress()
    {
        openFromSignIn();
        send(kEmail);
        QTRY_VERIFY(f->find("forgotPasswordSent")->isVisible());
        QCOMPARE(f->find("forgotPasswordSentTo")->property("text").toString(), kEmail);
        QCOMPARE(f->find("forgotPasswordSuccessTitle")->property("text").toString(), QStringLiteral("Email envoyé !"));
        // The confirmation hides the form's link back, which is why the back arrow case has no row
        // for that link after sending.
        QVERIFY(!f->find("forgotPasswordBackToLogin")->isVisible());
        QVERIFY(!f->find("forgotPasswordEmail")->isVisible());

        const QStringList mails = outbox();
        QCOMPARE(mails.size(), 1);
        QFile mail(QDir(f->auth()->outboxDir()).filePath(mails.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        // The subject holds an accented letter, so the header carries it as a MIME encoded word:
        // its UTF-8 bytes in Base64 between =?UTF-8?B? and ?=. The check below builds that form
        // from the plain title instead of decoding the mail.
        const QString text = QString::fromUtf8(mail.readAll());
        QVERIFY(text.contains(kEmail));
        // In the interface language, with the link that opens the program's reset page.
        QVERIFY(text.contains(QStringLiteral("\r\nSubject: =?UTF-8?B?")
                              + QString::fromLatin1(QStringLiteral("Réinitialisez votre mot de passe").toUtf8().toBase64())
                              + QStringLiteral("?=\r\n")));
        // The link must start its own line after four blanks. The comparison stops at oobCode= so
        // that it does not depend on the code.
        QVERIFY(text.contains(QStringLiteral("\r\n    zelvo://auth/action?mode=resetPassword&oobCode=")));
    }

    // The second column is a translation key, not a text. Three blanks give emailInvalid and not
    // emailRequired, and a valid address with one blank on either side is refused too: this page
    // does not trim what it is given.
    void theAddressIsCheckedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << "" << "emailRequired";
        QTest::newRow("only blanks") << "   " << "emailInvalid";
        QTest::newRow("leading blank") << " " + kEmail << "emailInvalid";
        QTest::newRow("trailing blank") << kEmail + " " << "emailInvalid";
        QTest::newRow("no domain") << "jeanne@" << "emailInvalid";
    }
    void theAddressIsCheckedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        openFromSignIn();
        send(typed);
        QQuickItem *error = f->find("forgotPasswordEmailError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), LoginTranslations::t("fr", key));
        QVERIFY(outbox().isEmpty());
        QVERIFY(!reset()->property("sent").toBool());
    }

    void anUnknownAddressShowsTheServiceMessage()
    {
        openFromSignIn();
        send("personne@exemple.fr");
        QTRY_VERIFY(f->messenger().isVisible());
        const SnackBarRequest &shown = f->messenger().current();
        QCOMPARE(shown.text, QStringLiteral("Aucun compte trouvé avec cet email. Vérifiez votre email ou créez un compte."));
        QCOMPARE(shown.background, QColor(SnackBarMessenger::kErrorRed));
        QCOMPARE(shown.durationMs, 5000);
        QVERIFY(shown.floating);
        QVERIFY(shown.actionLabel.isEmpty());
        QVERIFY(f->find("forgotPasswordSend")->isEnabled());
        QCOMPARE(f->find("forgotPasswordEmail")->property("text").toString(), QStringLiteral("personne@exemple.fr"));
        QVERIFY(outbox().isEmpty());
    }

    void aSecondSendDuringARequestIsIgnored()
    {
        openFromSignIn();
        ViewHarness::setText(f->find("forgotPasswordEmail"), kEmail);
        // The field's send action and the button, one right after the other.
        QVERIFY(QMetaObject::invokeMethod(f->find("forgotPasswordEmail"), "accepted"));
        // Called on the page state without going back to the event loop in between, so the first
        // request is still pending. invokeMethod reports that the method was called, not that a
        // mail was sent.
        QVERIFY(QMetaObject::invokeMethod(reset(), "sendResetEmail"));
        QTRY_VERIFY(reset()->property("sent").toBool());
        // A second mail could still come after sent turns true; the pause gives it time to reach
        // the outbox before the count.
        QTest::qWait(50);
        QCOMPARE(outbox().size(), 1);
    }

    void theBackArrowReturnsToTheSignInScreenAsItWas_data()
    {
        QTest::addColumn<bool>("afterSending");
        QTest::addColumn<QString>("control");
        QTest::newRow("form, arrow") << false << "appBarBack";
        QTest::newRow("form, link") << false << "forgotPasswordBackToLogin";
        QTest::newRow("confirmation, arrow") << true << "appBarBack";
    }
    void theBackArrowReturnsToTheSignInScreenAsItWas()
    {
        QFETCH(bool, afterSending);
        QFETCH(QString, control);
        openFromSignIn("typed@exemple.fr");
        if (afterSending) {
            send(kEmail);
            QTRY_VERIFY(reset()->property("sent").toBool());
        }
        QVERIFY(clickWhenSettled(*f, control));
        QTRY_COMPARE(f->navigator().depth(), 1);
        QTRY_VERIFY(!f->find("forgotPasswordPage"));
        QCOMPARE(f->find("loginEmailField")->property("text").toString(), QStringLiteral("typed@exemple.fr"));
    }

    void theConfirmationsLoginButtonOpensAFreshSignInScreen()
    {
        openFromSignIn("typed@exemple.fr");
        send(kEmail);
        QVERIFY(clickWhenSettled(*f, "forgotPasswordLogin"));
        QTRY_VERIFY(f->showing("loginPage"));
        // Still two routes: the new sign-in screen took the place of the reset page, on top of the
        // first one.
        QCOMPARE(f->navigator().depth(), 2);
        QTRY_VERIFY(!f->find("forgotPasswordPage"));
        // The first sign-in screen is still below with its own loginEmailField, so the search is
        // limited to the current screen. The empty field shows that this is a new screen and not
        // the old one brought back.
        QList<QQuickItem *> fields;
        collectItems(f->navigator().currentScreen(), "loginEmailField", fields);
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.first()->property("text").toString(), QString());
    }

    void theScreensOwnTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("send");
        QTest::newRow("fr") << "fr"
                            << "Entrez votre adresse email et nous vous enverrons un lien pour réinitialiser votre mot "
                               "de passe."
                            << "Envoyer le lien";
        QTest::newRow("en") << "en" << "Enter your email address and we will send you a link to reset your password."
                            << "Send link";
        QTest::newRow("tr") << "tr"
                            << "E-posta adresinizi girin, size şifrenizi sıfırlamak için bir bağlantı göndereceğiz."
                            << "Bağlantıyı gönder";
    }
    void theScreensOwnTextsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, description);
        QFETCH(QString, send);
        waitForTask(f->container().read(languageProvider).setLanguage(language));
        openFromSignIn();
        QCOMPARE(f->find("forgotPasswordDescription")->property("text").toString(), description);
        QCOMPARE(f->find("forgotPasswordSend")->property("text").toString(), send);
        QCOMPARE(f->find("forgotPasswordTitle")->property("text").toString(),
                 LoginTranslations::t(language, "forgotPassword"));
    }

    // Codes without texts of their own fall back to English, as de and es do; the tr line shows
    // that a supported code keeps its own text.
    void anyOtherLanguageCodeGetsTheEnglishTexts()
    {
        QCOMPARE(LoginTranslations::t("de", "resetEmailSent"), QStringLiteral("Email sent!"));
        QCOMPARE(LoginTranslations::t("es", "resetInfo"),
                 QStringLiteral("Check your inbox and spam folder. The link expires in 1 hour."));
        QCOMPARE(LoginTranslations::t("tr", "resetLinkSentTo"),
                 QStringLiteral("Sıfırlama bağlantısını şu adrese gönderdik:"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestForgotPasswordPage)
#include "tst_forgot_password_page.moc"
