// The data folder and everything in it (records, accounts, stored objects, mails, their journals)
// are the user's alone, whatever the process's file-creation mask; so are those an earlier version
// left open, from the next start on.
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Only the bits of group and others count. A file with mode 0644 is reported for its two read
// bits, one with 0600 is not.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Every entry of `root` (itself included) that another user could open.
QStringList openToOthers(const QString &root)
{
    // The iterator below yields only what lies under the root, so the root is tested by itself.
    QStringList open;
    if (QFileInfo(root).permissions() & kOthers)
        open << root;
    // Hidden and system entries are asked for as well, since a plain listing would pass over dot
    // files.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.permissions() & kOthers)
            open << info.filePath() + QStringLiteral(" (%1)").arg(int(info.permissions()), 0, 16);
    }
    return open;
}

} // namespace

class TestPrivateDataFolder : public QObject {
    Q_OBJECT
private slots:
    void everythingInTheDataFolderIsTheUsersAlone()
    {
        QTemporaryDir outer;
        // The folder does not exist yet, so the app has to create it. A QTemporaryDir is already
        // private and would prove nothing.
        const QString dataDir = outer.filePath(QStringLiteral("store"));
        // Under this mask a file created in the ordinary way gets 0644, which openToOthers()
        // reports. The old mask is put back after the block.
        const mode_t previous = ::umask(022);
        {
            fb::App app(fb::FirebaseOptions{}, dataDir);
            fb::Auth *auth = fb::Auth::instanceFor(&app);
            const fb::UserCredential made =
                waitForTask(auth->createUserWithEmailAndPassword(QStringLiteral("ana@mail.fr"), QStringLiteral("secret-123")));
            waitForTask(auth->sendEmailVerification());
            app.setCurrentUserId(made.user->uid);
            fb::Firestore *db = fb::Firestore::instance(&app);
            waitForTask(db->collection(QStringLiteral("users")).doc(made.user->uid).set(Value{{"email", "ana@mail.fr"}}));
            waitForTask(fb::Storage::instanceFor(&app)
                            ->ref(QStringLiteral("profile_photos/") + made.user->uid + QStringLiteral(".jpg"))
                            .putData("jpeg"));
            // This and the next check make sure that a store and one mail exist, so an empty
            // result can't come from an empty folder.
            QVERIFY(QFileInfo::exists(dataDir + QLatin1Char('/') + fb::Firestore::databaseFileName()));
            QVERIFY(QDir(dataDir + QStringLiteral("/outbox")).entryList(QDir::Files).size() == 1);
            // The walk happens while the app is open, so files that exist only during use are
            // covered too.
            const QStringList open = openToOthers(dataDir);
            QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        }
        ::umask(previous);

        // What an earlier version left readable is closed at the next start.
        QFile left(dataDir + QStringLiteral("/left-open.txt"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        // The bits are set explicitly, so this part does not depend on the process's mask.
        QVERIFY(left.setPermissions(left.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        QVERIFY(QFile::setPermissions(dataDir, QFileInfo(dataDir).permissions() | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther));
        // Constructing the app must be enough to close the folder and the file; nothing else is
        // called before the check.
        fb::App again(fb::FirebaseOptions{}, dataDir);
        const QStringList open = openToOthers(dataDir);
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestPrivateDataFolder)
#include "tst_private_data_folder.moc"
