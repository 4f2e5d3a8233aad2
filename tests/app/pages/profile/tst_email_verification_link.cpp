// The address verification through the mail the profile editor sends: its link opens in the
// program, applies its code, and the profile's checks then see the address verified.
#include "profile_fixture.h"
#include "theme_shots.h"

#include "app/account_links.h"
#include "app/pages/profile/edit_profile_page.h"
#include "app/pages/profile/profile_page.h"
#include "pages/account_action_page_state.h"
#include "translate/account_action_translations.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QTest>

// Follows one verification mail from the editor's button to the profile's badge, once per
// language. The profile page stays under the editor throughout, so both see the result through
// their own repeated checks. The link travels through the AccountLinks singleton, which outlives a
// test and has to be emptied after each row.
class TestEmailVerificationLink : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;
    // Created by the fixture's QML engine, so it has to be destroyed before the fixture.
    std::unique_ptr<QObject> m_opener;

    // Takes the last file name in sorted order as the newest mail, which relies on the names
    // sorting in the order of sending. An empty text means nothing has been sent yet.
    QString latestMail() const
    {
        QDir outbox(f->session.auth()->outboxDir());
        const QStringList mails = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        if (mails.isEmpty())
            return {};
        QFile file(outbox.filePath(mails.last()));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    // An item that doesn't exist counts as not visible, so a negated check also passes when its
    // page isn't there.
    bool visible(const QString &name) const
    {
        QQuickItem *item = f->find(name);
        return item && item->isVisible();
    }

    // An item can be visible to Qt Quick while it lies beside the window during a slide. The test
    // is whether its centre is within the window's width: at x 380 and 100 wide in a window of
    // 400, the centre is at 430 and the answer is false.
    bool insideWindow(const QString &name) const
    {
        QQuickItem *item = f->find(name);
        if (!item || !item->isVisible())
            return false;
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return at.x() >= 0 && at.x() < f->harness->window().width();
    }

private slots:
    void init()
    {
        ProfilePageState::setVerificationInterval(100);
        EditProfilePageState::setVerificationInterval(100);
    }
    void cleanup()
    {
        // The opener goes before the fixture that owns its engine, and a link still pending is
        // taken out so it can't open in the next row.
        m_opener.reset();
        f.reset();
        AccountLinks::instance().takePending();
    }

    void theMailsLinkVerifiesTheAddressAndTheProfileSeesIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subject");
        QTest::newRow("tr") << "tr" << "E-posta adresinizi doğrulayın";
        QTest::newRow("fr") << "fr" << "Vérifiez votre adresse e-mail";
        QTest::newRow("en") << "en" << "Verify your email";
    }
    void theMailsLinkVerifiesTheAddressAndTheProfileSeesIt()
    {
        QFETCH(QString, language);
        QFETCH(QString, subject);
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(language);
        QVERIFY(f->openAlone(QStringLiteral("ProfilePage")));
        QQmlComponent component(&f->harness->engine());
        // The test makes its own opener, and it has to exist before a link is delivered further
        // down.
        component.setData("import Zelvo512\nAccountLinkOpener {}", QUrl());
        m_opener.reset(component.create());
        QVERIFY2(m_opener, qPrintable(component.errorString()));
        // Waits three times the interval set in init(), so the profile has had the chance to check
        // and still shows no badge.
        QTest::qWait(300);
        QVERIFY(!visible(QStringLiteral("profileVerified")));

        // The editor's button sends the mail.
        f->navigator().push(QStringLiteral("EditProfilePage"));
        QTRY_VERIFY(f->showing(QStringLiteral("editProfilePage")));
        auto *editor = ProfileFixture::stateOf<EditProfilePageState>(f->navigator().currentScreen());
        QVERIFY(editor);
        // The address is the editor's third step.
        QTRY_VERIFY(visible(QStringLiteral("editProfileFullName")) || editor->currentStep() == 0);
        // Steps count from zero, so the third is 2. Each move is waited for, and a refused step
        // fails the test instead of looping for ever.
        while (editor->currentStep() < 2) {
            const int step = editor->currentStep();
            editor->nextStep();
            QTRY_VERIFY(editor->currentStep() == step + 1);
            f->settle();
        }
        QTRY_VERIFY(visible(QStringLiteral("editProfileNotVerified")));
        // Once the step has slid in.
        QTRY_VERIFY(insideWindow(QStringLiteral("editProfileVerify")));
        QVERIFY(f->click(QStringLiteral("editProfileVerify")));
        QTRY_VERIFY(!latestMail().isEmpty());
        const QString mail = latestMail();
        // A subject with letters such as "é" is sent as a Base64 encoded word, while a plain ASCII
        // one may stand as it is, so either form is accepted.
        const QString encoded = QString::fromLatin1(subject.toUtf8().toBase64());
        QVERIFY2(mail.contains(QStringLiteral("\r\nSubject: ") + subject + QStringLiteral("\r\n"))
                     || mail.contains(QStringLiteral("\r\nSubject: =?UTF-8?B?") + encoded + QStringLiteral("?=\r\n")),
                 qPrintable(mail));
        // The link stands alone on a line indented by four blanks, which the capture leaves out.
        // Without a match it is empty and the next check fails.
        const QString link = QRegularExpression(QStringLiteral("\r\n    (zelvo:\\S+)\r\n")).match(mail).captured(1);
        QVERIFY(link.contains(QLatin1String("mode=verifyEmail")));
        // Sending the mail alone must not verify anything, so after a few intervals the button is
        // still there.
        QTest::qWait(300);
        QVERIFY(visible(QStringLiteral("editProfileVerify")));

        // The test pushes no page here: delivering the link has to be enough to open the action
        // page over the editor.
        AccountLinks::instance().deliver(link);
        QTRY_VERIFY(f->showing(QStringLiteral("accountActionPage")));
        QTRY_COMPARE(f->find(QStringLiteral("accountActionTitle"))->property("text").toString(),
                     AccountActionTranslations::t(language, "verifyDone"));
        themeShots(*f, QStringLiteral("verify_done_") + language);
        QVERIFY(f->click(QStringLiteral("accountActionClose")));
        QTRY_VERIFY(f->showing(QStringLiteral("editProfilePage")));
        // The editor's and the profile's next checks find the address verified.
        QTRY_VERIFY(!visible(QStringLiteral("editProfileVerify")));
        QVERIFY(!visible(QStringLiteral("editProfileNotVerified")));
        QTRY_VERIFY(visible(QStringLiteral("editProfileVerifiedBadge")));
        // Going back uncovers the profile page, which has to find the verified address by itself.
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing(QStringLiteral("profilePage")));
        QTRY_VERIFY(visible(QStringLiteral("profileVerified")));

        // The link works once.
        AccountLinks::instance().deliver(link);
        // A spent link still opens the page, so the message is what tells this case from the first
        // one.
        QTRY_VERIFY(f->showing(QStringLiteral("accountActionPage")));
        QTRY_COMPARE(f->find(QStringLiteral("accountActionMessage"))->property("text").toString(),
                     AccountActionTranslations::t(language, "usedLink"));
        themeShots(*f, QStringLiteral("link_used_") + language);
    }
};

QTEST_MAIN(TestEmailVerificationLink)
#include "tst_email_verification_link.moc"
