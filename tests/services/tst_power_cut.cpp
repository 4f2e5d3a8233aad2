// A power cut, as the disk sees it: a writer of photos, vault files, preferences, the kept sign-in and
// the records that name them runs on an ext4 file system of its own (a loop device, journal committed
// only every 300 s), and is frozen at random moments. The device's backing file is copied while the
// device's write counter stays still: nothing the kernel still holds in memory reaches the copy, which
// is what a power cut leaves. The copy is mounted on a loop device of its own, opened as the next start
// opens it (its file store tidied), and checked against what the writer had acknowledged.
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"
#include "power_cut_content.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <map>
#include <unistd.h>

using namespace fb;

namespace {

// What the writer has printed as done, gathered over the whole run: for each photo, document and
// tenant the step last acknowledged, and for payments, preference and sign-in the latest step.
// Each cut is checked against it as it stood at the freeze.
struct Acks {
    std::map<int, qint64> photos, documents, tenants;
    QList<QString> removed; // the download addresses of removed temporary photos
    qint64 payments = -1, preference = -1, signIn = -1;
    int lines = 0;

    // One line is one acknowledgement: "P 3 17" sets photos[3] to 17, and a later "P 3 21"
    // replaces it. Missing words read as 0.
    void take(const QByteArray &line)
    {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.isEmpty())
            return;
        // Counted first and taken back in the default case, so that lines of an unknown kind do
        // not count as acknowledgements; a blank line ends there too.
        ++lines;
        const auto num = [&](int i) { return f.value(i).toLongLong(); };
        const char kind = f[0].isEmpty() ? ' ' : f[0][0];
        switch (kind) {
        case 'P': photos[int(num(1))] = num(2); break;
        case 'D': documents[int(num(1))] = num(2); break;
        case 'T': tenants[int(num(1))] = num(2); break;
        case 'X': removed.append(QString::fromLatin1(f.value(2))); break;
        case 'R': payments = num(1); break;
        case 'F': preference = num(1); break;
        case 'S': signIn = num(1); break;
        default: --lines; break;
        }
    }
};

// Returns the exit code, or -1 when the program did not start, ran longer than a minute or
// crashed, so callers need only compare with 0. `out` is trimmed, which drops the line break after
// a device name.
int run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Attaches an image to a free loop device and mounts it; undone on destruction.
class LoopMount {
public:
    // Can end in three states: no device, a device without a mount, or both. The caller asks
    // device() and mounted() to tell them apart.
    LoopMount(const QString &image, const QString &mountPoint, const QString &options)
        : m_mountPoint(mountPoint)
    {
        QByteArray device;
        if (run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &device) != 0)
            return;
        // Kept before the mount is tried, so the destructor detaches the device even when mounting
        // fails.
        m_device = QString::fromLatin1(device);
        QDir().mkpath(mountPoint);
        m_mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("ext4"), QStringLiteral("-o"), options,
                                                  m_device, mountPoint}) == 0;
    }
    // Unmounts first, as a mounted file system still holds its loop device.
    ~LoopMount()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_mountPoint});
        if (!m_device.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
    }
    bool mounted() const { return m_mounted; }
    QString device() const { return m_device; }

    // Writes completed, sectors written and requests in flight, as the block layer counts them.
    QList<qint64> writeCounters() const
    {
        QFile f(QStringLiteral("/sys/block/%1/stat").arg(m_device.section(QLatin1Char('/'), -1)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        if (fields.size() < 9)
            return {};
        return {fields[4].toLongLong(), fields[6].toLongLong(), fields[8].toLongLong()};
    }

private:
    QString m_mountPoint;
    QString m_device;
    bool m_mounted = false;
};

// The state letter follows the command name, which may itself hold spaces or parentheses; starting
// from the last ')' passes over it. In "42 (a) b) T 1" that gives 'T'.
char processState(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray s = f.readAll();
    const int at = s.lastIndexOf(')');
    return at >= 0 && at + 2 < s.size() ? s[at + 2] : '?';
}

bool copyFile(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(4 << 20);
        // An empty chunk before the end is a read error; without this test the loop could go on
        // for ever.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Paths come back relative to `dir`, in the form of an object's path, so that checkObject() can
// match them by prefix.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(dir.size() + 1);
    return out;
}

// A missing, unreadable or malformed file gives an empty object, which the callers then meet as a
// missing value.
QJsonObject jsonFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// What one cut lost, by kind.
struct Losses {
    QStringList lines;
    std::map<QString, int> byKind;
    void add(const QString &kind, const QString &what)
    {
        ++byKind[kind];
        lines << kind + QStringLiteral(": ") + what;
    }
};

// Whether the object at `objectPath` holds, whole, what a later step (after `n`) uploaded there.
bool replacedLater(const QString &dataDir, const QString &objectPath, char kind, qint64 n)
{
    // The metadata names the bytes in use: its `data` value is the suffix after "%~" of the file
    // under objects.
    const QJsonObject meta = jsonFile(dataDir + QStringLiteral("/storage/metadata/") + objectPath + QStringLiteral(".json"));
    QFile f(dataDir + QStringLiteral("/storage/objects/") + objectPath + QStringLiteral("%~") +
            meta.value(QStringLiteral("data")).toString());
    if (meta.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // The content starts with the kind, a dash and the step in twelve characters; the step read
    // there lets the whole content be built again and compared, so a half-written later upload is
    // no excuse.
    const qint64 step = bytes.mid(2, 12).trimmed().toLongLong();
    return bytes.startsWith(QByteArray(1, kind) + '-') && step > n && bytes == power_cut::contentOf(kind, step);
}

// Checks the file system of a cut as the next start finds it.
void checkCut(const QString &root, const Acks &acks, Losses &losses)
{
    const QString dataDir = root + QStringLiteral("/data");
    // What is on the disk before the file store tidies it.
    const QStringList bytesBefore = filesUnder(dataDir + QStringLiteral("/storage/objects"));
    fb::App app(FirebaseOptions{}, dataDir);
    app.setCurrentUserId(QStringLiteral("writer"));
    Firestore *db = Firestore::instance(&app);
    Storage *files = Storage::instanceFor(&app); // opening it runs the start's sweep

    // A record acknowledged at step `acked` or later, and the object its address names, whole.
    const auto checkObject = [&](const QString &kindName, char kind, const QString &recordPath, const QString &field,
                                 qint64 acked, const QString &objectPath) {
        const DocumentSnapshot record = waitForTask(db->doc(recordPath).get());
        // Later than acknowledged is fine: the freeze may fall between a commit and its line. With
        // 17 acknowledged, a record at 18 passes and one at 16 is lost.
        if (!record.exists() || record.get("n").get<qint64>() < acked) {
            losses.add(kindName + QStringLiteral(" record lost"), recordPath);
            return;
        }
        const qint64 n = record.get("n").get<qint64>();
        Value address = record.get(field);
        if (address.is_array())
            address = address.empty() ? Value() : address[0];
        const QString url = address.is_string() ? QString::fromStdString(address.get<std::string>()) : QString();
        const QString file = files->localFileForDownloadUrl(url);
        QFile f(file);
        // The file is opened within this condition; the branches below rely on it being open or
        // not.
        if ((file.isEmpty() || !f.open(QIODevice::ReadOnly)) && replacedLater(dataDir, objectPath, kind, n))
            return; // a later upload, cut off before its record, took the place of the one the record names
        if (file.isEmpty() || !f.isOpen()) {
            // Separates bytes that survived the cut and were then swept from bytes that were not
            // on the disk at all, by the listing made before the store was opened.
            const bool wereThere = std::any_of(bytesBefore.begin(), bytesBefore.end(), [&](const QString &b) {
                return b.startsWith(objectPath + QStringLiteral("%~"));
            });
            losses.add(kindName + (wereThere ? QStringLiteral(" named by its record, swept at start")
                                             : QStringLiteral(" named by its record, gone")),
                       objectPath);
        } else if (f.readAll() != power_cut::contentOf(kind, n)) {
            losses.add(kindName + QStringLiteral(" damaged"), objectPath);
        }
    };
    // Record path, object path and field follow from the key: photo 3 is properties/prop3, its
    // `images` and properties/prop3/0.jpg.
    for (const auto &[k, n] : acks.photos)
        checkObject(QStringLiteral("photo"), 'P', QStringLiteral("properties/prop%1").arg(k), QStringLiteral("images"), n,
                    QStringLiteral("properties/prop%1/0.jpg").arg(k));
    for (const auto &[k, n] : acks.documents)
        checkObject(QStringLiteral("vault file"), 'D', QStringLiteral("documents/doc%1").arg(k), QStringLiteral("url"), n,
                    QStringLiteral("documents/writer/doc%1/lease.pdf").arg(k));
    for (const auto &[j, n] : acks.tenants)
        checkObject(QStringLiteral("tenant photo"), 'T', QStringLiteral("tenants/tenant%1").arg(j),
                    QStringLiteral("profilePhotoUrl"), n, QStringLiteral("tenant_photos/tenant%1.jpg").arg(j));
    // A removal has held when the old address no longer leads to a file. The report shows only the
    // part between "/o/" and '?', the object's name.
    for (const QString &url : acks.removed)
        if (!files->localFileForDownloadUrl(url).isEmpty())
            losses.add(QStringLiteral("removed temporary photo back"), url.section(QStringLiteral("/o/"), 1).section(QLatin1Char('?'), 0, 0));
    // Only the last acknowledged step is looked at, but all of its payments, so a step that was
    // kept in part shows.
    if (acks.payments >= 0)
        for (int i = 0; i < power_cut::kPaymentsPerStep; ++i) {
            const DocumentSnapshot p = waitForTask(db->doc(power_cut::paymentPath(acks.payments, i)).get());
            if (!p.exists() || p.get("n").get<qint64>() < acks.payments)
                losses.add(QStringLiteral("payment record lost"), power_cut::paymentPath(acks.payments, i));
        }
    if (acks.preference >= 0) {
        const QJsonObject prefs = jsonFile(root + QStringLiteral("/prefs/preferences.json"));
        // A missing key reads as 0 and would pass for step 0, hence the separate contains().
        if (prefs.value(QStringLiteral("zelvo.counter")).toString().toLongLong() < acks.preference
            || !prefs.contains(QStringLiteral("zelvo.counter")))
            losses.add(QStringLiteral("preference lost"), QString::number(acks.preference));
    }
    if (acks.signIn >= 0) {
        const QString token = jsonFile(dataDir + QStringLiteral("/credentials/session.json")).value(QStringLiteral("token")).toString();
        // A token is "tok" and its step, "tok17" for 17. The prefix is tested because a missing
        // token would also read as step 0.
        if (!token.startsWith(QStringLiteral("tok")) || token.mid(3).toLongLong() < acks.signIn)
            losses.add(QStringLiteral("kept sign-in lost"), QString::number(acks.signIn));
    }
}

} // namespace

class TestPowerCut : public QObject {
    Q_OBJECT
private slots:
    // Each round lets the writer run, freezes it, reads its last lines, copies the image, lets it
    // go on and checks the copy. Losses are collected over all rounds and judged at the end, so
    // one failure shows the full tally.
    void noAcknowledgedFileOrRecordIsLostAtAPowerCut()
    {
        if (::geteuid() != 0)
            QSKIP("loop devices and mounts need root");
        if (!QFile::exists(QStringLiteral("/dev/loop-control")))
            QSKIP("this machine has no loop devices");
        // Unset, zero, negative and unreadable values all give 30 cuts.
        const int cuts = qEnvironmentVariableIntValue("ZELVO_POWER_CUTS") > 0 ? qEnvironmentVariableIntValue("ZELVO_POWER_CUTS") : 30;
        // Tests for the variable being set and not for its value, so that 0 can be used as a seed.
        const quint32 seed = qEnvironmentVariableIsSet("ZELVO_POWER_CUT_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZELVO_POWER_CUT_SEED"))
                                 : QRandomGenerator::system()->generate();
        qInfo("seed %u (ZELVO_POWER_CUT_SEED repeats the moments)", seed);
        QRandomGenerator rng(seed);

        // In memory where there is room for the image and a copy: they are made and read quickly, and
        // no other disk's speed counts.
        constexpr qint64 kImageBytes = 32 << 20;
        const QStorageInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isValid() && shm.bytesAvailable() > 4 * kImageBytes ? shm.rootPath() : QDir::tempPath();
        QTemporaryDir work(base + QStringLiteral("/zelvo-power-cut-XXXXXX"));
        QVERIFY(work.isValid());
        const QString image = work.filePath(QStringLiteral("disk.img"));
        {
            QFile f(image);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(kImageBytes));
        }
        // Inode tables and journal made now: no background initialisation writes to the device later.
        QCOMPARE(run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
                                                   QStringLiteral("lazy_itable_init=0,lazy_journal_init=0"), image}),
                 0);
        // Declared after `work` and before `writer`: on the way out the writer ends first, then
        // the disk is unmounted, and the directory goes last.
        LoopMount disk(image, work.filePath(QStringLiteral("live")), QStringLiteral("commit=300"));
        if (disk.device().isEmpty())
            QSKIP("no free loop device");
        QVERIFY2(disk.mounted(), "the loop device could not be mounted");
        const QString live = work.filePath(QStringLiteral("live"));
        QVERIFY(QDir().mkpath(live + QStringLiteral("/data")) && QDir().mkpath(live + QStringLiteral("/prefs")));
        // Outside the mounted image, so what the writer keeps here is not part of a cut.
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("scratch"))));

        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(ZELVO_BINARY_DIR "/tests/child_power_cut_writer"),
                     {live + QStringLiteral("/data"), live + QStringLiteral("/prefs"), work.filePath(QStringLiteral("scratch"))});
        QVERIFY2(writer.waitForStarted(5000), qPrintable(writer.errorString()));
        // Runs on each way out from here, failed checks included. SIGCONT comes first for a
        // failure that strikes while the writer is frozen.
        const auto stopWriter = qScopeGuard([&] {
            ::kill(pid_t(writer.processId()), SIGCONT);
            writer.kill();
            writer.waitForFinished(5000);
        });
        Acks acks;
        // Takes whole lines only; a line cut in two by the pipe waits in the buffer for its rest.
        const auto readAcks = [&] {
            while (writer.canReadLine())
                acks.take(writer.readLine());
        };
        QElapsedTimer started;
        started.start();
        while (acks.lines < 20) {
            QVERIFY2(writer.state() == QProcess::Running, "the writer ended");
            QVERIFY2(started.elapsed() < 30000, "the writer acknowledged nothing");
            writer.waitForReadyRead(100);
            readAcks();
        }

        std::map<QString, int> lostByKind;
        int cutsThatLost = 0;
        QStringList report;
        for (int cut = 0; cut < cuts; ++cut) {
            // Runs for a random while, its acknowledgements read as they come.
            QElapsedTimer running;
            running.start();
            // From 40 to 339 ms, as bounded(300) gives 0 to 299.
            const qint64 runFor = 40 + rng.bounded(300);
            while (running.elapsed() < runFor) {
                // Time may run out between the loop's test and this line. At least 1 keeps the
                // value positive, as waitForReadyRead() takes -1 for no time limit.
                writer.waitForReadyRead(int(std::max<qint64>(1, runFor - running.elapsed())));
                readAcks();
            }
            QVERIFY2(writer.state() == QProcess::Running, "the writer ended");
            ::kill(pid_t(writer.processId()), SIGSTOP);
            QElapsedTimer stopping;
            stopping.start();
            // SIGSTOP may take effect a little after kill() returns; the state is polled until the
            // kernel reports 'T', so nothing is copied while the writer still runs.
            while (processState(writer.processId()) != 'T' && stopping.elapsed() < 5000)
                QThread::usleep(200);
            QCOMPARE(processState(writer.processId()), 'T');
            // Everything printed before the freeze.
            while (writer.waitForReadyRead(20))
                readAcks();
            // The loop above reads only when new bytes arrive; this takes the lines that were
            // already buffered.
            readAcks();

            const QString copy = work.filePath(QStringLiteral("cut.img"));
            bool still = false;
            // Freezing the writer does not stop the kernel from writing out its data, so a copy
            // may have to be made again.
            for (int attempt = 0; attempt < 50 && !still; ++attempt) {
                const QList<qint64> before = disk.writeCounters();
                QVERIFY(before.size() == 3);
                // A request in flight could finish during the copy, so this attempt waits 2 ms
                // instead.
                if (before[2] != 0) {
                    QThread::msleep(2);
                    continue;
                }
                QVERIFY(copyFile(image, copy));
                // Equal counters mean that no write was completed during the copy and none was
                // under way at either end. Counts of {120, 4096, 0} before and {121, 4104, 0}
                // after would throw the copy away and start over.
                still = disk.writeCounters() == before;
            }
            QVERIFY2(still, "the device kept writing while the copy was made");
            ::kill(pid_t(writer.processId()), SIGCONT);

            Losses losses;
            {
                // The block unmounts and detaches the copy before it is removed and its name used
                // again. Mounting replays the journal, as a start after a power cut would.
                LoopMount after(copy, work.filePath(QStringLiteral("cut")), QStringLiteral("commit=300"));
                QVERIFY2(after.mounted(), "the copy could not be mounted");
                checkCut(work.filePath(QStringLiteral("cut")), acks, losses);
            }
            QFile::remove(copy);
            if (!losses.lines.isEmpty()) {
                ++cutsThatLost;
                for (const auto &[kind, count] : losses.byKind)
                    lostByKind[kind] += count;
                report << QStringLiteral("cut %1 (after %2 acknowledgements): %3")
                              .arg(cut)
                              .arg(acks.lines)
                              .arg(losses.lines.join(QStringLiteral("; ")));
                qInfo("%s", qPrintable(report.back()));
            }
        }
        qInfo("the writer's file system: %lld of %lld KiB used", (QStorageInfo(live).bytesTotal() - QStorageInfo(live).bytesAvailable()) >> 10,
              QStorageInfo(live).bytesTotal() >> 10);
        QStringList tally;
        for (const auto &[kind, count] : lostByKind)
            tally << QStringLiteral("%1 × %2").arg(count).arg(kind);
        qInfo("%d cuts over %d acknowledgements; %d lost something%s", cuts, acks.lines, cutsThatLost,
              qPrintable(tally.isEmpty() ? QString() : QStringLiteral(": ") + tally.join(QStringLiteral(", "))));
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cuts lost what was acknowledged: %3")
                                                  .arg(cutsThatLost).arg(cuts).arg(tally.join(QStringLiteral(", ")))));
    }
};

// No window is needed, so the test also runs without a display.
QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_power_cut.moc"
