// Replacing what a landlord keeps beside the records on a disk that is full: no room at all, room for
// part of the new bytes, room for the bytes but not for the metadata that goes with them. Each is
// refused with the system's reason, nothing says it worked, and the old content is still there, whole
// and readable.
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/firebase/storage.h"
#include "platform/log.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "support/scratch_mount.h"
#include "support/test_keychains.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace fb;

namespace {

// The words Linux gives for ENOSPC. The tests look for them inside longer messages, both in the
// error thrown and in the log, so a refusal that hides the system's reason fails.
const QString kNoRoom = QStringLiteral("No space left on device");
// The unit in which the tests hand out free space; leaveFree and pagesFor round to it, and the
// byte counts used below are chosen to fall between its multiples.
constexpr qint64 kPage = 4096;

// Goes through the data tables as an int, so the enum needs no registration with Qt's meta-type
// system.
enum class Room { None, PartOfTheBytes, BytesButNotMetadata };

QByteArray bytesOf(char c, int size) { return QByteArray(size, c); }

// Gives the path of the written file, or an empty string when opening or writing failed. The file
// is closed when f goes out of scope, so buffered bytes are on disk before a caller hands the path
// on.
QString localFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

// Fills the disk, then frees `bytes` (whole pages) of it.
bool leaveFree(ScratchMount &disk, qint64 bytes)
{
    // Relies on fill() leaving its padding in the file named filler, which is then cut back to
    // make room. With a filler of 40960 bytes and 4096 asked for, it shrinks to 36864. The free
    // space is measured at the end, so a disk that gives back more or less than asked makes the
    // result false.
    if (!disk.fill())
        return false;
    QFile filler(disk.filePath(QStringLiteral("filler")));
    const qint64 full = filler.size() / kPage * kPage;
    if (!filler.resize(full - bytes))
        return false;
    return QStorageInfo(disk.path()).bytesAvailable() == bytes;
}

// Rounds up to whole pages: 9000 gives (9000 + 4095) / 4096 = 3 pages, so 12288. An exact multiple
// stays as it is, and 0 stays 0.
qint64 pagesFor(qint64 bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// An unreadable file and an empty one both give an empty array, so a comparison proves something
// only when the expected bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test mounts a disk of its own, stores an old value while there is room, fills the disk with
// leaveFree and then tries to replace that value. The old value has to be stored first, because
// the checks compare against it afterwards.
class TestFullDiskWrites : public QObject {
    Q_OBJECT
private slots:
    void replacingAStoredFileOnAFullDiskIsRefusedAndKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("room");
        for (const char *kind : {"tenant photo", "vault file"}) {
            QTest::addRow("%s, no room", kind) << QString::fromLatin1(kind) << int(Room::None);
            QTest::addRow("%s, room for part of the bytes", kind) << QString::fromLatin1(kind) << int(Room::PartOfTheBytes);
            QTest::addRow("%s, room for the bytes but not the metadata", kind)
                << QString::fromLatin1(kind) << int(Room::BytesButNotMetadata);
        }
    }
    void replacingAStoredFileOnAFullDiskIsRefusedAndKeepsTheOldOne()
    {
        QFETCH(QString, kind);
        QFETCH(int, room);
        ScratchMount disk;
        if (!disk.mounted())
            QSKIP("no right to mount a file system of the test's own");
        // The files to upload lie outside the scratch disk, so the new one can still be written
        // and read however full that disk is.
        QTemporaryDir sources;
        // Declared after the disk, so the app is destroyed before the mount its data folder lies
        // on.
        App app(FirebaseOptions{}, disk.filePath(QStringLiteral("data")));
        wirePlatform(&app);
        app.setCurrentUserId(QStringLiteral("u1"));
        Storage *files = Storage::instanceFor(&app);
        StorageService storage(files);
        const bool photo = kind == QLatin1String("tenant photo");
        // The ids are the same at each call, so a second upload lands on the same object path and
        // is a replacement, not a second object.
        const auto upload = [&](const QString &file) {
            return photo ? storage.uploadTenantProfilePhoto(file, QStringLiteral("t1"))
                         : storage.uploadDocument(file, QStringLiteral("u1"), QStringLiteral("d1"), QStringLiteral("lease.pdf"));
        };
        // The record store is open before the disk fills (the access policy reads it).
        (void)waitForTask(Firestore::instance(&app)->doc(QStringLiteral("tenants/t1")).get());

        // The old bytes need two pages and the new ones three. One free page therefore holds only
        // part of the replacement, and three hold all 9000 bytes with no page over for the
        // metadata.
        const QByteArray oldBytes = bytesOf('o', 5000);
        const QString oldUrl = waitForTask(upload(localFile(sources, QStringLiteral("old.jpg"), oldBytes)));
        const QByteArray newBytes = bytesOf('n', 9000);
        const QString newFile = localFile(sources, QStringLiteral("new.jpg"), newBytes);
        const qint64 free = room == int(Room::None)             ? 0
                            : room == int(Room::PartOfTheBytes) ? kPage
                                                                : pagesFor(newBytes.size());
        QVERIFY(leaveFree(disk, free));

        // Capturing starts after the first upload and the filling, so the lines found belong to
        // the refused upload.
        LogCapture log;
        QString failure;
        try {
            const QString url = waitForTask(upload(newFile));
            QFAIL(qPrintable(QStringLiteral("the replacement said it worked: ") + url));
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        const QString prefix = photo ? QStringLiteral("Error uploading tenant profile photo: ")
                                     : QStringLiteral("Error uploading document: ");
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: ") + prefix) && failure.contains(kNoRoom), qPrintable(failure));
        QVERIFY2(log.anyContains(kNoRoom), qPrintable(log.lines().join(QLatin1Char('\n'))));
        // Nothing of the refused copy is left to fill the disk.
        QCOMPARE(QStorageInfo(disk.path()).bytesAvailable(), free);
        // The old address still gives the old bytes, whole.
        const QString kept = files->localFileForDownloadUrl(oldUrl);
        QVERIFY2(!kept.isEmpty(), "the old object is gone");
        QCOMPARE(readAll(kept), oldBytes);
        const QString objectPath = photo ? QStringLiteral("tenant_photos/t1.jpg") : QStringLiteral("documents/u1/d1/lease.pdf");
        // The metadata has to match the bytes kept: a size of 9000 here would mean that it was
        // replaced although the object was not.
        const fb::FullMetadata meta = waitForTask(files->ref(objectPath).getMetadata());
        QCOMPARE(meta.size, qint64(oldBytes.size()));

        // Once there is room again, the replacement goes through and the old address stops working.
        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        const QString newUrl = waitForTask(upload(newFile));
        QCOMPARE(readAll(files->localFileForDownloadUrl(newUrl)), newBytes);
        QVERIFY(files->localFileForDownloadUrl(oldUrl).isEmpty());
    }

    void replacingThePreferencesOnAFullDiskIsRefusedAndKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room") << int(Room::None);
        QTest::newRow("room for part of the bytes") << int(Room::PartOfTheBytes);
    }
    void replacingThePreferencesOnAFullDiskIsRefusedAndKeepsTheOldFile()
    {
        QFETCH(int, room);
        ScratchMount disk;
        if (!disk.mounted())
            QSKIP("no right to mount a file system of the test's own");
        PreferencesStore::setFolder(disk.filePath(QStringLiteral("prefs")));
        // The folder is static state shared by the whole program. The guard is declared after the
        // disk, so it points the store elsewhere before the mount goes away.
        const auto reset = qScopeGuard([] { PreferencesStore::setFolder(QDir::temp().filePath(QStringLiteral("unused-prefs"))); });
        auto prefs = waitForTask(PreferencesStore::getInstance());
        waitForTask(prefs->setString(QStringLiteral("languageCode"), QStringLiteral("tr")));
        waitForTask(prefs->setString(QStringLiteral("currency"), QStringLiteral("TRY")));
        const QByteArray before = readAll(prefs->filePath());
        // Without this, an unreadable file would compare equal to itself later on and the test
        // would prove nothing.
        QVERIFY(!before.isEmpty());
        QVERIFY(leaveFree(disk, room == int(Room::None) ? 0 : kPage));

        LogCapture log;
        QString failure;
        try {
            // Two pages of text, where at most one fits.
            waitForTask(prefs->setString(QStringLiteral("notes"), QString(6000, QLatin1Char('x'))));
            QFAIL("the preferences were said to be written");
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        QVERIFY2(failure.contains(QStringLiteral("Cannot write the preferences file")) && failure.contains(kNoRoom),
                 qPrintable(failure));
        QVERIFY2(log.anyContains(kNoRoom), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QCOMPARE(readAll(prefs->filePath()), before);
        // Nothing of the refused write is left beside it.
        QCOMPARE(QDir(disk.filePath(QStringLiteral("prefs"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("preferences.json")});
        // The next start reads the old settings.
        PreferencesStore::setFolder(disk.filePath(QStringLiteral("prefs")));
        prefs = waitForTask(PreferencesStore::getInstance());
        QCOMPARE(prefs->getString(QStringLiteral("languageCode")), std::optional<QString>(QStringLiteral("tr")));
        QCOMPARE(prefs->getString(QStringLiteral("currency")), std::optional<QString>(QStringLiteral("TRY")));
        QVERIFY(!prefs->containsKey(QStringLiteral("notes")));
    }

    void keepingASignInOnAFullDiskIsRefusedAndKeepsTheOldOne_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room") << int(Room::None);
        QTest::newRow("room for part of the bytes") << int(Room::PartOfTheBytes);
    }
    void keepingASignInOnAFullDiskIsRefusedAndKeepsTheOldOne()
    {
        QFETCH(int, room);
        ScratchMount disk;
        if (!disk.mounted())
            QSKIP("no right to mount a file system of the test's own");
        const local::SessionVault vault(disk.filePath(QStringLiteral("data")), std::make_shared<RefusingKeychain>(), 200);
        QVERIFY(vault.saveNow("old-token"));
        const QByteArray before = readAll(vault.stateFilePath());
        QVERIFY(leaveFree(disk, room == int(Room::None) ? 0 : kPage));

        LogCapture log;
        // The two ways of saving report a refusal differently: saveNow returns false, while save
        // finishes without an exception and leaves only the log line. One line from each makes the
        // two counted below.
        QVERIFY2(!vault.saveNow(QByteArray(6000, 'n')), "the sign-in was said to be kept");
        waitForTask(vault.save(QByteArray(6000, 'm')));
        QCOMPARE(log.linesStartingWith(QStringLiteral("❌ The sign-in could not be kept for the next start")).size(), 2);
        QVERIFY2(log.anyContains(kNoRoom), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QCOMPARE(readAll(vault.stateFilePath()), before);
        // The state file has to be alone in its folder, hidden files included, so a half-written
        // copy left beside it fails the test.
        QCOMPARE(QFileInfo(vault.stateFilePath()).dir().entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(vault.stateFilePath()).fileName()});
        QCOMPARE(vault.load(), std::optional<QByteArray>("old-token"));
    }
};

QTEST_GUILESS_MAIN(TestFullDiskWrites)
#include "tst_full_disk_writes.moc"
