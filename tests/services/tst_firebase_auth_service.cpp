/*
 * Tests how the authentication service turns account errors into French messages and how it signs
 * users in, registers them, changes passwords and deletes accounts. A session fixture supplies the
 * auth object, and the services built in a test work on that one object, so they see the accounts
 * created through the fixture. Tasks are run to their end with waitForTask, or with failureOf when
 * the error text is wanted, where an empty text stands for success. Tests that need a signed-in
 * user sign in first, because the fixture is rebuilt for each run.
 */
#include "platform/firebase/local/local_accounts.h"
#include "services/firebase_auth_service.h"
#include "support/session_fixture.h"

#include <QTest>

class TestFirebaseAuthService : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionFixture> m_session;
    // Wraps the fixture's current auth object in a new service on each call. Tests that make
    // several calls in a row keep one instance in a local variable.
    FirebaseAuthService service() { return FirebaseAuthService(m_session->auth()); }

private slots:
    // Qt Test calls this before each test function and again for each data row, so every row
    // starts with a fixture of its own.
    void init() { m_session = std::make_unique<SessionFixture>(); }
    void cleanup() { m_session.reset(); }

    void everyCodeHasItsFrenchText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        // The message "x" must not show up in the expected text: a code that has its own sentence
        // ignores the message passed with it.
        QTest::newRow("weak-password") << "weak-password" << "x"
            << "Le mot de passe est trop faible. Utilisez au moins 6 caractères avec des lettres et des chiffres.";
        QTest::newRow("email-already-in-use") << "email-already-in-use" << "x"
            << "Cet email est déjà utilisé. Essayez de vous connecter ou utilisez un autre email.";
        QTest::newRow("invalid-email") << "invalid-email" << "x"
            << "L'adresse email n'est pas valide. Vérifiez que vous avez bien tapé votre email (exemple: nom@exemple.com).";
        QTest::newRow("user-disabled") << "user-disabled" << "x"
            << "Ce compte a été désactivé. Contactez le support pour plus d'informations.";
        QTest::newRow("user-not-found") << "user-not-found" << "x"
            << "Aucun compte trouvé avec cet email. Vérifiez votre email ou créez un compte.";
        QTest::newRow("wrong-password") << "wrong-password" << "x"
            << "Le mot de passe est incorrect. Vérifiez votre mot de passe ou utilisez \"Mot de passe oublié\".";
        QTest::newRow("too-many-requests") << "too-many-requests" << "x"
            << "Trop de tentatives. Veuillez patienter quelques minutes avant de réessayer.";
        QTest::newRow("network-request-failed") << "network-request-failed" << "x"
            << "Problème de connexion internet. Vérifiez votre connexion et réessayez.";
        QTest::newRow("operation-not-allowed") << "operation-not-allowed" << "x"
            << "Cette opération n'est pas autorisée. Contactez le support.";
        // A code without its own sentence falls back to a general prefix followed by the message,
        // here "Disk full".
        QTest::newRow("other code with a message") << "internal-error" << "Disk full"
            << "Erreur d'authentification: Disk full";
        QTest::newRow("other code without a message") << "internal-error" << ""
            << "Erreur d'authentification: Erreur inconnue";
        // Differs from "wrong-password" in case alone, yet expects the fallback, so the lookup
        // must not fold case.
        QTest::newRow("codes compare exactly") << "Wrong-Password" << "" << "Erreur d'authentification: Erreur inconnue";
    }
    void everyCodeHasItsFrenchText()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(FirebaseAuthService::textForCode(code, message), text);
    }

    void accountFailuresArriveBareWithoutPrefix_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown address") << "nobody@example.com" << "secret12"
            << "Aucun compte trouvé avec cet email. Vérifiez votre email ou créez un compte.";
        QTest::newRow("wrong password") << "ana@example.com" << "wrong123"
            << "Le mot de passe est incorrect. Vérifiez votre mot de passe ou utilisez \"Mot de passe oublié\".";
    }
    void accountFailuresArriveBareWithoutPrefix()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, text);
        m_session->createAccount(QStringLiteral("ana@example.com"));
        // The whole text is compared, so an added "Exception: " or operation name would fail here.
        // Failures that come from the account side reach the caller as the plain sentence.
        QCOMPARE(failureOf(service().signInWithEmailAndPassword(email, password)), text);
    }

    void addressIsStrippedButPasswordIsNot()
    {
        m_session->createAccount(QStringLiteral("ana@example.com"));
        FirebaseAuthService s = service();
        // Two leading spaces and a trailing tab are dropped from the address, and the credential
        // has to carry the bare form.
        const fb::UserCredential credential =
            waitForTask(s.signInWithEmailAndPassword(QStringLiteral("  ana@example.com\t"), QStringLiteral("secret12")));
        QCOMPARE(credential.user->email, std::optional<QString>(QStringLiteral("ana@example.com")));
        waitForTask(s.signOut());
        // One leading space makes this a different password. Trimming it like the address would
        // let the sign-in succeed and leave no failure text to match.
        QVERIFY(failureOf(s.signInWithEmailAndPassword(QStringLiteral("ana@example.com"), QStringLiteral(" secret12")))
                    .startsWith(QStringLiteral("Le mot de passe est incorrect")));
        const fb::UserCredential created =
            waitForTask(s.registerWithEmailAndPassword(QStringLiteral(" new@example.com "), QStringLiteral("secret12")));
        QCOMPARE(created.user->email, std::optional<QString>(QStringLiteral("new@example.com")));
        // Registering also signs the new user in, with no separate sign-in call.
        QVERIFY(s.currentUser());
        waitForTask(s.signOut());
        // The padded address has to lead to the account registered above; an empty failure text
        // means the request went through.
        QCOMPARE(failureOf(s.sendPasswordResetEmail(QStringLiteral(" new@example.com "))), QString());
    }

    void registeringATakenAddressIsRefused()
    {
        m_session->createAccount(QStringLiteral("ana@example.com"));
        QCOMPARE(failureOf(service().registerWithEmailAndPassword(QStringLiteral("ana@example.com"),
                                                                 QStringLiteral("secret12"))),
                 QStringLiteral("Cet email est déjà utilisé. Essayez de vous connecter ou utilisez un autre email."));
    }

    void ownChecksArriveWrappedInTheOperationsPrefix_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("text");
        // The first "Exception: " and the operation's name come from the outer wrapping, the
        // second "Exception: " from the inner check that found no signed-in user.
        QTest::newRow("change password") << false
            << "Exception: Erreur lors du changement de mot de passe: Exception: Aucun utilisateur connecté";
        QTest::newRow("delete account") << true
            << "Exception: Erreur lors de la suppression du compte: Exception: Aucun utilisateur connecté";
    }
    void ownChecksArriveWrappedInTheOperationsPrefix()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, text);
        // Nobody signs in before the call, which is what makes the service's own check fail
        // whatever password is given.
        FirebaseAuthService s = service();
        const QString failure = deleting ? failureOf(s.deleteUser(QStringLiteral("secret12")))
                                         : failureOf(s.changePassword(QStringLiteral("secret12"), QStringLiteral("other123")));
        QCOMPARE(failure, text);
    }

    void deletingWithAWrongPasswordKeepsTheAccount()
    {
        // The uid is kept so that the account can be looked up in the backend directly,
        // independent of who is signed in.
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        FirebaseAuthService s = service();
        waitForTask(s.signInWithEmailAndPassword(QStringLiteral("ana@example.com"), QStringLiteral("secret12")));
        QCOMPARE(failureOf(s.deleteUser(QStringLiteral("wrong123"))),
                 QStringLiteral("Le mot de passe est incorrect. Vérifiez votre mot de passe ou utilisez \"Mot de passe oublié\"."));
        QVERIFY(m_session->auth()->backend()->account(uid));
        // The same service tries again with the right password. The refused attempt must therefore
        // have left the user signed in, and the successful one removes both the account and the
        // current user.
        waitForTask(s.deleteUser(QStringLiteral("secret12")));
        QVERIFY(!m_session->auth()->backend()->account(uid));
        QVERIFY(!s.currentUser());
    }

    void passwordChangeChecksTheCurrentPassword()
    {
        m_session->createAccount(QStringLiteral("ana@example.com"));
        FirebaseAuthService s = service();
        waitForTask(s.signInWithEmailAndPassword(QStringLiteral("ana@example.com"), QStringLiteral("secret12")));
        waitForTask(s.changePassword(QStringLiteral("secret12"), QStringLiteral("newpass99")));
        waitForTask(s.signOut());
        // Any failure will do here. Together with the next check it shows that the new password
        // replaced the old one instead of being accepted beside it.
        QVERIFY(!failureOf(s.signInWithEmailAndPassword(QStringLiteral("ana@example.com"), QStringLiteral("secret12"))).isEmpty());
        QCOMPARE(failureOf(s.signInWithEmailAndPassword(QStringLiteral("ana@example.com"), QStringLiteral("newpass99"))),
                 QString());
    }
};

// The class is declared in a .cpp file, so the moc file has to be included below it to supply the
// definitions that Q_OBJECT declares.
QTEST_MAIN(TestFirebaseAuthService)
#include "tst_firebase_auth_service.moc"
