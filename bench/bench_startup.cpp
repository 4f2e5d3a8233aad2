// Cold start to the home screen with a kept sign-in: one landlord with 1,000 properties, tenants and
// leases and 20,000 payments. The bench seeds a data folder, then starts the program as zelvo512 does
// (its window, its engine, the app library) in a fresh process several times, and reports the time
// from the process start to the home screen drawn with its figures, and the longest stalls of the
// event loop: before the window shows, from then until home, and in the seconds after (the other
// tabs loading).
//
// Run it under Xvfb (xvfb-run -a build/bench/bench_startup) or with QT_QPA_PLATFORM=offscreen.
#include "bundle.h"
#include "engine.h"
#include "main_window.h"
#include "platform/async/clock.h"
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_session_vault.h"
#include "services/firestore_service.h"
#include "services/rent_calendar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <unistd.h>
#include <vector>

using namespace fb;

namespace {

constexpr int kRecords = 1000;
constexpr int kPayments = 20000;
// Starts after the first one, which also fills the graphics driver's shader cache (ZELVO_BENCH_RUNS).
constexpr int kRuns = 5;
constexpr qint64 kWatchAfterHomeMs = 3000;

// The credential store of a machine where none answers: the sign-in is kept in the data folder, at
// once, so that the figures do not depend on the desktop session the bench runs in.
class NoKeychain : public local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done({});
    }
};

void useNoKeychain() { local::SessionVault::setDefaultKeychainForTesting(std::make_shared<NoKeychain>()); }

void nameTheApplication()
{
    // As the program names itself: the data folder follows from these.
    QCoreApplication::setOrganizationName(QStringLiteral("com.zelvo512"));
    QCoreApplication::setApplicationName(QStringLiteral("zelvo512"));
}

std::string id(const char *prefix, int i) { return prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(); }

void commitAll(Firestore *db, const std::vector<std::pair<std::string, Value>> &docs)
{
    for (size_t start = 0; start < docs.size(); start += 500) {
        WriteBatch batch = db->batch();
        for (size_t i = start; i < std::min(docs.size(), start + 500); ++i)
            batch.set(db->doc(QString::fromStdString(docs[i].first)), docs[i].second);
        waitForTask(batch.commit());
    }
}

// The landlord, signed in and kept, with the records.
int seed()
{
    nameTheApplication();
    useNoKeychain();
    App::initializeApp(FirebaseOptions{}, QString());
    const UserCredential credential =
        waitForTask(Auth::instanceFor()->createUserWithEmailAndPassword(QStringLiteral("landlord@example.org"),
                                                                         QStringLiteral("Landlord-2026")));
    const QString uid = credential.user->uid;
    NewUserDocument user;
    user.country = QStringLiteral("FR");
    user.currency = QStringLiteral("EUR");
    user.email = QStringLiteral("landlord@example.org");
    user.fullName = QStringLiteral("Bailleur");
    user.language = QStringLiteral("fr");
    user.uid = uid;
    user.legalAccepted = true;
    Firestore *db = Firestore::instance();
    waitForTask(FirestoreService(db).createUserDocument(user));

    const std::string owner = uid.toStdString();
    const qint64 now = Clock::nowSeconds();
    std::vector<std::pair<std::string, Value>> docs;
    for (int i = 0; i < kRecords; ++i) {
        const bool ended = i % 10 == 9;
        Value property{{"ownerId", owner}, {"title", "Appartement " + std::to_string(i)},
                       {"address", std::to_string(i) + " rue des Lilas"}, {"city", "Lyon"}, {"country", "FR"},
                       {"type", "apartment"}, {"rooms", 2 + i % 4}, {"area", 30.0 + i % 70},
                       {"monthlyRent", 700.0 + i % 50}, {"currency", "EUR"}, {"status", ended ? "vacant" : "occupied"},
                       {"images", Value::array()}, {"createdAt", now - i * 3600}, {"updatedAt", now - i * 3600}};
        Value tenant{{"ownerId", owner}, {"fullName", "Locataire " + std::to_string(i)}, {"phone", "+33 6 01 02 03 04"},
                     {"email", "locataire" + std::to_string(i) + "@example.org"}, {"createdAt", now - i * 3600},
                     {"updatedAt", now - i * 3600}};
        if (!ended) {
            property["currentTenantId"] = id("t", i);
            property["currentLeaseId"] = id("c", i);
            tenant["propertyId"] = id("p", i);
            tenant["currentLeaseId"] = id("c", i);
        }
        Value lease{{"ownerId", owner}, {"propertyId", id("p", i)}, {"tenantId", id("t", i)},
                    {"monthlyRent", 700.0 + i % 50}, {"currency", "EUR"}, {"dueDay", 1 + i % 28},
                    {"startDate", now - 800 * 86400LL}, {"deposit", 1400.0}, {"status", ended ? "ended" : "active"},
                    {"autoReminders", true}, {"notes", nullptr}, {"createdAt", now - i * 600}, {"updatedAt", now - i * 600}};
        lease["endDate"] = ended ? Value(now - (1 + i % 90) * 86400LL) : i % 10 == 1 ? Value(now + (i % 40) * 86400LL) : Value();
        docs.push_back({"properties/" + id("p", i), property});
        docs.push_back({"tenants/" + id("t", i), tenant});
        docs.push_back({"contracts/" + id("c", i), lease});
    }
    commitAll(db, docs);
    docs.clear();
    const QDate today = Clock::now().date();
    const QDate first(today.year(), today.month(), 1);
    for (int n = 0; n < kPayments; ++n) {
        const int lease = n % kRecords;
        const QDate month = first.addMonths(-(n / kRecords));
        const bool late = n % 7 == 0;
        const qint64 paidAt = QDateTime(month.addDays(lease % 25), QTime(9, 0)).toSecsSinceEpoch();
        docs.push_back({"payments/" + id("m", n) + std::to_string(n),
                        Value{{"ownerId", owner}, {"contractId", id("c", lease)}, {"propertyId", id("p", lease)},
                              {"tenantId", id("t", lease)}, {"period", rent::periodOf(month).toStdString()},
                              {"amount", 700.0 + lease % 50}, {"currency", "EUR"}, {"paidAt", paidAt},
                              {"paymentMethod", "virement"}, {"isLate", late},
                              {"lateDays", late ? Value(qint64(1 + n % 9)) : Value()}, {"receiptUrl", nullptr},
                              {"notes", nullptr}, {"createdAt", paidAt}, {"updatedAt", paidAt}}});
    }
    commitAll(db, docs);
    return 0;
}

// How long the process had run when main() began (the loading of the program and its libraries), from
// the kernel's start time of the process (10 ms steps).
qint64 msBeforeMain()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return 0;
    const double startedAt = fields[19].toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64((double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startedAt) * 1000);
}

struct Stall {
    qint64 at = 0;
    qint64 ms = 0;
};

// One start of the program; prints "startup <figure> <ms>" lines.
//
// The frames are timed where they happen: the render thread's sync and swap (the GUI thread waits
// during a sync, so the scene can be read there), and the dashboard's content by its own signal, so
// that a long turn of the event loop does not move a figure.
int startOnce(int argc, char **argv)
{
    const qint64 loading = msBeforeMain();
    QElapsedTimer clock;
    clock.start();
    useNoKeychain();
    engine::Runtime runtime(argc, argv);

    // The event loop's turns, from the first moment it can turn: a gap between two ticks is a stall.
    std::vector<Stall> stalls;
    qint64 lastTick = clock.elapsed();
    std::atomic<qint64> firstFrame{-1}, home{-1}, homeSynced{-1}, homeDrawn{-1};
    QPointer<QQuickItem> content;
    auto noteHome = [&] {
        if (home < 0 && content && content->isVisible())
            home = clock.elapsed();
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastTick > 16)
            stalls.push_back({lastTick, now - lastTick});
        lastTick = now;
        if (homeDrawn >= 0 && now - homeDrawn > kWatchAfterHomeMs)
            engine::Runtime::quit(0);
        if (homeDrawn < 0 && now > 60000)
            engine::Runtime::quit(3);
    });
    tick.start();

    MainWindow main(describeBundle(QStringLiteral("../data"), {}));
    if (!main.OpenWindow(QStringLiteral("zelvo512"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    const qint64 opened = clock.elapsed();
    if (main.viewController()) {
        QQuickView *view = main.viewController()->view();
        // Before each frame, on the GUI thread: the dashboard's content, once it exists.
        QObject::connect(view, &QQuickWindow::afterAnimating, view, [&, view] {
            if (content)
                return;
            QQuickItem *root = view->rootObject();
            content = root ? root->findChild<QQuickItem *>(QStringLiteral("dashboardContent")) : nullptr;
            if (content) {
                QObject::connect(content, &QQuickItem::visibleChanged, content, noteHome);
                noteHome();
            }
        });
        QObject::connect(
            view, &QQuickWindow::afterSynchronizing, view,
            [&] {
                if (home >= 0 && homeSynced < 0)
                    homeSynced = clock.elapsed();
            },
            Qt::DirectConnection);
        QObject::connect(
            view, &QQuickWindow::frameSwapped, view,
            [&] {
                if (firstFrame < 0)
                    firstFrame = clock.elapsed();
                if (homeSynced >= 0 && homeDrawn < 0)
                    homeDrawn = clock.elapsed();
            },
            Qt::DirectConnection);
    }
    const int code = runtime.run();
    if (code != 0) {
        std::printf("startup failed %d\n", code);
        return code;
    }
    // Stalls while nothing is on screen yet, while the window shows the start, and after home; a stall
    // that runs on past the first frame counts on screen for the part after it.
    qint64 worstHidden = 0, worstBefore = 0, worstAfter = 0;
    for (const Stall &s : stalls) {
        const qint64 end = s.at + s.ms;
        if (s.at < firstFrame)
            worstHidden = std::max(worstHidden, std::min(end, qint64(firstFrame)) - s.at);
        const qint64 shownFrom = std::max(s.at, qint64(firstFrame));
        if (end > shownFrom) {
            qint64 &worst = shownFrom < homeDrawn ? worstBefore : worstAfter;
            worst = std::max(worst, end - shownFrom);
        }
    }
    // Times from the process start.
    const auto fromStart = [loading](qint64 t) { return t >= 0 ? t + loading : t; };
    std::printf("startup beforeMain %lld\n", loading);
    std::printf("startup opened %lld\nstartup firstFrame %lld\nstartup home %lld\nstartup homeDrawn %lld\n"
                "startup stallHidden %lld\nstartup stallBeforeHome %lld\nstartup stallAfterHome %lld\n",
                fromStart(opened), fromStart(firstFrame), fromStart(home), fromStart(homeDrawn), worstHidden,
                worstBefore, worstAfter);
    for (const Stall &s : stalls)
        if (s.ms > 50)
            std::printf("startup stall %lld %lld\n", s.at + loading, s.ms);
    std::fflush(stdout);
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "--seed") {
        QCoreApplication app(argc, argv);
        return seed();
    }
    if (argc >= 2 && QByteArray(argv[1]) == "--start")
        return startOnce(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // ZELVO_BENCH_KEEP=1: the data folder stays, for a profiler to start the program on it again
    // (bench_startup --start with the XDG_* variables printed).
    if (qEnvironmentVariableIntValue("ZELVO_BENCH_KEEP"))
        home.setAutoRemove(false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto run = [&](const QStringList &args, QByteArray *out) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setStandardErrorFile(home.filePath(QStringLiteral("child.log")), QIODevice::Append);
        child.start(QCoreApplication::applicationFilePath(), args);
        child.waitForFinished(300000);
        if (out)
            *out = child.readAllStandardOutput();
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    };
    QElapsedTimer t;
    t.start();
    if (run({QStringLiteral("--seed")}, nullptr) != 0) {
        std::fprintf(stderr, "seeding failed (see %s)\n", qPrintable(home.filePath(QStringLiteral("child.log"))));
        home.setAutoRemove(false);
        return 1;
    }
    if (!home.autoRemove())
        std::printf("data home: XDG_DATA_HOME=%s\n", qPrintable(home.filePath(QStringLiteral("data"))));
    std::printf("seeded %d properties, tenants and leases and %d payments in %.1f s\n", kRecords, kPayments,
                double(t.elapsed()) / 1000);
    const int asked = qEnvironmentVariableIntValue("ZELVO_BENCH_RUNS");
    const int runs = asked > 0 ? asked : kRuns;
    // The first start compiles the shaders that later starts find in the driver's cache, as the
    // first start after an installation does: it is reported on its own.
    std::map<QByteArray, std::vector<double>> figures, first;
    for (int i = 0; i <= runs; ++i) {
        QByteArray out;
        const int code = run({QStringLiteral("--start")}, &out);
        if (i == 0)
            std::printf("first start:");
        else
            std::printf("run %d:", i);
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "startup") {
                (i == 0 ? first : figures)[words[1]].push_back(words[2].toDouble());
                std::printf(" %s %s", words[1].constData(), words[2].constData());
            } else if (words.size() == 4 && words[0] == "startup" && words[1] == "stall") {
                std::printf(" [stall at %s: %s ms]", words[2].constData(), words[3].constData());
            }
        }
        std::printf("%s\n", code == 0 ? "" : " (failed)");
        if (code != 0) {
            home.setAutoRemove(false);
            std::fprintf(stderr, "log: %s\n", qPrintable(home.filePath(QStringLiteral("child.log"))));
            return 1;
        }
    }
    std::printf("\nms from the process start: median of %d cold starts, and the first start\n", runs);
    for (const char *name : {"beforeMain", "opened", "firstFrame", "home", "homeDrawn", "stallHidden", "stallBeforeHome",
                             "stallAfterHome"})
        std::printf("  %-16s %8.0f %8.0f\n", name, median(figures[name]), median(first[name]));
    return 0;
}
