/*
 * Checks the app version, host name, system name and version, and device id that DeviceInfoSource
 * reports, and that its push token request fails. Where the input matters, paths() points the
 * source at files in a temporary folder; the first and last tests use the machine's own defaults.
 * Ids are compared between separately built sources, so an id that holds has to come from the
 * files and not from one object's memory.
 */
#include "platform/async/wait.h"
#include "platform/desktop/device_info_source.h"
#include "platform/exception.h"
#include "support/temp_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Lowercase version 4 form: the third group starts with 4 and the fourth with 8, 9, a or b.
const QRegularExpression kUuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
const QString kMachineId = QStringLiteral("5f3a9c0e1b2d4e6f8a7b9c0d1e2f3a4b");
} // namespace

class TestDeviceInfoSource : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // m_dir lasts for the whole run, so files from one test are still there in the next; tests
    // that need a clean place use names of their own.
    QString write(const QString &name, const QByteArray &bytes) { return writeTempFile(m_dir, name, bytes); }
    DeviceInfoSource::Paths paths(QStringList machineIdFiles, QStringList osReleaseFiles = {}, QString dataFolder = {})
    {
        DeviceInfoSource::Paths p;
        p.machineIdFiles = machineIdFiles;
        p.osReleaseFiles = osReleaseFiles;
        // Sources built without a data folder share "data", so a test about generated ids has to
        // pass its own.
        p.dataFolder = dataFolder.isEmpty() ? m_dir.filePath(QStringLiteral("data")) : dataFolder;
        return p;
    }

private slots:
    void thisMachineAnswers()
    {
        DeviceInfoSource source;
        // Not anchored at the end: three numbers must come first, and a suffix may follow.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+")).match(DeviceInfoSource::appVersion()).hasMatch());
        QVERIFY(!source.computerName().isEmpty());
        QCOMPARE(source.computerName(), QSysInfo::machineHostName());
        QCOMPARE(source.osName(), QStringLiteral("Linux"));
        QVERIFY(!source.osVersion().isEmpty());
        const QString id = source.deviceId();
        QVERIFY2(kUuid.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(DeviceInfoSource().deviceId(), id);
    }

    void theMachineIdItselfIsNeverGiven()
    {
        const QString file = write(QStringLiteral("machine-id"), kMachineId.toLatin1() + "\n");
        const QString other = write(QStringLiteral("other-machine-id"), "00112233445566778899aabbccddeeff\n");
        const QString id = DeviceInfoSource(paths({file})).deviceId();
        QVERIFY2(kUuid.match(id).hasMatch(), qPrintable(id));
        // The dashes are removed first, as one could otherwise split the eight characters and hide
        // them from the search.
        QVERIFY(!QString(id).remove(u'-').contains(kMachineId.left(8)));
        QCOMPARE(DeviceInfoSource(paths({file})).deviceId(), id);
        QVERIFY(DeviceInfoSource(paths({other})).deviceId() != id);
        // The first file that holds an id wins.
        QCOMPARE(DeviceInfoSource(paths({m_dir.filePath(QStringLiteral("absent")), write(QStringLiteral("empty"), ""), file})).deviceId(), id);
    }

    void withoutAMachineIdAGeneratedIdIsKept()
    {
        const QString data = m_dir.filePath(QStringLiteral("kept"));
        const QString id = DeviceInfoSource(paths({}, {}, data)).deviceId();
        QVERIFY2(kUuid.match(id).hasMatch(), qPrintable(id));
        // With no machine id to derive from, the same id can only come back through the data
        // folder. A different folder gives a different id, so losing the folder means a new
        // identity.
        QCOMPARE(DeviceInfoSource(paths({}, {}, data)).deviceId(), id);
        QVERIFY(DeviceInfoSource(paths({}, {}, m_dir.filePath(QStringLiteral("elsewhere")))).deviceId() != id);
    }

    void osVersionIsTheDistributionsPrettyName_data()
    {
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("version");
        QTest::newRow("double quotes") << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n")
                                       << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'\n")
                                       << "Fedora Linux 39 (Workstation Edition)";
        QTest::newRow("unquoted") << QByteArray("ID=arch\nPRETTY_NAME=Arch\n") << "Arch";
        // In the file the inner quotes are written with a backslash, which must be gone from the
        // result.
        QTest::newRow("escaped quote") << QByteArray("PRETTY_NAME=\"Distro \\\"Edge\\\" 1.0\"\n") << "Distro \"Edge\" 1.0";
        // The commented-out line must not count, and the spaces around the real one are dropped,
        // leaving "Yes 1".
        QTest::newRow("comment and blank lines") << QByteArray("# PRETTY_NAME=\"no\"\n\n  PRETTY_NAME=\"Yes 1\"  \n") << "Yes 1";
        // Without PRETTY_NAME the version falls back to Qt's own product name, not to NAME.
        QTest::newRow("no pretty name") << QByteArray("NAME=Mystery\n") << QSysInfo::prettyProductName();
    }
    void osVersionIsTheDistributionsPrettyName()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, version);
        const QString file = write(QStringLiteral("os-release"), osRelease);
        // The missing file comes first, so every row also checks that the next path is tried.
        QCOMPARE(DeviceInfoSource(paths({}, {m_dir.filePath(QStringLiteral("missing")), file})).osVersion(), version);
    }

    void thePushTokenRequestFails()
    {
        DeviceInfoSource source;
        // The failure has to come out as an Exception where the task is waited for, not as an
        // empty token.
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(source.getPushToken()));
    }
};

QTEST_MAIN(TestDeviceInfoSource)
#include "tst_device_info_source.moc"
