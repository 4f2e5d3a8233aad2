/*
 * Starts the separate admin program as a child process on a temporary data folder and checks its
 * exit code, its output and the rights stored afterwards. initTestCase makes one account with a
 * verified address and one without, then the default app the tests read through. run() puts the
 * folder in front of the arguments and passes them to runAsGiven(), which drops the default app
 * while the command works and sets it up again afterwards. The tests share that folder, so rights
 * left by one are the starting point of the next; several compare with a state read first instead
 * of fixed values.
 */
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/local/local_accounts.h"
#include "platform/firebase/firestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <QtTest>

using namespace fb;

// The operator's command, zelvo512-admin, on a data folder of its own.
class TestOperatorRights : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The account with the verified address. runAsGiven() signs it in again after each command,
    // and rights() reads its document.
    QString m_uid;
    // Registered under an address she never verified.
    QString m_mallory;

    // Runs the command on the folder: its exit code and what it wrote.
    std::pair<int, QString> run(const QStringList &args)
    {
        // The folder goes first here; tests that want it elsewhere, or want another folder, call
        // runAsGiven() directly.
        return runAsGiven(QStringList{QStringLiteral("--data"), m_dir.path()} + args);
    }
    // The same with the arguments as they are, "DIR" standing for the folder.
    std::pair<int, QString> runAsGiven(QStringList args)
    {
        // The replacement works inside each argument, so "--data=DIR" becomes "--data=" followed
        // by the path, not just a bare "DIR".
        args.replaceInStrings(QStringLiteral("DIR"), m_dir.path());
        fb::App::resetDefaultApp(); // the command writes the files: nothing is held open meanwhile
        QProcess p;
        p.start(QStringLiteral(ZELVO_BINARY_DIR "/zelvo512-admin"), args);
        // No test expects -1, so a command that has not ended after 30 seconds fails the
        // comparison of codes.
        if (!p.waitForFinished(30000))
            return {-1, QStringLiteral("timed out")};
        // Both streams are joined, so a test can look for a message without caring which one
        // carried it.
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        // A new app reads what the command left in the files, and being new it needs its user set
        // again.
        fb::App::initializeApp(fb::FirebaseOptions{}, m_dir.path())->setCurrentUserId(m_uid);
        // QProcess gives a meaningful exit code only after a normal exit. A crash becomes -1, so
        // it can't pass for a refusal with code 1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out};
    }
    Value rights()
    {
        // Reads through the default app, so it must not be called between resetDefaultApp() and
        // the next initializeApp().
        const DocumentSnapshot snap = waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).get());
        return Value{{"isAdmin", snap.get(QStringLiteral("isAdmin"))}, {"isSuperAdmin", snap.get(QStringLiteral("isSuperAdmin"))}};
    }

private slots:
    void initTestCase()
    {
        {
            // The inner block ends the life of this handle before the app is set up on the same
            // folder.
            const auto accounts = local::LocalAccounts::open(QDir(m_dir.path()).absoluteFilePath(local::LocalAccounts::fileName()));
            m_uid = waitForTask(accounts->createAccount(QStringLiteral("first@example.org"), QStringLiteral("secret12"))).uid;
            // Only this address is marked verified. The refusal tests depend on the second account
            // staying unverified.
            accounts->setEmailVerified(m_uid, true);
            m_mallory = waitForTask(accounts->createAccount(QStringLiteral("boss@example.test"), QStringLiteral("secret12"))).uid;
        }
        fb::App::initializeApp(fb::FirebaseOptions{}, m_dir.path())->setCurrentUserId(m_uid);
        waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).set(Value{{"fullName", "First"}}));
    }
    // The app goes while the folder still exists; m_dir removes it only when the test object is
    // destroyed.
    void cleanupTestCase() { fb::App::resetDefaultApp(); }

    // No client makes a super administrator; the command does, and takes the rights back.
    void grantsAndRevokesThroughTheStore()
    {
        // The signed-in user tries to raise her own rights by a merge, and the store must refuse
        // that before the command is tried.
        QCOMPARE(failureOfMerge(Value{{"isSuperAdmin", true}}), QStringLiteral("permission-denied"));
        // The address was registered in lower case, so this also checks that the command finds the
        // account whatever the case.
        auto [code, out] = run({QStringLiteral("grant"), QStringLiteral("First@Example.org"), QStringLiteral("--super")});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(rights() == (Value{{"isAdmin", true}, {"isSuperAdmin", true}}), qPrintable(QString::fromStdString(rights().dump())));
        // The profile written before stays: the rights are merged in.
        QVERIFY(waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).get()).get(QStringLiteral("fullName"))
                == Value("First"));
        // A plain grant sets both fields: after the grant with --super, isSuperAdmin must fall
        // from true to false while isAdmin stays true.
        std::tie(code, out) = run({QStringLiteral("grant"), QStringLiteral("first@example.org")});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(rights() == (Value{{"isAdmin", true}, {"isSuperAdmin", false}}));
        std::tie(code, out) = run({QStringLiteral("revoke"), QStringLiteral("first@example.org")});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(rights() == (Value{{"isAdmin", false}, {"isSuperAdmin", false}}));
    }

    // Anyone may register any address: a grant to one never verified is refused, unless the operator
    // names the option for it.
    void anUnverifiedAddressIsRefusedUnlessSaid_data()
    {
        // In these rows 1 means that the request was understood but refused, 2 that the arguments
        // themselves are wrong, and 0 that it was carried out.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("granted");
        QTest::newRow("super administrator") << QStringList{"grant", "boss@example.test", "--super"} << 1 << false;
        QTest::newRow("administrator") << QStringList{"grant", "boss@example.test"} << 1 << false;
        QTest::newRow("said explicitly") << QStringList{"grant", "--allow-unverified-email", "boss@example.test"} << 0 << true;
        QTest::newRow("not an option of revoke") << QStringList{"revoke", "boss@example.test", "--allow-unverified-email"} << 2
                                                 << false;
    }
    void anUnverifiedAddressIsRefusedUnlessSaid()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(bool, granted);
        const auto [exit, out] = run(args);
        QCOMPARE(exit, code);
        // Only a refusal must give the reason and name the option that lifts it; the usage error
        // with code 2 is judged by its code alone.
        if (code == 1)
            QVERIFY2(out.contains(QLatin1String("never verified")) && out.contains(QLatin1String("--allow-unverified-email")),
                     qPrintable(out));
        // The closure is a temporary, but it lives until the whole expression ends. waitForTask()
        // returns the coroutine's result, so the captured this stays valid across the co_await.
        const DocumentSnapshot user = waitForTask([this]() -> QCoro::Task<DocumentSnapshot> {
            // Read past the rules: the signed-in user may not read another's document.
            fb::App::defaultApp()->setCurrentUserId(m_mallory);
            QCoro::Task<DocumentSnapshot> reading = Firestore::instance()->doc(QStringLiteral("users/") + m_mallory).get();
            DocumentSnapshot s = co_await std::move(reading);
            // The first account is put back before the task ends, since rights() and the later
            // tests read as that user.
            fb::App::defaultApp()->setCurrentUserId(m_uid);
            co_return s;
        }());
        // Whatever isAdmin holds other than true counts as not granted, so the refused rows need
        // no exact value.
        QCOMPARE(user.get(QStringLiteral("isAdmin")) == Value(true), granted);
        // Revoking needs no extra option although the address is still unverified. It also takes
        // back the right this row gave.
        if (granted)
            QVERIFY2(run({QStringLiteral("revoke"), QStringLiteral("boss@example.test")}).first == 0, "not revoked");
    }
    // The usage text names the option.
    void theUsageNamesTheOption()
    {
        // A grant without an address is a usage error, which makes the command print its usage
        // text.
        const auto [exit, out] = run({QStringLiteral("grant")});
        QCOMPARE(exit, 2);
        QVERIFY2(out.contains(QLatin1String("--allow-unverified-email")), qPrintable(out));
    }

    void refusesAnUnknownAddressAndBadUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown e-mail") << QStringList{"grant", "nobody@example.org", "--super"} << 1;
        QTest::newRow("no e-mail") << QStringList{"grant"} << 2;
        QTest::newRow("unknown action") << QStringList{"promote", "first@example.org"} << 2;
        QTest::newRow("revoke takes no flag") << QStringList{"revoke", "first@example.org", "--super"} << 2;
    }
    void refusesAnUnknownAddressAndBadUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        // Earlier tests decide what the rights are by now, so a failed command is checked against
        // this state and not against fixed values.
        const Value before = rights();
        const auto [exit, out] = run(args);
        QCOMPARE(exit, code);
        QVERIFY(rights() == before);
        if (code == 1)
            QVERIFY2(out.contains(QLatin1String("user-not-found")), qPrintable(out));
    }

    void optionsStandAnywhere_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("super");
        // Each row expects both fields to be set outright. The second leaves true and true, and
        // the third must bring both to false, so no row depends on the one before.
        QTest::newRow("folder last") << QStringList{"grant", "first@example.org", "--data", "DIR"} << true << false;
        QTest::newRow("flag first, folder joined")
            << QStringList{"--super", "grant", "first@example.org", "--data=DIR"} << true << true;
        QTest::newRow("folder between") << QStringList{"revoke", "--data", "DIR", "first@example.org"} << false << false;
    }
    void optionsStandAnywhere()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, admin);
        QFETCH(bool, super);
        // run() would add a --data of its own in front and hide whether the option is found in
        // these places.
        const auto [code, out] = runAsGiven(args);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(rights() == (Value{{"isAdmin", admin}, {"isSuperAdmin", super}}));
    }

    // A mistyped folder is said to be one, and nothing is made there.
    void aFolderThatHoldsNoStoreIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("a file") << "file";
        QTest::newRow("accounts only") << "accounts";
    }
    void aFolderThatHoldsNoStoreIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir other;
        // The path lies one level inside the temporary folder, so the parent can be listed to see
        // whether the command created it.
        const QString folder = other.filePath(QStringLiteral("typo"));
        if (kind == QLatin1String("empty"))
            QVERIFY(QDir().mkpath(folder));
        if (kind == QLatin1String("file")) {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The address can be looked up here, but there is no record store beside the accounts;
        // that alone must be enough for a refusal.
        if (kind == QLatin1String("accounts")) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(QDir(m_dir.path()).absoluteFilePath(local::LocalAccounts::fileName()),
                                QDir(folder).absoluteFilePath(local::LocalAccounts::fileName())));
        }
        // The parent's names come first, then the folder's own. For "missing" both lists are
        // empty; for "file" only "typo" is listed.
        const QStringList before = QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                   + QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const auto [code, out] = runAsGiven({"grant", "first@example.org", "--data", folder});
        QCOMPARE(code, 1);
        // The message must give the full path, so that the operator can see which folder was
        // really tried.
        QVERIFY2(out.contains(QDir(folder).absolutePath()) && !out.contains(QLatin1String("grant_admin.js")), qPrintable(out));
        const QStringList after = QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                  + QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(after, before);
    }

    // A store held by another writer, or damaged, is said to be so; nothing is written.
    void aStoreThatWillNotOpenIsNamed_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("expected");
        QTest::newRow("locked") << false << "database is locked";
        QTest::newRow("damaged") << true << "not a database";
    }
    void aStoreThatWillNotOpenIsNamed()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, expected);
        const Value before = rights();
        const QString storeFile = QDir(m_dir.path()).absoluteFilePath(Firestore::databaseFileName());
        QTemporaryDir copy;
        QStringList args{"grant", "first@example.org", "--data", "DIR"};
        sqlite3 *other = nullptr;
        // Closing a null handle does nothing, so the guard also suits the damaged row. When a
        // check fails early, it closes the connection, which ends the open transaction and its
        // lock.
        const auto release = qScopeGuard([&] { sqlite3_close(other); });
        // 14 bytes repeated 300 times make 4200 bytes that do not begin with SQLite's file header,
        // so SQLite reports that the file is not a database.
        QByteArray junk = QByteArray("no store here ").repeated(300);
        if (damaged) {
            // The accounts are copied intact, which leaves the store as the only thing wrong with
            // this folder.
            QVERIFY(QFile::copy(QDir(m_dir.path()).absoluteFilePath(local::LocalAccounts::fileName()),
                                copy.filePath(local::LocalAccounts::fileName())));
            QFile f(copy.filePath(Firestore::databaseFileName()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
            f.close();
            args = QStringList{"grant", "first@example.org", "--data", copy.path()};
        } else {
            QCOMPARE(sqlite3_open(QFile::encodeName(storeFile).constData(), &other), SQLITE_OK);
            // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write
            // and leave the store free for the command.
            QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const auto [code, out] = runAsGiven(args);
        QCOMPARE(code, 1);
        QVERIFY2(out.contains(expected) && !out.contains(QLatin1String("grant_admin.js")), qPrintable(out));
        if (damaged) {
            QFile f(copy.filePath(Firestore::databaseFileName()));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The damaged file must keep its exact bytes, neither repaired nor replaced by a new
            // store.
            QCOMPARE(f.readAll(), junk);
        } else {
            QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        QVERIFY(rights() == before);
    }

    // The running program's listener on the profile hears the grant the command made.
    void aGrantReachesTheRunningProgramsListener()
    {
        // This app is not the default one, so it stays open with its listener while runAsGiven()
        // drops and remakes the default app.
        fb::App running(fb::FirebaseOptions{}, m_dir.path());
        running.setCurrentUserId(m_uid);
        std::vector<DocumentSnapshot> seen;
        Subscription sub = Firestore::instance(&running)
                               ->doc(QStringLiteral("users/") + m_uid)
                               .snapshots()
                               .listen([&](const DocumentSnapshot &d) { seen.push_back(d); });
        // The first snapshot is the present state. Waiting for it ensures that the second one can
        // only come from the command.
        QTRY_COMPARE(int(seen.size()), 1);
        const bool wasAdmin = seen.back().get(QStringLiteral("isAdmin")) == Value(true);
        // The action is the opposite of the present state, so the document really changes: with
        // isAdmin true it is revoked, otherwise granted.
        auto [code, out] = run({wasAdmin ? QStringLiteral("revoke") : QStringLiteral("grant"), QStringLiteral("first@example.org")});
        QVERIFY2(code == 0, qPrintable(out));
        QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), 2, 10000);
        QVERIFY(seen.back().get(QStringLiteral("isAdmin")) == Value(!wasAdmin));
        std::tie(code, out) = run({QStringLiteral("grant"), QStringLiteral("first@example.org")});
        QVERIFY2(code == 0, qPrintable(out));
        // The value is awaited, not a third snapshot: if the first command was already a grant,
        // this one may change nothing.
        QTRY_VERIFY_WITH_TIMEOUT(seen.back().get(QStringLiteral("isAdmin")) == Value(true), 10000);
    }

private:
    // Returns the error code of a refused merge and an empty string when the write goes through,
    // so a write that wrongly succeeds fails the caller's comparison.
    QString failureOfMerge(const Value &fields)
    {
        try {
            waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).set(fields, true));
        } catch (const FirebaseException &e) {
            return e.code();
        }
        return {};
    }
};

QTEST_MAIN(TestOperatorRights)
#include "tst_operator_rights.moc"
