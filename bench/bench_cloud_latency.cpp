// What a cloud landlord waits for: the application on the emulators, each behind a proxy of its own
// on loopback that holds every chunk for a set one-way time. A landlord with 10 properties, tenants
// and leases and 24 months of payments; each action timed 5 times at 0 and at 100 ms one way. The
// round trips made one after another are the time the delay adds over the round trip it costs.
// One line per action:
//   <action>: 0 ms min/median/max A/B/C s; 100 ms min/median/max D/E/F s; N round trips (fewest F)
// Each action is timed until what it names is on screen: every section's rows with their names,
// every card's names, the tab opened from the home screen, the form's choices with their names.
// Then first starts with no offline cache, each through proxies never connected to before, at 150
// and 300 ms one way: how many of them showed the whole dashboard, and how long they took:
//   first connection, no cache, <D> ms one way: K of 10 right dashboards; min/median/max A/B/C s
#include "app/app_startup.h"
#include "app/pages/payments/payments_page.h"
#include "app/shell/navigator.h"
#include "platform/lists/in_place_list_model.h"
#include "platform/async/clock.h"
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_session_vault.h"
#include "services/app_preferences.h"
#include "services/firestore_service.h"
#include "services/rent_calendar.h"

#include "support/loopback_proxy.h"
#include "support/test_keychains.h"
#include "support/view_harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kRuns = 5;
constexpr int kLeases = 10;
constexpr int kMonths = 24;
constexpr int kWaitMs = 120000;
constexpr int kFirstStarts = 10;
constexpr int kFirstStartWaitMs = 60000;
const char *kProject = "demo-zelvo";
const QString kPassword = QStringLiteral("secret12");

struct Emulators {
    QString dir;
    QString auth;
    QString store;
};

std::optional<Emulators> startEmulators()
{
    Emulators e;
    e.dir = QStringLiteral(ZELVO_BINARY_DIR "/bench/cloud_latency_emulators");
    const int rc = QProcess::execute(QStringLiteral(ZELVO_SOURCE_DIR "/tests/cloud/start_emulators.sh"),
                                     {e.dir, QStringLiteral(ZELVO_BINARY_DIR "/peers"),
                                      QStringLiteral(ZELVO_SOURCE_DIR "/functions"), QString::fromLatin1(kProject)});
    QFile hosts(e.dir + QStringLiteral("/hosts.env"));
    if (rc != 0 || !hosts.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : hosts.readAll().split('\n')) {
        const QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
        if (line.startsWith("FIREBASE_AUTH_EMULATOR_HOST="))
            e.auth = value;
        else if (line.startsWith("FIRESTORE_EMULATOR_HOST="))
            e.store = value;
    }
    return e;
}

void stopEmulators(const Emulators &e)
{
    QProcess::execute(QStringLiteral(ZELVO_SOURCE_DIR "/tests/cloud/stop_emulators.sh"), {e.dir});
}

std::unique_ptr<LoopbackProxy> proxyTo(const QString &hostPort)
{
    return std::make_unique<LoopbackProxy>(hostPort.section(QLatin1Char(':'), 0, 0),
                                           quint16(hostPort.section(QLatin1Char(':'), 1).toUInt()));
}

void put(fb::WriteBatch &batch, const QString &path, Value fields)
{
    batch.set(fb::Firestore::instance()->doc(path), std::move(fields));
}

// The landlord: 10 properties, tenants and leases; the last three leases unpaid this month, one
// ending within the month and one ended; 24 months of payments.
void seed(const QString &uid)
{
    const std::string owner = uid.toStdString();
    const qint64 now = Clock::nowSeconds();
    const QDate today = Clock::now().date();
    fb::WriteBatch batch = fb::Firestore::instance()->batch();
    for (int i = 0; i < kLeases; ++i) {
        const std::string n = std::to_string(i);
        const std::string property = "p" + n + "-" + owner, tenant = "t" + n + "-" + owner, lease = "c" + n + "-" + owner;
        put(batch, QString::fromStdString("properties/" + property),
            {{"ownerId", owner}, {"title", "Home " + n}, {"address", n + " Main Street"}, {"type", "apartment"},
             {"status", "occupied"}, {"monthlyRent", 700.0}, {"createdAt", now - i * 3600}, {"updatedAt", now}});
        put(batch, QString::fromStdString("tenants/" + tenant),
            {{"ownerId", owner}, {"fullName", "Tenant " + n}, {"phone", "060102030" + n}, {"propertyId", property},
             {"createdAt", now - i * 3600}, {"updatedAt", now}});
        Value contract{{"ownerId", owner}, {"propertyId", property}, {"tenantId", tenant}, {"monthlyRent", 700.0},
                       {"currency", "EUR"}, {"dueDay", 1 + i % 3}, {"startDate", now - 800 * 86400},
                       {"deposit", 1400.0}, {"status", "active"}, {"createdAt", now - i * 3600}, {"updatedAt", now}};
        if (i == kLeases - 1)
            contract["endDate"] = now + 10 * 86400;
        if (i == kLeases - 2)
            contract["endDate"] = now - 5 * 86400;
        put(batch, QString::fromStdString("contracts/" + lease), contract);
        for (int back = 0; back < kMonths; ++back) {
            if (back == 0 && i >= kLeases - 3)
                continue;
            const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
            const std::string period = rent::periodOf(month).toStdString();
            const qint64 paidAt = QDateTime(month.addDays(std::min(2, today.day() - 1)), QTime(9, 0)).toSecsSinceEpoch();
            put(batch, QString::fromStdString("payments/m" + n + "-" + period + "-" + owner),
                {{"ownerId", owner}, {"contractId", lease}, {"propertyId", property}, {"tenantId", tenant},
                 {"period", period}, {"amount", 700.0}, {"currency", "EUR"}, {"paidAt", paidAt},
                 {"paymentMethod", "cash"}, {"isLate", false}, {"lateDays", nullptr}, {"receiptUrl", nullptr},
                 {"notes", nullptr}, {"createdAt", paidAt}, {"updatedAt", paidAt}});
        }
    }
    waitForTask(batch.commit());
}

// The seeded names a list of cards shows, in order: the sign that every name was read.
QStringList namesIn(const QVariant &cards)
{
    QStringList names;
    std::function<void(const QVariant &)> walk = [&](const QVariant &v) {
        if (v.typeId() == QMetaType::QVariantList)
            for (const QVariant &item : v.toList())
                walk(item);
        else if (v.typeId() == QMetaType::QVariantMap)
            for (const QVariant &item : v.toMap())
                walk(item);
        else if (v.typeId() == QMetaType::QString
                 && (v.toString().startsWith(QLatin1String("Tenant ")) || v.toString().startsWith(QLatin1String("Home "))))
            names << v.toString();
    };
    walk(cards);
    return names;
}

// A section's rows as drawn: the dashboard's sections are list models.
QVariantList rowsOf(QObject *state, const char *section)
{
    auto *model = state->property(section).value<InPlaceListModel *>();
    return model ? model->rowMaps() : QVariantList();
}

QString dashboardDrawn(QObject *state)
{
    if (!state || state->property("view").toString() != QLatin1String("content"))
        return {};
    QStringList parts;
    QStringList figures;
    for (const QVariant &card : rowsOf(state, "statCards"))
        figures << card.toMap().value(QStringLiteral("value")).toString();
    parts << figures.join(QLatin1Char(',')) << QString::number(state->property("lateCount").toInt());
    for (const char *section : {"alerts", "expiring", "expired", "activity", "chartBars"}) {
        const QVariantList rows = rowsOf(state, section);
        parts << QString::number(rows.size()) << namesIn(rows).join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char('|'));
}

struct Session {
    std::unique_ptr<ViewHarness> harness;
    QObject *stateOf(const QString &page) const
    {
        QQuickItem *item = harness->find(page);
        return item ? item->property("screenState").value<QObject *>() : nullptr;
    }
    Navigator &navigator() { return harness->container().read(navigatorProvider); }
};

struct Figures {
    std::vector<double> at0, at100;
};

// Waits until `done` holds; the seconds since `clock` started, or a negative figure on a time-out.
double until(const QElapsedTimer &clock, const std::function<bool()> &done)
{
    if (!QTest::qWaitFor(done, kWaitMs))
        return -1;
    return clock.elapsed() / 1000.0;
}

// Waits until `read` gives the same answer for `quietMs`; that answer.
QString settled(const std::function<QString()> &read, int quietMs = 2000)
{
    QString last = read();
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer total;
    total.start();
    while (quiet.elapsed() < quietMs && total.elapsed() < kWaitMs) {
        QTest::qWait(50);
        const QString now = read();
        if (now != last) {
            last = now;
            quiet.restart();
        }
    }
    return last;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void reportFirstConnections(int oneWayMs, int right, int of, std::vector<double> seconds)
{
    if (seconds.empty())
        seconds.push_back(-1);
    std::printf("first connection, no cache, %d ms one way: %d of %d right dashboards; min/median/max %.2f/%.2f/%.2f s\n",
                oneWayMs, right, of, *std::min_element(seconds.begin(), seconds.end()), median(seconds),
                *std::max_element(seconds.begin(), seconds.end()));
    std::fflush(stdout);
}

void report(const char *action, const Figures &f, int fewest)
{
    auto minmax = [](const std::vector<double> &v) {
        return std::pair{*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
    };
    const auto [min0, max0] = minmax(f.at0);
    const auto [min100, max100] = minmax(f.at100);
    const double trips = (median(f.at100) - median(f.at0)) / 0.2;
    std::printf("%s: 0 ms min/median/max %.2f/%.2f/%.2f s; 100 ms min/median/max %.2f/%.2f/%.2f s; %.1f round trips (fewest %d)\n",
                action, min0, median(f.at0), max0, min100, median(f.at100), max100, trips, fewest);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication application(argc, argv);
    const std::optional<Emulators> emulators = startEmulators();
    if (!emulators || emulators->auth.isEmpty() || emulators->store.isEmpty()) {
        std::fprintf(stderr, "The emulators did not start (scripts/install-peers.sh installs them)\n");
        return 1;
    }
    const std::unique_ptr<LoopbackProxy> authProxy = proxyTo(emulators->auth);
    const std::unique_ptr<LoopbackProxy> storeProxy = proxyTo(emulators->store);
    qputenv("ZELVO_FIREBASE_PROJECT_ID", kProject);
    qputenv("ZELVO_FIREBASE_API_KEY", "demo-api-key");
    qputenv("ZELVO_FIREBASE_STORAGE_BUCKET", "demo-zelvo.appspot.com");
    qputenv("FIREBASE_AUTH_EMULATOR_HOST", authProxy->hostPort().toUtf8());
    qputenv("FIRESTORE_EMULATOR_HOST", storeProxy->hostPort().toUtf8());
    // No file store runs here: a closed port of this machine, so that nothing leaves it.
    qputenv("FIREBASE_STORAGE_EMULATOR_HOST", "127.0.0.1:9");
    fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<RefusingKeychain>());
    QTemporaryDir dir;
    PreferencesStore::setFolder(dir.filePath(QStringLiteral("prefs")));
    const QString data = dir.filePath(QStringLiteral("data"));

    // The landlord, signed in and kept so by the next starts.
    waitForTask(prepareStartup(builtInFirebaseOptions(), data));
    waitForTask(AppPreferences().setFirstLaunchCompleted(true));
    const QString email = QStringLiteral("landlord-%1@example.com").arg(QDateTime::currentMSecsSinceEpoch());
    fb::Auth *auth = fb::Auth::instanceFor(fb::App::defaultApp());
    const QString uid = waitForTask(auth->createUserWithEmailAndPassword(email, kPassword)).user->uid;
    NewUserDocument user;
    user.country = QStringLiteral("FR");
    user.currency = QStringLiteral("EUR");
    user.email = email;
    user.fullName = QStringLiteral("Ana Lopez");
    user.language = QStringLiteral("fr");
    user.uid = uid;
    user.legalAccepted = true;
    waitForTask(FirestoreService().createUserDocument(user));
    seed(uid);
    fb::App::resetDefaultApp();

    std::map<std::string, Figures> figures;
    std::optional<QString> dashboardRef, leasesRef, paymentsRef, formRef;
    int created = 0;
    for (int delay : {0, 100}) {
        authProxy->setDelayMs(delay);
        storeProxy->setDelayMs(delay);
        // At each delay, a first start that is not counted: what every screen shows once it is all read.
        for (int run = -1; run < kRuns; ++run) {
            auto record = [&](const char *action, double seconds) {
                if (run >= 0)
                    (delay == 0 ? figures[action].at0 : figures[action].at100).push_back(seconds);
            };
            Session s;
            QElapsedTimer clock;
            clock.start();
            waitForTask(prepareStartup(builtInFirebaseOptions(), data));
            s.harness = std::make_unique<ViewHarness>();
            s.harness->load(QStringLiteral("Zelvo512App"));
            const double home = until(clock, [&] { return s.harness->find(QStringLiteral("homePage")) != nullptr; });
            // The leases tab, opened as soon as the home screen shows: its cards with their names.
            QElapsedTimer tabClock;
            tabClock.start();
            QObject *leases = nullptr;
            const auto named = [&] {
                leases = leases ? leases : s.stateOf(QStringLiteral("contractsPage"));
                auto *cards = leases ? leases->property("cards").value<InPlaceListModel *>() : nullptr;
                return cards && !leases->property("loading").toBool() ? namesIn(cards->rowMaps()).join(QLatin1Char(','))
                                                                        : QString();
            };
            if (QObject *homeState = s.stateOf(QStringLiteral("homePage")))
                QMetaObject::invokeMethod(homeState, "select", Q_ARG(int, 3));
            QObject *dashboard = nullptr;
            const auto drawn = [&] {
                dashboard = dashboard ? dashboard : s.stateOf(QStringLiteral("dashboardPage"));
                return dashboardDrawn(dashboard);
            };
            if (!dashboardRef) {
                dashboardRef = settled(drawn);
                leasesRef = settled(named);
            }
            // Both are drawn side by side: each is timed when it first shows all it names.
            double shown = -1, tabShown = -1;
            const bool both = QTest::qWaitFor([&] {
                if (shown < 0 && drawn() == *dashboardRef)
                    shown = clock.elapsed() / 1000.0;
                if (tabShown < 0 && named() == *leasesRef)
                    tabShown = tabClock.elapsed() / 1000.0;
                return shown >= 0 && tabShown >= 0;
            }, kWaitMs);
            if (!both)
                std::fprintf(stderr, "bench_cloud_latency: the dashboard or the leases tab was not drawn in time\n");
            record("start → home screen", home);
            record("start → dashboard, every section drawn", shown);
            record("dashboard load, every section drawn", shown - home);
            record("leases tab opened from the home screen, with its names", tabShown);
            if (QObject *homeState = s.stateOf(QStringLiteral("homePage")))
                QMetaObject::invokeMethod(homeState, "select", Q_ARG(int, 0));

            // The payments list, opened from the home screen: its first snapshot.
            clock.restart();
            s.navigator().push(QStringLiteral("PaymentsPage"));
            QObject *payments = nullptr;
            // Every card with its names: how many cards, and how many names they show.
            const auto listed = [&] {
                QQuickItem *screen = s.navigator().currentScreen();
                payments = screen ? screen->property("screenState").value<QObject *>() : nullptr;
                const auto *list = qobject_cast<PaymentsPageState *>(payments);
                if (!list || list->loading())
                    return QString();
                const QList<PaymentCard> cards = list->cards();
                QVariantList names;
                for (const PaymentCard &card : cards)
                    names << card.propertyTitle << card.tenantName;
                return QStringLiteral("%1 cards, %2 names").arg(cards.size()).arg(namesIn(names).size());
            };
            if (!paymentsRef)
                paymentsRef = settled(listed);
            record("payments list, every card with its names", until(clock, [&] { return listed() == *paymentsRef; }));
            s.navigator().pop();

            // The payment form, as the payments list's add button opens it: its lease choices with
            // their names.
            clock.restart();
            s.navigator().push(QStringLiteral("AddEditPaymentPage"));
            const auto choices = [&] {
                QQuickItem *screen = s.navigator().currentScreen();
                QObject *form = screen ? screen->property("screenState").value<QObject *>() : nullptr;
                if (!form || form->metaObject()->className() != QByteArray("AddEditPaymentPageState")
                    || form->property("loading").toBool())
                    return QString();
                return namesIn(form->property("contracts")).join(QLatin1Char(','));
            };
            if (!formRef)
                formRef = settled(choices);
            record("payment form, its lease choices with their names", until(clock, [&] { return choices() == *formRef; }));
            s.navigator().pop();

            // A payment saved, for a month long past so that no screen above changes.
            clock.restart();
            const QString lease = QStringLiteral("c0-") + uid;
            const QString period = rent::periodOf(QDate(1990, 1, 1).addMonths(created++ % 12));
            Value fields{{"contractId", lease.toStdString()}, {"propertyId", ("p0-" + uid).toStdString()},
                         {"tenantId", ("t0-" + uid).toStdString()}, {"period", period.toStdString()},
                         {"amount", 700.0}, {"currency", "EUR"}, {"paidAt", Clock::nowSeconds()},
                         {"paymentMethod", "cash"}};
            const QString saved = waitForTask(FirestoreService().createPayment(uid, fields));
            record("save a payment (createPayment)", clock.elapsed() / 1000.0);
            // Gone again, so that the next start shows the same lists.
            waitForTask(FirestoreService().deletePayment(saved, uid));
            std::fprintf(stderr, "bench_cloud_latency: %d ms one way, run %d of %d done\n", delay, run + 1, kRuns);

            s.harness.reset();
            fb::App::resetDefaultApp();
        }
    }
    report("start (kept sign-in) → dashboard, every section drawn", figures["start → dashboard, every section drawn"], 3);
    report("dashboard load, every section drawn", figures["dashboard load, every section drawn"], 2);
    report("payments list, every card with its names", figures["payments list, every card with its names"], 2);
    report("leases tab opened from the home screen, with its names",
           figures["leases tab opened from the home screen, with its names"], 1);
    report("payment form, its lease choices with their names", figures["payment form, its lease choices with their names"], 1);
    report("save a payment (createPayment)", figures["save a payment (createPayment)"], 2);
    report("start → home screen", figures["start → home screen"], 0);

    // First starts with no offline cache, each through proxies of its own: a connection never made.
    for (int delay : {150, 300}) {
        int right = 0;
        std::vector<double> seconds;
        for (int run = 0; run < kFirstStarts; ++run) {
            const std::unique_ptr<LoopbackProxy> freshAuth = proxyTo(emulators->auth);
            const std::unique_ptr<LoopbackProxy> freshStore = proxyTo(emulators->store);
            freshAuth->setDelayMs(delay);
            freshStore->setDelayMs(delay);
            qputenv("FIREBASE_AUTH_EMULATOR_HOST", freshAuth->hostPort().toUtf8());
            qputenv("FIRESTORE_EMULATOR_HOST", freshStore->hostPort().toUtf8());
            // The cache with its journal files: a journal left behind would belong to no file.
            const QString cache = QDir(data).filePath(fb::cloud::CloudStore::cacheFileName(QString::fromLatin1(kProject)));
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
                QFile::remove(cache + suffix);
            Session s;
            QElapsedTimer clock;
            clock.start();
            waitForTask(prepareStartup(builtInFirebaseOptions(), data));
            s.harness = std::make_unique<ViewHarness>();
            s.harness->load(QStringLiteral("Zelvo512App"));
            QObject *dashboard = nullptr;
            const bool shown = QTest::qWaitFor([&] {
                dashboard = dashboard ? dashboard : s.stateOf(QStringLiteral("dashboardPage"));
                return dashboardDrawn(dashboard) == *dashboardRef;
            }, kFirstStartWaitMs);
            if (shown) {
                ++right;
                seconds.push_back(clock.elapsed() / 1000.0);
            } else {
                std::fprintf(stderr, "bench_cloud_latency: a first start at %d ms drew %s\n", delay,
                             qPrintable(dashboardDrawn(dashboard)));
            }
            s.harness.reset();
            fb::App::resetDefaultApp();
        }
        reportFirstConnections(delay, right, kFirstStarts, seconds);
    }
    fb::local::SessionVault::setDefaultKeychainForTesting(nullptr);
    stopEmulators(*emulators);
    return 0;
}
