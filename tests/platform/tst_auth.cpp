/*
 * Drives the sign-in service against its local backend, from creating an account to deleting it.
 * Each test row gets a fresh temporary folder that holds the accounts, the kept session and an
 * outbox of mails, and a new app on that folder stands for a program restart. Calls are
 * coroutines: waitForTask runs them to their end and codeOf turns a failure into its code. Time
 * stands still unless a test advances it, which decides lockouts, the age of a sign-in, expiring
 * codes and the order of mails. The codes the tests use are read out of the mails in the outbox.
 */
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/async/wait.h"
#include "platform/firebase/action_link.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_accounts.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/log.h"
#include "support/test_keychains.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using fb::local::KeychainBackend;
using fb::local::SessionVault;

namespace {

// Runs the task and gives the code it failed with, or an empty text on success; the task's value
// is dropped. An exception of another type passes through and fails the test.
template <class T>
QString codeOf(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const fb::FirebaseAuthException &e) {
        return e.code();
    }
    return {};
}

// Hidden files and subfolders are included, so a search for secrets covers whatever the program
// wrote under the folder.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

// The struct starts zeroed, so a path that cannot be read gives mode 0 and cannot pass for 0600.
// The mask keeps the setuid, setgid and sticky bits along with the permissions.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return unsigned(st.st_mode & 07777);
}

// A file that cannot be opened gives an empty array, so a check that its bytes contain something
// simply fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Mixed case on purpose: sign-in must ignore case, while the user and the mails show the address
// as it was typed.
const QString kEmail = QStringLiteral("Ada@Example.com");
// The ä makes the UTF-8 and Latin-1 bytes differ, which the search for secrets relies on.
const QString kPassword = QStringLiteral("s3cret-Pässword");

} // namespace

class TestAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder and so destroyed before it: the app must be gone before its files
    // are.
    std::unique_ptr<fb::App> m_app;

    // Looked up anew on each call, because restart() replaces the app and a kept pointer would
    // belong to the earlier one.
    fb::Auth *auth() { return fb::Auth::instanceFor(m_app.get()); }
    // The old app is destroyed first; assigning the new one directly would build it while the old
    // one still had the folder in use. What survives is what was written to the folder or the
    // credential store.
    void restart()
    {
        m_app.reset();
        m_app = std::make_unique<fb::App>(fb::FirebaseOptions{}, m_dir->path());
    }
    // Leaves the new account signed in; a test that wants to start signed out has to call
    // signOut() afterwards.
    QString createAccount(const QString &email = kEmail, const QString &password = kPassword)
    {
        const fb::UserCredential c = waitForTask(auth()->createUserWithEmailAndPassword(email, password));
        return c.user->uid;
    }
    // The last mail by file name. Names follow the clock, so a test that sends a second mail must
    // advance the time first. Without any mail the text is empty.
    QString latestMail()
    {
        QDir outbox(auth()->outboxDir());
        const QStringList mails = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        return mails.isEmpty() ? QString() : QString::fromUtf8(readAll(outbox.absoluteFilePath(mails.last())));
    }
    // The mail's link, as the accounts' page reads it.
    static std::optional<fb::ActionLink> linkInMail(const QString &mail)
    {
        // The link must stand alone on a line, indented by four blanks, between CRLF line ends.
        // Without a match the captured text is empty, and parse refuses that.
        const QString link = QRegularExpression(QStringLiteral("\\r\\n    (zelvo:\\S+)\\r\\n")).match(mail).captured(1);
        return fb::ActionLink::parse(link);
    }
    static QString codeInMail(const QString &mail)
    {
        const auto link = linkInMail(mail);
        return link ? link->code : QString();
    }
    // Gives the subject as a reader sees it. Plain ASCII subjects come back as they are; others
    // are written as a base64 encoded word.
    static QString decodedSubject(const QString &mail)
    {
        QString subject = QRegularExpression(QStringLiteral("\\r\\nSubject: ([^\\r]*)\\r\\n")).match(mail).captured(1);
        // "=?UTF-8?B?" is 10 characters and "?=" is 2, so the base64 part starts at 10 and is 12
        // shorter than the whole.
        if (subject.startsWith(QLatin1String("=?UTF-8?B?")) && subject.endsWith(QLatin1String("?=")))
            subject = QString::fromUtf8(QByteArray::fromBase64(subject.mid(10, subject.size() - 12).toLatin1()));
        return subject;
    }

private slots:
    void init()
    {
        // A fixed time: only advanceMs moves it, so a slow machine cannot let a lock or a code run
        // out in the middle of a test.
        Clock::setNowMs(1'750'000'000'000);
        // Set before the app exists, so that by default no test writes to the credential store of
        // the machine it runs on.
        SessionVault::setDefaultKeychainForTesting(std::make_shared<RefusingKeychain>());
        m_dir = std::make_unique<QTemporaryDir>();
        m_app = std::make_unique<fb::App>(fb::FirebaseOptions{}, m_dir->path());
    }
    // The app goes before its folder. The default keychain and the clock belong to the process,
    // not to the test, and are put back last.
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
        SessionVault::setDefaultKeychainForTesting(nullptr);
        Clock::useSystemTime();
    }

    void signInFailuresCarryTheirCode_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::newRow("right credentials") << kEmail << kPassword << "" << "";
        QTest::newRow("e-mail in another case") << "ada@EXAMPLE.com" << kPassword << "" << "";
        QTest::newRow("unknown address") << "bob@example.com" << kPassword << "" << "user-not-found";
        QTest::newRow("wrong password") << kEmail << "s3cret-password" << "" << "wrong-password";
        // Passwords are compared as typed: a trailing blank is part of them and is not trimmed
        // away.
        QTest::newRow("password with a blank") << kEmail << (kPassword + " ") << "" << "wrong-password";
        QTest::newRow("not an address") << "ada.example.com" << kPassword << "" << "invalid-email";
        // Refused as malformed. In a mail, the text after the line break would read as a header of
        // its own.
        QTest::newRow("line break in address") << "ada@example.com\r\nBcc: x@y.z" << kPassword << ""
                                               << "invalid-email";
        QTest::newRow("disabled account") << kEmail << kPassword << "disable" << "user-disabled";
        // The password is checked before the account's state, so only someone who knows it learns
        // that the account is disabled.
        QTest::newRow("disabled, wrong password") << kEmail << "nope-nope" << "disable" << "wrong-password";
        QTest::newRow("password sign-in off") << kEmail << kPassword << "switch off" << "operation-not-allowed";
    }
    void signInFailuresCarryTheirCode()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, setup);
        QFETCH(QString, code);
        // Made before the setup below, since creating an account needs password sign-in to be on.
        const QString uid = createAccount();
        // Creating the account signed it in; without this a failed sign-in would still leave a
        // current user.
        waitForTask(auth()->signOut());
        if (setup == QStringLiteral("disable"))
            auth()->backend()->setDisabled(uid, true);
        if (setup == QStringLiteral("switch off"))
            auth()->backend()->setPasswordSignInEnabled(false);

        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(email, password)), code);
        QCOMPARE(auth()->currentUser().has_value(), code.isEmpty());
        // The app keeps its own copy of the user's id, which must follow the sign-in and stay
        // empty after a failure.
        QCOMPARE(m_app->currentUserId(), code.isEmpty() ? uid : QString());
    }

    void failureTextNamesTheCode()
    {
        try {
            waitForTask(auth()->signInWithEmailAndPassword(QStringLiteral("nobody@example.com"), kPassword));
            // Reached only if the call did not throw; without it the test would pass having
            // checked nothing.
            QFAIL("signed in an unknown account");
        } catch (const fb::FirebaseAuthException &e) {
            QCOMPARE(e.code(), QStringLiteral("user-not-found"));
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.toString(), QStringLiteral("[firebase_auth/user-not-found] ") + e.message());
            // The general errorText must recognise this exception and give its full form with the
            // code, not the bare message.
            QCOMPARE(errorText(std::current_exception()), e.toString());
        }
    }

    void accountCreationFailuresCarryTheirCode_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("switchedOff");
        QTest::addColumn<QString>("code");
        QTest::newRow("six characters") << "new@example.com" << "abcdef" << false << "";
        QTest::newRow("five characters") << "new@example.com" << "abcde" << false << "weak-password";
        // Five letters but ten bytes in UTF-8: the minimum of six counts characters, so this is
        // still too short.
        QTest::newRow("five letters, accents") << "new@example.com" << "éèàùç" << false << "weak-password";
        // One address is one account whatever its case: it differs from the existing one only in
        // that.
        QTest::newRow("address taken, other case") << "ADA@example.COM" << "abcdef" << false
                                                   << "email-already-in-use";
        QTest::newRow("not an address") << "new@" << "abcdef" << false << "invalid-email";
        QTest::newRow("provider switched off") << "new@example.com" << "abcdef" << true << "operation-not-allowed";
    }
    void accountCreationFailuresCarryTheirCode()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, switchedOff);
        QFETCH(QString, code);
        createAccount();
        waitForTask(auth()->signOut());
        // Must follow createAccount(), which would itself be refused with the provider off.
        auth()->backend()->setPasswordSignInEnabled(!switchedOff);
        QCOMPARE(codeOf(auth()->createUserWithEmailAndPassword(email, password)), code);
        QCOMPARE(auth()->currentUser().has_value(), code.isEmpty());
    }

    void creatingAnAccountSignsItIn()
    {
        const fb::UserCredential c = waitForTask(auth()->createUserWithEmailAndPassword(kEmail, kPassword));
        QVERIFY(c.user);
        QCOMPARE(c.user->email, std::optional<QString>(kEmail));
        QVERIFY(!c.user->emailVerified);
        // A new account has no display name at all, which is not the same as an empty one.
        QVERIFY(!c.user->displayName);
        QCOMPARE(auth()->currentUser(), c.user);
        QCOMPARE(m_app->currentUserId(), c.user->uid);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{28}$")).match(c.user->uid).hasMatch());
    }

    // Four states in all: nobody, the new account, nobody after signing out, and the account
    // again.
    void stateStreamGivesTheCurrentUserThenEveryChange()
    {
        QList<std::optional<fb::User>> seen;
        Subscription sub = auth()->authStateChanges().listen([&](const std::optional<fb::User> &u) { seen.append(u); });
        // Waits for the starting state before anything changes, so that it is known to be "nobody"
        // and not the account made below.
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(!seen[0]);

        const QString uid = createAccount();
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[1]->uid, uid);

        // A later listener starts from the current user.
        const auto current = waitForTask(firstValue(auth()->authStateChanges(), 1000));
        QCOMPARE(current->uid, uid);

        // Signing out and in again follow each other directly, and the listener must still get
        // both states rather than the last one alone.
        waitForTask(auth()->signOut());
        waitForTask(auth()->signInWithEmailAndPassword(kEmail, kPassword));
        QTRY_COMPARE(seen.size(), 4);
        QVERIFY(!seen[2]);
        QCOMPARE(seen[3]->uid, uid);
        QCOMPARE(m_app->currentUserId(), uid);
    }

    // The sign-in must outlive a restart whichever store is there, even one that refuses or never
    // answers.
    void signInIsRestoredAfterARestart_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("no credential store") << "refusing";
        QTest::newRow("credential store that never answers") << "silent";
        QTest::newRow("working credential store") << "memory";
        QTest::newRow("this machine's credential store") << "system";
    }
    void signInIsRestoredAfterARestart()
    {
        QFETCH(QString, store);
        std::shared_ptr<KeychainBackend> keychain;
        if (store == QStringLiteral("silent"))
            keychain = std::make_shared<SilentKeychain>();
        else if (store == QStringLiteral("memory"))
            keychain = std::make_shared<MemoryKeychain>();
        else if (store == QStringLiteral("system"))
            keychain = fb::local::systemKeychain();
        else
            keychain = std::make_shared<RefusingKeychain>();
        // Replaces the default that init() set, before the account is created and its sign-in
        // kept.
        SessionVault::setDefaultKeychainForTesting(keychain, 200);
        const QString uid = createAccount();

        restart();
        QVERIFY(auth()->currentUser());
        QCOMPARE(auth()->currentUser()->uid, uid);
        QCOMPARE(auth()->currentUser()->email, std::optional<QString>(kEmail));
        QCOMPARE(m_app->currentUserId(), uid);
        // The first state a listener hears is already the restored user; a "nobody" sent
        // beforehand would make a start page flash up.
        const auto first = waitForTask(firstValue(auth()->authStateChanges(), 1000));
        QCOMPARE(first->uid, uid);

        // Signing out must also forget the kept sign-in, or the next start would bring the user
        // back.
        waitForTask(auth()->signOut());
        restart();
        QVERIFY(!auth()->currentUser());
        QCOMPARE(m_app->currentUserId(), QString());
        // Only the in-memory store can be asked for its size: nothing may stay behind in it after
        // signing out.
        if (auto memory = std::dynamic_pointer_cast<MemoryKeychain>(keychain))
            QCOMPARE(memory->size(), size_t(0));
    }

    void credentialStoreThatStopsAnsweringDoesNotHangTheStart()
    {
        // The sign-in is first kept by a store that works; then the store falls silent, so the
        // next start asks for something it cannot get.
        SessionVault::setDefaultKeychainForTesting(std::make_shared<MemoryKeychain>());
        createAccount();
        SessionVault::setDefaultKeychainForTesting(std::make_shared<SilentKeychain>(), 200);
        LogCapture log;
        restart();
        QVERIFY(!auth()->currentUser());
        // The start goes on signed out and says so in one warning, not in one for each attempt.
        QCOMPARE(log.linesStartingWith(QStringLiteral("⚠️ ")).size(), 1);
        // Signing in again works and keeps the sign-in where it can.
        waitForTask(auth()->signInWithEmailAndPassword(kEmail, kPassword));
        // The silent store is still the default, so this restart shows that the new sign-in was
        // kept somewhere else.
        restart();
        QVERIFY(auth()->currentUser());
    }

    void staleSignInsAreNotRestored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("account disabled") << "disable";
        QTest::newRow("account deleted") << "delete";
    }
    void staleSignInsAreNotRestored()
    {
        QFETCH(QString, change);
        const QString uid = createAccount();
        // The account changes while its sign-in is still kept on disk, so the restart finds a
        // session that no longer fits any usable account.
        if (change == QStringLiteral("disable"))
            auth()->backend()->setDisabled(uid, true);
        else
            auth()->backend()->deleteAccount(uid);
        restart();
        QVERIFY(!auth()->currentUser());
        // The kept session is removed as well, not just passed over, so later starts do not meet
        // it again.
        QVERIFY(!QFile::exists(SessionVault(m_dir->path()).stateFilePath()));
    }

    void secretsNeverAppearInLogsOrInTheStore_data()
    {
        QTest::addColumn<bool>("credentialStore");
        QTest::newRow("token in the private file") << false;
        QTest::newRow("token in the credential store") << true;
    }
    void secretsNeverAppearInLogsOrInTheStore()
    {
        QFETCH(bool, credentialStore);
        auto memory = std::make_shared<MemoryKeychain>();
        if (credentialStore)
            SessionVault::setDefaultKeychainForTesting(memory);
        // Starts before the account is created, so that the lines of every step below are caught.
        LogCapture log;
        createAccount();
        waitForTask(auth()->signOut());
        waitForTask(auth()->signInWithEmailAndPassword(kEmail, kPassword));
        waitForTask(auth()->sendPasswordResetEmail(kEmail));
        const QString resetCode = codeInMail(latestMail());
        // An empty text is contained in any other, so the searches below need a real code to look
        // for.
        QVERIFY(!resetCode.isEmpty());

        // The token is what the next start reads back.
        const QString stateFile = SessionVault(m_dir->path()).stateFilePath();
        QByteArray token;
        if (credentialStore) {
            QCOMPARE(memory->size(), size_t(1));
            // A second vault on the same folder and store reads the token back by the way a
            // restart would take.
            token = SessionVault(m_dir->path(), memory).load().value();
        } else {
            token = SessionVault(m_dir->path()).load().value();
            // Without a credential store the token lies in a file, which only its owner may read,
            // in a folder only its owner may enter.
            QCOMPARE(modeOf(stateFile), 0600u);
            QCOMPARE(modeOf(QFileInfo(stateFile).absolutePath()), 0700u);
        }
        // A short or empty token could turn up in a file by chance and make the search below
        // meaningless.
        QVERIFY(token.size() >= 40);

        const QByteArray password = kPassword.toUtf8();
        for (const QString &file : filesUnder(m_dir->path())) {
            const QByteArray bytes = readAll(file);
            QVERIFY2(!bytes.contains(password), qPrintable(file));
            // The ä is two bytes in UTF-8 and one in Latin-1, so the password has to be looked for
            // in both forms.
            QVERIFY2(!bytes.contains(kPassword.toLatin1()), qPrintable(file));
            // The state file is left out because it is where the token is kept when there is no
            // credential store.
            if (file != stateFile)
                QVERIFY2(!bytes.contains(token), qPrintable(file));
            // Mails are left out because carrying the code to the user is their purpose.
            if (!file.endsWith(QStringLiteral(".eml")))
                QVERIFY2(!bytes.contains(resetCode.toUtf8()), qPrintable(file));
        }
        // Shows that the password is stored as an Argon2id hash. SQLite may still have the latest
        // writes in its write-ahead file, so either file may hold it.
        QVERIFY(readAll(m_dir->filePath(QStringLiteral("accounts.db"))).contains("$argon2id$") ||
                readAll(m_dir->filePath(QStringLiteral("accounts.db-wal"))).contains("$argon2id$"));
        // With nothing captured the loop below would pass without having checked a line.
        QVERIFY(!log.lines().isEmpty());
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
            QVERIFY2(!line.contains(QString::fromLatin1(token)), qPrintable(line));
            QVERIFY2(!line.contains(resetCode), qPrintable(line));
        }
    }

    void repeatedWrongPasswordsLockTheAccountForAWhile()
    {
        createAccount();
        waitForTask(auth()->signOut());
        // Each of these is still answered as a wrong password, the last one included; the lock
        // shows from the next attempt on.
        for (int i = 0; i < fb::local::LocalAccounts::kMaxFailedAttempts; ++i)
            QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("wrong-one"))),
                     QStringLiteral("wrong-password"));
        // Locked now, even with the right password.
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QStringLiteral("too-many-requests"));
        // One second short of the end of the lock. The next step of two seconds lands one second
        // past it, so the attempts refused meanwhile did not lengthen it.
        Clock::advanceMs(fb::local::LocalAccounts::kLockoutMs - 1000);
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QStringLiteral("too-many-requests"));
        Clock::advanceMs(2000);
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QString());
    }

    void countStartsAgainWhenALockRunsOut()
    {
        createAccount();
        waitForTask(auth()->signOut());
        for (int i = 0; i < fb::local::LocalAccounts::kMaxFailedAttempts; ++i)
            QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("wrong-one"))),
                     QStringLiteral("wrong-password"));
        // One second past the lock. If the old count were kept, the next wrong password would lock
        // the account again at once.
        Clock::advanceMs(fb::local::LocalAccounts::kLockoutMs + 1000);
        // One wrong password after the lock is one, not the sixth.
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("wrong-one"))),
                 QStringLiteral("wrong-password"));
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QString());
    }

    // Two rounds, each one short of the limit. With a limit of 5 that is 4 and 4 wrong passwords:
    // without the reset in between, the second round would reach the limit at its first one.
    void successResetsTheWrongPasswordCount()
    {
        createAccount();
        waitForTask(auth()->signOut());
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < fb::local::LocalAccounts::kMaxFailedAttempts - 1; ++i)
                QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("wrong-one"))),
                         QStringLiteral("wrong-password"));
            QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QString());
        }
    }

    void deletionAndPasswordChangeNeedARecentSignIn()
    {
        const QString uid = createAccount();
        // One second older than a sign-in may be for these calls. The user is still signed in,
        // only not recently enough.
        Clock::advanceMs(fb::Auth::kRecentLoginMs + 1000);
        QCOMPARE(codeOf(auth()->deleteUser()), QStringLiteral("requires-recent-login"));
        QCOMPARE(codeOf(auth()->updatePassword(QStringLiteral("another-one"))), QStringLiteral("requires-recent-login"));
        QVERIFY(auth()->backend()->account(uid));

        // A wrong password deletes nothing.
        QCOMPARE(codeOf(auth()->reauthenticateWithCredential(
                     fb::EmailAuthProvider::credential(kEmail, QStringLiteral("wrong-one")))),
                 QStringLiteral("wrong-password"));
        // A failed check must not count as a fresh sign-in, so the refusal is the same as before.
        QCOMPARE(codeOf(auth()->deleteUser()), QStringLiteral("requires-recent-login"));
        QVERIFY(auth()->backend()->account(uid));

        // Renews the time of the sign-in without signing out, so the deletion directly after it is
        // allowed.
        QCOMPARE(codeOf(auth()->reauthenticateWithCredential(fb::EmailAuthProvider::credential(kEmail, kPassword))),
                 QString());
        QCOMPARE(codeOf(auth()->deleteUser()), QString());
        QVERIFY(!auth()->currentUser());
        QCOMPARE(m_app->currentUserId(), QString());
        QVERIFY(!auth()->backend()->account(uid));
        // The address is unknown now, not merely disabled, and the restart below finds no session
        // to restore.
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QStringLiteral("user-not-found"));
        restart();
        QVERIFY(!auth()->currentUser());
    }

    void reauthenticationChecksWhoseCredentialItIs()
    {
        // The other account exists and its password is right, so the only reason left to refuse is
        // that it is not the user signed in.
        createAccount(QStringLiteral("other@example.com"), QStringLiteral("other-pass"));
        waitForTask(auth()->signOut());
        createAccount();
        QCOMPARE(codeOf(auth()->reauthenticateWithCredential(
                     fb::EmailAuthProvider::credential(QStringLiteral("other@example.com"), QStringLiteral("other-pass")))),
                 QStringLiteral("user-mismatch"));
        waitForTask(auth()->signOut());
        // Even a right credential signs nobody in here: there must be a user whose sign-in it
        // renews.
        QCOMPARE(codeOf(auth()->reauthenticateWithCredential(fb::EmailAuthProvider::credential(kEmail, kPassword))),
                 QStringLiteral("no-current-user"));
        QCOMPARE(codeOf(auth()->deleteUser()), QStringLiteral("no-current-user"));
    }

    void passwordChangeReplacesTheOldPassword()
    {
        createAccount();
        // The account was made at this same instant, so the sign-in is recent and only the length
        // is at fault. The refused change leaves the old password in place for the next call.
        QCOMPARE(codeOf(auth()->updatePassword(QStringLiteral("short"))), QStringLiteral("weak-password"));
        QCOMPARE(codeOf(auth()->updatePassword(QStringLiteral("brand-new-1"))), QString());
        // Changing the password keeps this sign-in; only later ones need the new password.
        QVERIFY(auth()->currentUser());
        waitForTask(auth()->signOut());
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, kPassword)), QStringLiteral("wrong-password"));
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("brand-new-1"))), QString());
    }

    void passwordResetMailGoesToTheOutbox()
    {
        createAccount();
        waitForTask(auth()->signOut());
        LogCapture log;
        // Asked for in lower case, yet the mail goes to the address as it was registered.
        waitForTask(auth()->sendPasswordResetEmail(QStringLiteral("ada@example.com")));
        const QString mail = latestMail();
        QVERIFY(mail.contains(QStringLiteral("\r\nTo: ") + kEmail + QStringLiteral("\r\n")));
        QVERIFY(mail.contains(QStringLiteral("\r\nSubject: Reset your password\r\n")));
        const QStringList info = log.linesStartingWith(QStringLiteral("ℹ️ "));
        // One line tells that a mail was written and for whom, but not the code in it, as logs are
        // kept and read by others.
        QCOMPARE(info.size(), 1);
        QVERIFY(info[0].contains(kEmail));
        const QString code = codeInMail(mail);
        QVERIFY(!info[0].contains(code));

        // A password that is too short does not use up the code: the next call succeeds with the
        // same one, and only that success ends it.
        QCOMPARE(codeOf(auth()->confirmPasswordReset(code, QStringLiteral("12345"))), QStringLiteral("weak-password"));
        QCOMPARE(codeOf(auth()->confirmPasswordReset(code, QStringLiteral("after-reset"))), QString());
        QCOMPARE(codeOf(auth()->confirmPasswordReset(code, QStringLiteral("again-reset"))),
                 QStringLiteral("invalid-action-code"));
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("after-reset"))), QString());

        QCOMPARE(codeOf(auth()->sendPasswordResetEmail(QStringLiteral("nobody@example.com"))),
                 QStringLiteral("user-not-found"));
        QCOMPARE(codeOf(auth()->sendPasswordResetEmail(QStringLiteral("nobody"))), QStringLiteral("invalid-email"));
    }

    void mailsCarryTheirLinkInTheClientsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("reset fr") << "fr" << true << "Réinitialisez votre mot de passe" << "choisir un nouveau mot de passe";
        QTest::newRow("reset tr") << "tr" << true << "Şifrenizi sıfırlayın" << "Yeni bir şifre seçmek için";
        QTest::newRow("reset en") << "en" << true << "Reset your password" << "choose a new password";
        // With no language set the mails are in English.
        QTest::newRow("reset, no language") << "" << true << "Reset your password" << "choose a new password";
        QTest::newRow("verify fr") << "fr" << false << "Vérifiez votre adresse e-mail" << "est bien votre adresse";
        QTest::newRow("verify tr") << "tr" << false << "E-posta adresinizi doğrulayın" << "size ait olduğunu";
        QTest::newRow("verify en") << "en" << false << "Verify your email" << "is your address";
    }
    void mailsCarryTheirLinkInTheClientsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, reset);
        QFETCH(QString, subject);
        QFETCH(QString, phrase);
        createAccount();
        // Set on the service before sending, because the text of the mail is fixed when it is
        // written to the outbox.
        auth()->setLanguageCode(language);
        if (reset)
            waitForTask(auth()->sendPasswordResetEmail(kEmail));
        else
            waitForTask(auth()->sendEmailVerification());
        const QString mail = latestMail();
        // The French and Turkish subjects hold letters outside ASCII, which a mail header cannot
        // carry as they are, so the decoded subject is compared.
        QCOMPARE(decodedSubject(mail), subject);
        QVERIFY2(mail.contains(phrase), qPrintable(mail));
        const auto link = linkInMail(mail);
        QVERIFY2(link, qPrintable(mail));
        // The mode tells the accounts' page which of the two forms to show, so it must fit the
        // kind of mail.
        QVERIFY(link->mode == (reset ? fb::ActionLink::Mode::ResetPassword : fb::ActionLink::Mode::VerifyEmail));
        // Where the desktop has no handler for the scheme, the program opens it itself.
        QVERIFY(mail.contains(QStringLiteral("zelvo512 --open \"") + link->toString() + QLatin1Char('"')));
        // The link holds only the code: nothing of the account.
        QVERIFY(!link->toString().contains(QStringLiteral("ada"), Qt::CaseInsensitive));
    }

    void aResetCodeIsCheckedWithoutBeingUsedUpThenEndsWithTheReset()
    {
        createAccount();
        waitForTask(auth()->signOut());
        waitForTask(auth()->sendPasswordResetEmail(kEmail));
        const QString first = codeInMail(latestMail());
        // Gives the second mail a later name, so that latestMail() finds it and not the first.
        Clock::advanceMs(1000);
        waitForTask(auth()->sendPasswordResetEmail(kEmail));
        const QString second = codeInMail(latestMail());
        QVERIFY(!first.isEmpty() && first != second);
        QCOMPARE(waitForTask(auth()->verifyPasswordResetCode(second)), kEmail);
        // Asked twice on purpose: checking a code gives the address and leaves the code usable.
        QCOMPARE(waitForTask(auth()->verifyPasswordResetCode(second)), kEmail);
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(QStringLiteral("not-a-code"))), QStringLiteral("invalid-action-code"));
        // A verification code is no reset code.
        waitForTask(auth()->signInWithEmailAndPassword(kEmail, kPassword));
        // Mails are named by their time: this one comes last.
        Clock::advanceMs(1000);
        waitForTask(auth()->sendEmailVerification());
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(codeInMail(latestMail()))), QStringLiteral("invalid-action-code"));
        QCOMPARE(codeOf(auth()->confirmPasswordReset(codeInMail(latestMail()), QStringLiteral("after-reset"))),
                 QStringLiteral("invalid-action-code"));

        // The second code still works after two checks and a newer verification mail.
        QCOMPARE(codeOf(auth()->confirmPasswordReset(second, QStringLiteral("after-reset"))), QString());
        // Once the password changed, the other link of the account is void too.
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(first)), QStringLiteral("invalid-action-code"));
        QCOMPARE(codeOf(auth()->confirmPasswordReset(first, QStringLiteral("third-reset"))),
                 QStringLiteral("invalid-action-code"));
        QCOMPARE(codeOf(auth()->signInWithEmailAndPassword(kEmail, QStringLiteral("after-reset"))), QString());
    }

    void onlyTheAccountsLinkShapeIsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("reset") << "zelvo://auth/action?mode=resetPassword&oobCode=Ab-9_x" << true;
        QTest::newRow("verify") << "zelvo://auth/action?mode=verifyEmail&oobCode=Ab-9_x" << true;
        // The scheme of the links in mails sent before it changed.
        QTest::newRow("earlier mails' reset") << "zelvo512://auth/action?mode=resetPassword&oobCode=Ab-9_x" << true;
        QTest::newRow("earlier mails' verify") << "zelvo512://auth/action?mode=verifyEmail&oobCode=Ab-9_x" << true;
        // The scheme is compared whole: one that only starts like an accepted one is refused.
        QTest::newRow("a near scheme") << "zelvo51://auth/action?mode=verifyEmail&oobCode=Ab-9_x" << false;
        // URL schemes do not depend on case, so this is the same scheme as the lower-case one.
        QTest::newRow("upper-case scheme") << "ZELVO512://auth/action?mode=verifyEmail&oobCode=Ab" << true;
        // Blanks and line ends around the link are dropped, as they come along easily when it is
        // copied from a mail.
        QTest::newRow("blanks around") << "  zelvo512://auth/action?mode=verifyEmail&oobCode=Ab\n" << true;
        QTest::newRow("other scheme") << "https://auth/action?mode=resetPassword&oobCode=Ab" << false;
        QTest::newRow("other host") << "zelvo512://evil/action?mode=resetPassword&oobCode=Ab" << false;
        QTest::newRow("other path") << "zelvo512://auth/../action?mode=resetPassword&oobCode=Ab" << false;
        QTest::newRow("user info") << "zelvo512://me@auth/action?mode=resetPassword&oobCode=Ab" << false;
        QTest::newRow("port") << "zelvo512://auth:99/action?mode=resetPassword&oobCode=Ab" << false;
        QTest::newRow("fragment") << "zelvo512://auth/action?mode=resetPassword&oobCode=Ab#x" << false;
        QTest::newRow("unknown mode") << "zelvo512://auth/action?mode=deleteAccount&oobCode=Ab" << false;
        QTest::newRow("no code") << "zelvo512://auth/action?mode=resetPassword" << false;
        QTest::newRow("empty code") << "zelvo512://auth/action?mode=resetPassword&oobCode=" << false;
        // With a field given twice there is no telling which one counts, so the link is refused
        // rather than one of them picked.
        QTest::newRow("two codes") << "zelvo512://auth/action?mode=resetPassword&oobCode=Ab&oobCode=Cd" << false;
        QTest::newRow("two modes") << "zelvo512://auth/action?mode=verifyEmail&mode=resetPassword&oobCode=Ab" << false;
        // Judged after decoding: %2F is a slash, so the code would read "../../etc", with
        // characters that no code has.
        QTest::newRow("path in the code") << "zelvo512://auth/action?mode=resetPassword&oobCode=..%2F..%2Fetc" << false;
        // Decodes to "a;rm -rf": the semicolon and the blank are outside the letters, digits, "-"
        // and "_" seen in accepted codes.
        QTest::newRow("command in the code") << "zelvo512://auth/action?mode=resetPassword&oobCode=a%3Brm%20-rf" << false;
        // Each character is allowed here, so it is the length alone that has the link refused.
        QTest::newRow("very long") << "zelvo512://auth/action?mode=resetPassword&oobCode=" + QString(3000, QLatin1Char('a'))
                                   << false;
        QTest::newRow("an option") << "--data=/tmp" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyTheAccountsLinkShapeIsRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto link = fb::ActionLink::parse(text);
        QCOMPARE(link.has_value(), accepted);
        if (link) {
            // The accepted rows carry one of two codes, so the expected one can be told from the
            // text itself.
            QCOMPARE(link->code, text.contains(QLatin1String("Ab-9_x")) ? QStringLiteral("Ab-9_x") : QStringLiteral("Ab"));
            // Writing a link out and reading it again must keep the code, also for links that came
            // in with the earlier scheme.
            QCOMPARE(fb::ActionLink::parse(link->toString())->code, link->code);
        }
    }

    void resetCodesExpire()
    {
        createAccount();
        waitForTask(auth()->sendPasswordResetEmail(kEmail));
        // Two hours pass at once on the fixed clock. Only one mail was sent, so latestMail() still
        // finds it, and its code is now told apart from an unknown one.
        Clock::advanceMs(2 * 60 * 60 * 1000);
        QCOMPARE(codeOf(auth()->verifyPasswordResetCode(codeInMail(latestMail()))), QStringLiteral("expired-action-code"));
        QCOMPARE(codeOf(auth()->confirmPasswordReset(codeInMail(latestMail()), QStringLiteral("after-reset"))),
                 QStringLiteral("expired-action-code"));
    }

    void verificationShowsAfterReload()
    {
        createAccount();
        LogCapture log;
        waitForTask(auth()->sendEmailVerification());
        QCOMPARE(log.linesStartingWith(QStringLiteral("ℹ️ ")).size(), 1);
        const QString mail = latestMail();
        QVERIFY(mail.contains(QStringLiteral("\r\nSubject: Verify your email\r\n")));
        waitForTask(auth()->applyActionCode(codeInMail(mail)));
        // Applying the code changes the stored account, not the user already in memory; reload()
        // is what fetches the new state.
        QVERIFY(!auth()->currentUser()->emailVerified);
        waitForTask(auth()->reload());
        QVERIFY(auth()->currentUser()->emailVerified);
        // The restored user is built from the stored account, so the verification must be there
        // without another reload.
        restart();
        QVERIFY(auth()->currentUser()->emailVerified);
    }

    void reloadSignsOutADisabledAccount()
    {
        const QString uid = createAccount();
        QList<std::optional<fb::User>> seen;
        Subscription sub = auth()->authStateChanges().listen([&](const std::optional<fb::User> &u) { seen.append(u); });
        // The starting state has to arrive first, so that the second one can only come from the
        // reload.
        QTRY_COMPARE(seen.size(), 1);
        auth()->backend()->setDisabled(uid, true);
        // The call both fails with the reason and signs out, so a caller that only catches the
        // error is still left without a user.
        QCOMPARE(codeOf(auth()->reload()), QStringLiteral("user-disabled"));
        QVERIFY(!auth()->currentUser());
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(!seen[1]);
        // The user is gone by now, so the same call has a different answer: there is nobody to
        // reload.
        QCOMPARE(codeOf(auth()->reload()), QStringLiteral("no-current-user"));
    }
};

QTEST_MAIN(TestAuth)
#include "tst_auth.moc"
