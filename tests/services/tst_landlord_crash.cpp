// A landlord's program killed (SIGKILL) while it saves photos, properties, tenants, leases and
// payments, or while it deletes the account: at the next start the file store holds no object
// without its metadata nor metadata without its object, the records agree (no occupied property
// without its active lease, counters that match), and the deletion, run or finished then, leaves
// nothing of the landlord. ZELVO_CRASH_TRIALS (default 1) repeats every row that many times.
#include "platform/async/wait.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_file_store.h"
#include "platform/firebase/storage.h"
#include "services/firestore_service.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "services/user_data_eraser.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kLandlord = QStringLiteral("landlord");

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

int repeats() { return qMax(1, qEnvironmentVariableIntValue("ZELVO_CRASH_TRIALS")); }

} // namespace

class TestLandlordCrash : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_eraseMs = -1; // how long an uninterrupted deletion of the rows' data took

    QString dataDir() const { return m_dir->filePath(QStringLiteral("data")); }
    QString photo() const { return m_dir->filePath(QStringLiteral("photo.png")); }

    void startChild(QProcess &child, const QStringList &arguments)
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(ZELVO_BINARY_DIR "/tests/child_landlord"), arguments);
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
    }
    // The next line the child prints; empty when it ended first.
    static QByteArray nextLine(QProcess &child)
    {
        while (!child.canReadLine())
            if (!child.waitForReadyRead(60000))
                return {};
        return child.readLine().trimmed();
    }

    // Opens the folder as the next start does, and lists what is wrong in it.
    QStringList problemsAfterRestart()
    {
        QStringList problems;
        fb::App *app = fb::App::initializeApp(fb::FirebaseOptions{}, dataDir());
        wirePlatform(app);
        // The accounts hold no session here: the landlord is signed in to the store alone.
        fb::Auth::instanceFor(app);
        app->setCurrentUserId(kLandlord);
        fb::Storage::instanceFor(app); // opening the file store sweeps it

        // Every metadata file names bytes that are there, and every file of bytes is named.
        const QString storage = dataDir() + QStringLiteral("/storage");
        const fb::local::LocalFileStore files(storage);
        QSet<QString> named;
        for (const QString &file : filesUnder(storage + QStringLiteral("/metadata"))) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QJsonObject meta = QJsonDocument::fromJson(f.readAll()).object();
            const QString path = meta.value(QStringLiteral("fullPath")).toString();
            const auto object = waitForTask(fb::Storage::metadataForPolicy(fb::Storage::instanceFor(app), path));
            if (path.isEmpty() || !object)
                problems << QStringLiteral("metadata without its object: ") + file;
            else
                named.insert(files.objectFile(path));
        }
        for (const QString &file : filesUnder(storage + QStringLiteral("/objects")))
            if (!named.contains(file))
                problems << QStringLiteral("object without its metadata: ") + file;

        // The records agree with each other and with the counters.
        fb::Firestore *store = fb::Firestore::instance(app);
        auto owned = [&](const char *collection) {
            return waitForTask(store->collection(QString::fromLatin1(collection))
                                   .where(QStringLiteral("ownerId"), fb::Op::isEqualTo, value::fromString(kLandlord))
                                   .get())
                .docs();
        };
        const auto properties = owned("properties");
        const auto tenants = owned("tenants");
        const auto contracts = owned("contracts");
        QSet<QString> leased;
        int active = 0;
        for (const auto &c : contracts)
            if (c.get(QStringLiteral("status")) == Value("active")) {
                ++active;
                leased.insert(value::toQString(c.get(QStringLiteral("propertyId"))));
            }
        QSet<QString> occupied;
        for (const auto &p : properties)
            if (p.get(QStringLiteral("status")) == Value("occupied")) {
                occupied.insert(p.id());
                if (!leased.contains(p.id()))
                    problems << QStringLiteral("occupied without its active lease: properties/") + p.id();
            }
        for (const QString &id : std::as_const(leased))
            if (!occupied.contains(id))
                problems << QStringLiteral("an active lease of a property not occupied: properties/") + id;
        const fb::DocumentSnapshot user = waitForTask(store->doc(QStringLiteral("users/") + kLandlord).get());
        const Value stats = user.exists() && user.data().contains("stats") ? user.data()["stats"] : Value::object();
        const auto counter = [&](const char *key) {
            return stats.is_object() && stats.contains(key) && stats[key].is_number_integer() ? stats[key].get<qint64>()
                                                                                          : qint64(0);
        };
        if (counter("totalProperties") != qint64(properties.size()) || counter("totalTenants") != qint64(tenants.size()) ||
            counter("activeContracts") != active)
            problems << QStringLiteral("counters %1/%2/%3 for %4 properties, %5 tenants, %6 active leases")
                            .arg(counter("totalProperties"))
                            .arg(counter("totalTenants"))
                            .arg(counter("activeContracts"))
                            .arg(properties.size())
                            .arg(tenants.size())
                            .arg(active);
        return problems;
    }

    // What is left of the landlord once the deletion is over.
    QStringList leftovers()
    {
        QStringList left;
        fb::Firestore *store = fb::Firestore::instance();
        for (const auto &[collection, field] : UserDataEraser::ownedCollections()) {
            const fb::QuerySnapshot snapshot =
                waitForTask(store->collection(collection).where(field, fb::Op::isEqualTo, value::fromString(kLandlord)).get());
            for (const auto &doc : snapshot.docs())
                left << collection + QLatin1Char('/') + doc.id();
        }
        if (waitForTask(store->doc(QStringLiteral("users/") + kLandlord).get()).exists())
            left << QStringLiteral("users/") + kLandlord;
        left << filesUnder(dataDir() + QStringLiteral("/storage"));
        return left;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
        QImage pixels(16, 16, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        QVERIFY(pixels.save(photo(), "PNG"));
    }
    void cleanup()
    {
        fb::App::resetDefaultApp();
        m_dir.reset();
    }

    // Killed after the n-th acknowledged save: each of the four kinds of save is cut five times.
    void killedWhileSaving_data()
    {
        QTest::addColumn<int>("killAfter");
        for (int round = 0; round < repeats(); ++round)
            for (int n = 1; n <= 20; ++n)
                QTest::addRow("after save %d, trial %d", n, round + 1) << n;
    }
    void killedWhileSaving()
    {
        QFETCH(int, killAfter);
        QProcess child;
        startChild(child, {dataDir(), QStringLiteral("save"), photo()});
        for (int lines = 0; lines < killAfter; ++lines)
            QVERIFY2(!nextLine(child).isEmpty(), "the landlord stopped saving");
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        const QStringList problems = problemsAfterRestart();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        UserDataEraser eraser{FirestoreService(), StorageService()};
        waitForTask(eraser.eraseRecordsAndFiles(kLandlord));
        waitForTask(FirestoreService().deleteAllUserData(kLandlord));
        const QStringList left = leftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }

    // Killed part-way through the deletion of eight rounds of saves, at moments spread over it.
    void killedWhileDeleting_data()
    {
        QTest::addColumn<double>("at");
        QTest::newRow("uninterrupted, to time the others") << -1.0;
        for (int round = 0; round < repeats(); ++round)
            for (int n = 0; n < 11; ++n)
                QTest::addRow("at %d%%, trial %d", n * 9 + 2, round + 1) << (n * 0.09 + 0.02);
    }
    void killedWhileDeleting()
    {
        QFETCH(double, at);
        QProcess child;
        startChild(child, {dataDir(), QStringLiteral("erase"), photo(), QStringLiteral("8")});
        QVERIFY2(nextLine(child).startsWith("erasing"), "the landlord's records were not saved");
        QElapsedTimer erasing;
        erasing.start();
        if (at < 0) {
            QVERIFY(nextLine(child).startsWith("erased"));
            m_eraseMs = erasing.elapsed();
            QVERIFY(child.waitForFinished(10000));
        } else {
            // The moment of the kill, spread over the time a whole deletion takes.
            QVERIFY2(m_eraseMs >= 0, "the uninterrupted row runs first");
            const int jitter = QRandomGenerator::global()->bounded(5);
            QTest::qWait(int(at * double(m_eraseMs)) + jitter);
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                QVERIFY(child.waitForFinished(10000));
            }
        }

        const QStringList problems = problemsAfterRestart();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        qInfo("killed with %d records and files of the landlord left", int(leftovers().size()));
        // The next start finishes the deletion before the account is shown.
        QVERIFY(UserDataEraser::isPending(kLandlord));
        QVERIFY(waitForTask(finishInterruptedDeletion(kLandlord)));
        const QStringList left = leftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLandlordCrash)
#include "tst_landlord_crash.moc"
