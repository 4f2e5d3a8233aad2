// The real program's start and end, on the offscreen platform. Its start clears the exports that
// earlier runs left in the temporary folder, never one that another running program holds. Asked
// to end by a signal (SIGTERM at a log-out or shutdown, SIGINT from a terminal), it ends as a close
// of its window does: exit code 0, its stores closed cleanly (no write-ahead log left beside them),
// and an account deletion it was finishing at start finished, with nothing of the account left in
// the store's files nor among the exports of the temporary folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

const QString kProgram = QStringLiteral(ZELVO_PROGRAM);
const QString kSeeder = QStringLiteral(ZELVO_CHILD_PENDING_DELETION);
const QString kExportHolder = QStringLiteral(ZELVO_CHILD_EXPORT_HOLDER);
const QString kMark = QStringLiteral("Zorglub Marchetti");
const QString kEmail = QStringLiteral("zorglub@exemple.fr");

} // namespace

class TestProgramStartAndEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_program;

    QString home() const { return m_home->path(); }
    QString storeDir() const { return home() + QStringLiteral("/data/com.zelvo512/zelvo512/store"); }
    QString logFile() const { return home() + QStringLiteral("/program.log"); }

    // A desktop of its own: folders in the test's home, no credential store, no display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home());
        env.insert(QStringLiteral("TMPDIR"), home() + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home() + QStringLiteral("/no-bus"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QString logged() const
    {
        QFile log(logFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // The files of the store folder that hold `text`, byte for byte.
    QStringList filesHolding(const QString &text) const
    {
        QStringList found;
        const QByteArray bytes = text.toUtf8();
        for (QDirIterator it(storeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
                found << file.fileName();
        }
        return found;
    }

    // The write-ahead logs that still hold something: a clean close folds them into their store.
    QStringList unfoldedLogs() const
    {
        QStringList logs;
        for (const QString &name : {QStringLiteral("firestore.sqlite-wal"), QStringLiteral("accounts.db-wal")}) {
            const QFileInfo wal(storeDir() + QLatin1Char('/') + name);
            if (wal.exists() && wal.size() > 0)
                logs << name + QStringLiteral(": ") + QString::number(wal.size()) + QStringLiteral(" bytes");
        }
        return logs;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(home() + QStringLiteral("/tmp")));
    }
    void cleanup()
    {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
        m_program.reset();
        m_home.reset();
    }

    void theStartClearsOnlyWhatEarlierRunsLeft()
    {
        // Another program holding an export: another user's session of the program on another
        // data folder, say, sharing the temporary folder.
        QProcess holder;
        holder.setProcessEnvironment(environment());
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(kExportHolder, {QStringLiteral("someone")});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine(), 30000);
        const QString held = QString::fromLocal8Bit(holder.readLine()).trimmed();
        QVERIFY(QFileInfo::exists(held + QStringLiteral("/zelvo512_export_1.pdf")));
        const QString left = home() + QStringLiteral("/tmp/zelvo512/zelvo512_exportAbC123");
        QVERIFY(QDir().mkpath(left));
        const QString cached = home() + QStringLiteral("/tmp/zelvo512/images");
        QVERIFY(QDir().mkpath(cached));

        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(environment());
        m_program->setStandardOutputFile(QProcess::nullDevice());
        m_program->setStandardErrorFile(logFile());
        m_program->start(kProgram);
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Auth state changed - User logged out")) ||
                                     m_program->state() == QProcess::NotRunning,
                                 120000);
        QVERIFY2(m_program->state() == QProcess::Running, qPrintable(logged().right(2000)));
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(held + QStringLiteral("/zelvo512_export_1.pdf")));
        QVERIFY(QFileInfo(cached).isDir());
        QCOMPARE(::kill(pid_t(m_program->processId()), SIGTERM), 0);
        QVERIFY(m_program->waitForFinished(60000));
        QCOMPARE(m_program->exitCode(), 0);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    void aSignalClosesTheProgramAsItsWindowDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("deleting");
        QTest::newRow("SIGTERM, running") << int(SIGTERM) << false;
        QTest::newRow("SIGINT, running") << int(SIGINT) << false;
        QTest::newRow("SIGTERM, finishing a deletion at start") << int(SIGTERM) << true;
        QTest::newRow("SIGINT, finishing a deletion at start") << int(SIGINT) << true;
    }
    void aSignalClosesTheProgramAsItsWindowDoes()
    {
        QFETCH(int, signal);
        QFETCH(bool, deleting);
        QString uid;
        QString leftExport;
        if (deleting) {
            QProcess seeder;
            seeder.setProcessEnvironment(environment());
            seeder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            seeder.start(kSeeder, {storeDir(), kEmail, kMark, QStringLiteral("40")});
            QVERIFY(seeder.waitForFinished(120000));
            QCOMPARE(seeder.exitCode(), 0);
            uid = QString::fromUtf8(seeder.readAllStandardOutput()).trimmed();
            QVERIFY(!uid.isEmpty());
            QVERIFY(QFileInfo::exists(storeDir() + QStringLiteral("/pending_deletions/") + uid));
            QVERIFY(!filesHolding(kMark).isEmpty());
            // A report the stopped run had exported.
            leftExport = home() + QStringLiteral("/tmp/zelvo512/zelvo512_exportAbC123");
            QVERIFY(QDir().mkpath(leftExport));
            QFile report(leftExport + QStringLiteral("/zelvo512_export_1.pdf"));
            QVERIFY(report.open(QIODevice::WriteOnly) && report.write(kMark.toUtf8()) > 0);
        }

        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(environment());
        m_program->setStandardOutputFile(QProcess::nullDevice());
        m_program->setStandardErrorFile(logFile());
        m_program->start(kProgram);
        QVERIFY(m_program->waitForStarted());
        // Running: at work on the deletion, or past the start with its store open.
        const QString running = deleting ? QStringLiteral("finishing the interrupted deletion of ") + uid
                                         : QStringLiteral("Auth state changed - User logged out");
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(running) || m_program->state() == QProcess::NotRunning, 120000);
        QVERIFY2(m_program->state() == QProcess::Running, qPrintable(logged().right(2000)));
        if (!deleting)
            QTest::qWait(300); // past the first screen's own reads
        QCOMPARE(::kill(pid_t(m_program->processId()), signal), 0);

        QVERIFY(m_program->waitForFinished(60000));
        QVERIFY2(m_program->exitStatus() == QProcess::NormalExit, qPrintable(logged().right(2000)));
        QCOMPARE(m_program->exitCode(), 0);
        QCOMPARE(unfoldedLogs(), QStringList());
        if (deleting) {
            QVERIFY(!QFileInfo::exists(storeDir() + QStringLiteral("/pending_deletions/") + uid));
            QCOMPARE(filesHolding(kMark), QStringList());
            QCOMPARE(filesHolding(kEmail), QStringList());
            QVERIFY(!QFileInfo::exists(leftExport));
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramStartAndEnd)
#include "tst_program_start_and_end.moc"
