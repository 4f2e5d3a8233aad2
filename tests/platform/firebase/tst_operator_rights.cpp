#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/local/local_accounts.h"
#include "platform/firebase/firestore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace fb;

// The operator's command, zelvo512-admin, on a data folder of its own.
class TestOperatorRights : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_uid;

    // Runs the command on the folder: its exit code and what it wrote.
    std::pair<int, QString> run(const QStringList &args)
    {
        fb::App::resetDefaultApp(); // the command writes the files: nothing is held open meanwhile
        QProcess p;
        p.start(QStringLiteral(ZELVO_BINARY_DIR "/zelvo512-admin"), QStringList{QStringLiteral("--data"), m_dir.path()} + args);
        if (!p.waitForFinished(30000))
            return {-1, QStringLiteral("timed out")};
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        fb::App::initializeApp(fb::FirebaseOptions{}, m_dir.path())->setCurrentUserId(m_uid);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out};
    }
    Value rights()
    {
        const DocumentSnapshot snap = waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).get());
        return Value{{"isAdmin", snap.get(QStringLiteral("isAdmin"))}, {"isSuperAdmin", snap.get(QStringLiteral("isSuperAdmin"))}};
    }

private slots:
    void initTestCase()
    {
        {
            const auto accounts = local::LocalAccounts::open(QDir(m_dir.path()).absoluteFilePath(local::LocalAccounts::fileName()));
            m_uid = waitForTask(accounts->createAccount(QStringLiteral("first@example.org"), QStringLiteral("secret12"))).uid;
        }
        fb::App::initializeApp(fb::FirebaseOptions{}, m_dir.path())->setCurrentUserId(m_uid);
        waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).set(Value{{"fullName", "First"}}));
    }
    void cleanupTestCase() { fb::App::resetDefaultApp(); }

    // No client makes a super administrator; the command does, and takes the rights back.
    void grantsAndRevokesThroughTheStore()
    {
        QCOMPARE(failureOfMerge(Value{{"isSuperAdmin", true}}), QStringLiteral("permission-denied"));
        auto [code, out] = run({QStringLiteral("grant"), QStringLiteral("First@Example.org"), QStringLiteral("--super")});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(rights() == (Value{{"isAdmin", true}, {"isSuperAdmin", true}}), qPrintable(QString::fromStdString(rights().dump())));
        // The profile written before stays: the rights are merged in.
        QVERIFY(waitForTask(Firestore::instance()->doc(QStringLiteral("users/") + m_uid).get()).get(QStringLiteral("fullName"))
                == Value("First"));
        std::tie(code, out) = run({QStringLiteral("grant"), QStringLiteral("first@example.org")});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(rights() == (Value{{"isAdmin", true}, {"isSuperAdmin", false}}));
        std::tie(code, out) = run({QStringLiteral("revoke"), QStringLiteral("first@example.org")});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(rights() == (Value{{"isAdmin", false}, {"isSuperAdmin", false}}));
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
        const Value before = rights();
        const auto [exit, out] = run(args);
        QCOMPARE(exit, code);
        QVERIFY(rights() == before);
        if (code == 1)
            QVERIFY2(out.contains(QLatin1String("user-not-found")), qPrintable(out));
    }

private:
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
