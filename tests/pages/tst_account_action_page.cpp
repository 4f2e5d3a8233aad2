// The links of the accounts' mails, opened in the program: a forgotten password reset through the
// mail that the reset screen had sent, and the links that cannot be used.
#include "app/account_links.h"
#include "onboarding_fixture.h"
#include "pages/account_action_page_state.h"
#include "platform/async/clock.h"
#include "providers/settings_providers.h"
#include "services/app_preferences.h"
#include "translate/account_action_translations.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString kEmail = QStringLiteral("jeanne.martin@exemple.fr");
const QString kOldPassword = QStringLiteral("secret1");

// Reads the Subject header of a raw mail; an empty result means that no such header was found.
QString decodedSubject(const QString &mail)
{
    // The pattern wants a CRLF on both sides, so it matches a whole header line that isn't the
    // first line of the mail.
    QString subject = QRegularExpression(QStringLiteral("\r\nSubject: ([^\r]*)\r\n")).match(mail).captured(1);
    // A subject with non-ASCII letters may come as a Base64 encoded word. The opening mark has 10
    // characters and the closing one 2, so a 40-character subject leaves mid(10, 28) to decode. A
    // plain subject is returned as it stands.
    if (subject.startsWith(QLatin1String("=?UTF-8?B?")) && subject.endsWith(QLatin1String("?=")))
        subject = QString::fromUtf8(QByteArray::fromBase64(subject.mid(10, subject.size() - 12).toLatin1()));
    return subject;
}
} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row starts with its own data
// folder, account and views, and a password changed in one row can't reach the next.
class TestAccountActionPage : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingFixture> f;
    // Created by the fixture's QML engine, so it has to be destroyed before the fixture.
    std::unique_ptr<QObject> m_opener;

    // The mails are files in the auth object's outbox folder. The last one by file name counts as
    // the latest, and an empty outbox gives an empty string.
    QString latestMail() const
    {
        QDir outbox(f->auth()->outboxDir());
        const QStringList mails = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        if (mails.isEmpty())
            return {};
        QFile file(outbox.filePath(mails.last()));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    static QString linkInMail(const QString &mail)
    {
        return QRegularExpression(QStringLiteral("\r\n    (zelvo:\\S+)\r\n")).match(mail).captured(1);
    }
    // Looked up afresh at each call, since a page opened by a later link has its own state object.
    // Null while no such page is loaded.
    AccountActionPageState *action()
    {
        QQuickItem *page = f->find("accountActionPage");
        return page ? page->findChild<AccountActionPageState *>() : nullptr;
    }
    // The item must already exist: its property is read without a null check.
    QString shown(const char *name) { return f->find(name)->property("text").toString(); }
    // The opener of the views' root, as the program has it.
    void startWithOpener(const QString &screen)
    {
        QVERIFY(f->start(screen));
        QQmlComponent component(&f->harness().engine());
        component.setData("import Zelvo512\nAccountLinkOpener {}", QUrl());
        m_opener.reset(component.create());
        QVERIFY2(m_opener, qPrintable(component.errorString()));
    }
    // The link handed to the program, as the desktop's handler or a later instance does.
    void open(const QString &link)
    {
        AccountLinks::instance().deliver(link);
        // Delivery is followed by polling: first for the route to change, then for the page's
        // state to leave "checking". After that a test can read the phase as the link's outcome.
        QTRY_VERIFY(f->showing("accountActionPage"));
        QTRY_VERIFY(action() && action()->phase() != QLatin1String("checking"));
    }
    // Tells which password the account has by really signing in. A failed sign-in arrives as an
    // exception from waitForTask and becomes false.
    bool signsInWith(const QString &password)
    {
        try {
            waitForTask(f->auth()->signInWithEmailAndPassword(kEmail, password));
        } catch (...) {
            return false;
        }
        // Leaves nobody signed in, so the check can be repeated in the middle of a scenario.
        waitForTask(f->auth()->signOut());
        return true;
    }
    void typePasswords(const QString &first, const QString &second)
    {
        ViewHarness::setText(f->find("accountActionPassword"), first);
        ViewHarness::setText(f->find("accountActionConfirmation"), second);
        // Confirms that the typed text has reached the page's state before Save is clicked.
        QCOMPARE(action()->newPassword(), first);
        QCOMPARE(action()->confirmation(), second);
    }

private slots:
    void init()
    {
        f = std::make_unique<OnboardingFixture>();
        // With the first launch marked as done, AppInitializer leads to the login page, which the
        // reset scenario waits for.
        waitForTask(AppPreferences().setFirstLaunchCompleted(true));
        waitForTask(f->auth()->createUserWithEmailAndPassword(kEmail, kOldPassword));
        waitForTask(f->auth()->signOut());
    }
    void cleanup()
    {
        // The opener goes first, while the engine that made it still exists.
        m_opener.reset();
        f.reset();
        // The link holder and the clock are shared by the whole process and outlive the fixture,
        // so a leftover link or a shifted time would reach the next test.
        AccountLinks::instance().takePending();
        Clock::useSystemTime();
    }

    void aForgottenPasswordIsResetThroughTheMailsLink_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subject");
        QTest::newRow("fr") << "fr" << "Réinitialisez votre mot de passe";
        QTest::newRow("en") << "en" << "Reset your password";
        QTest::newRow("tr") << "tr" << "Şifrenizi sıfırlayın";
    }
    void aForgottenPasswordIsResetThroughTheMailsLink()
    {
        QFETCH(QString, language);
        QFETCH(QString, subject);
        // Set before the views are loaded and before the mail is requested, as both are compared
        // with texts in this language.
        waitForTask(f->container().read(languageProvider).setLanguage(language));
        startWithOpener(QStringLiteral("AppInitializer"));
        QTRY_VERIFY(f->find("loginPage"));
        QVERIFY(clickWhenSettled(*f, "loginForgotPassword"));
        QTRY_VERIFY(f->showing("forgotPasswordPage"));
        ViewHarness::setText(f->find("forgotPasswordEmail"), kEmail);
        QVERIFY(clickWhenSettled(*f, "forgotPasswordSend"));
        QTRY_VERIFY(f->find("forgotPasswordSent") && f->find("forgotPasswordSent")->isVisible());

        // The mail, in the interface language, with the link the person clicks.
        const QString mail = latestMail();
        QCOMPARE(decodedSubject(mail), subject);
        const QString link = linkInMail(mail);
        QVERIFY2(!link.isEmpty(), qPrintable(mail));
        open(link);
        QCOMPARE(action()->phase(), QStringLiteral("form"));
        QCOMPARE(shown("accountActionEmail"), kEmail);
        QCOMPARE(shown("accountActionTitle"), AccountActionTranslations::t(language, "resetTitle"));

        // Asked twice, checked before anything is sent.
        typePasswords(QStringLiteral("nouveau-1"), QStringLiteral("nouveau-2"));
        QVERIFY(clickWhenSettled(*f, "accountActionSave"));
        QTRY_COMPARE(shown("accountActionConfirmationError"), AccountActionTranslations::t(language, "passwordsDoNotMatch"));
        // These two match, so the form gets past the comparison and stops at the length of three
        // characters.
        typePasswords(QStringLiteral("abc"), QStringLiteral("abc"));
        QVERIFY(clickWhenSettled(*f, "accountActionSave"));
        QTRY_COMPARE(shown("accountActionPasswordError"), AccountActionTranslations::t(language, "passwordTooShort"));
        // The old password still works, so neither refused form has changed the account.
        QVERIFY(signsInWith(kOldPassword));

        typePasswords(QStringLiteral("nouveau-1"), QStringLiteral("nouveau-1"));
        QVERIFY(clickWhenSettled(*f, "accountActionSave"));
        QTRY_COMPARE(action()->phase(), QStringLiteral("done"));
        QCOMPARE(shown("accountActionMessage"), AccountActionTranslations::t(language, "resetDoneMessage"));
        QVERIFY(signsInWith(QStringLiteral("nouveau-1")));
        QVERIFY(!signsInWith(kOldPassword));

        // Back to where the person was; the same link a second time is used up.
        QVERIFY(clickWhenSettled(*f, "accountActionClose"));
        QTRY_VERIFY(f->showing("forgotPasswordPage"));
        // Waits for the old page to be gone as well as hidden. Otherwise open() could find it by
        // the same name, with its phase still "done".
        QTRY_VERIFY(!f->find("accountActionPage"));
        open(link);
        QCOMPARE(action()->phase(), QStringLiteral("failed"));
        QCOMPARE(shown("accountActionMessage"), AccountActionTranslations::t(language, "usedLink"));
        QVERIFY(!f->find("accountActionSave")->isVisible());
        QVERIFY(signsInWith(QStringLiteral("nouveau-1")));
    }

    // An empty link and "verify" are markers: the test replaces them with a link from a mail it
    // has sent. The other rows are delivered as written. The expired row moves the clock by 61 *
    // 60 * 1000 = 3,660,000 ms, or 61 minutes.
    void linksThatCannotBeUsedSayWhy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<QString>("key");
        QTest::newRow("expired") << "" << qint64(61 * 60 * 1000) << "expiredLink";
        QTest::newRow("unknown code") << "zelvo512://auth/action?mode=resetPassword&oobCode=QUJDREVGR0hJSktMTU5PUFFSU1RV"
                                      << qint64(0) << "usedLink";
        QTest::newRow("verification code as a reset") << "verify" << qint64(0) << "usedLink";
        QTest::newRow("another program's link") << "https://example.com/reset?oobCode=abc" << qint64(0) << "invalidLink";
        QTest::newRow("a path for a code") << "zelvo512://auth/action?mode=resetPassword&oobCode=..%2F..%2Faccounts.db"
                                           << qint64(0) << "invalidLink";
        QTest::newRow("an unknown action") << "zelvo512://auth/action?mode=deleteAccount&oobCode=abc" << qint64(0)
                                           << "invalidLink";
    }
    void linksThatCannotBeUsedSayWhy()
    {
        QFETCH(QString, link);
        QFETCH(qint64, laterMs);
        QFETCH(QString, key);
        if (link.isEmpty() || link == QLatin1String("verify")) {
            // The clock is set before the mail is sent, so the later advance counts from the time
            // of sending.
            Clock::setNowMs(QDateTime::currentMSecsSinceEpoch());
            if (link.isEmpty()) {
                waitForTask(f->auth()->sendPasswordResetEmail(kEmail));
            } else {
                // The verification mail is requested for the signed-in user, hence the sign-in
                // around it.
                waitForTask(f->auth()->signInWithEmailAndPassword(kEmail, kOldPassword));
                waitForTask(f->auth()->sendEmailVerification());
                waitForTask(f->auth()->signOut());
            }
            link = linkInMail(latestMail());
            // Only the mode changes; the code stays the one that was issued for verification. The
            // row thus shows that a real code is refused for another action.
            if (link.contains(QLatin1String("verifyEmail")))
                link.replace(QStringLiteral("verifyEmail"), QStringLiteral("resetPassword"));
            Clock::advanceMs(laterMs);
        }
        startWithOpener(QStringLiteral("LoginPage"));
        open(link);
        QCOMPARE(action()->phase(), QStringLiteral("failed"));
        // No language is chosen in this test, and the page is expected in French.
        QCOMPARE(shown("accountActionMessage"), AccountActionTranslations::t("fr", key));
        QCOMPARE(shown("accountActionTitle"), AccountActionTranslations::t("fr", "linkFailed"));
        QVERIFY(!f->find("accountActionPassword")->isVisible());
        // A refused link must leave the password as it was.
        QVERIFY(signsInWith(kOldPassword));
        // A way back, on Escape too.
        QTest::keyClick(&f->harness().window(), Qt::Key_Escape);
        QTRY_VERIFY(f->showing("loginPage"));
    }

    // The link counts only when it belongs to --open, as the next argument or after an equals
    // sign. A bare link gives an empty string, and so does --open with nothing behind it.
    void theLinkIsTakenFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        QTest::newRow("separate") << QStringList{"--open", "zelvo512://auth/action?mode=verifyEmail&oobCode=a"}
                                  << "zelvo512://auth/action?mode=verifyEmail&oobCode=a";
        QTest::newRow("joined") << QStringList{"-x", "--open=zelvo512://auth/action?mode=verifyEmail&oobCode=b"}
                                << "zelvo512://auth/action?mode=verifyEmail&oobCode=b";
        QTest::newRow("none") << QStringList{"zelvo512://auth/action?mode=verifyEmail&oobCode=c"} << "";
        QTest::newRow("missing") << QStringList{"--open"} << "";
    }
    void theLinkIsTakenFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        QCOMPARE(AccountLinks::linkArgument(arguments), link);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestAccountActionPage)
#include "tst_account_action_page.moc"
