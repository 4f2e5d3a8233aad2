// Starts the program as zelvo512 does, on the data folder it finds (prepared by
// scripts/screenshots.sh), adds a sample property, tenant and document for the signed-in user when
// there are none, then opens each screen in turn and saves a PNG of the window per screen.
#include "app/shell/navigator.h"
#include "bundle.h"
#include "engine.h"
#include "platform/async/wait.h"
#include "platform/firebase/action_link.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_accounts.h"
#include "platform/firebase/firestore.h"
#include "providers/provider_container.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Takes the fields by value, so the stamps added here do not reach the caller's object. Somebody
// has to be signed in, as the record is given to the current user; main checks this before the
// first call. Waits for the store and returns the new record's id, which later records use as a
// link.
QString addRecord(const QString &collection, Value fields)
{
    fb::App *app = fb::App::defaultApp();
    fields["ownerId"] = app->currentUserId().toStdString();
    // A fixed time, so these stamps are the same in every run.
    fields["createdAt"] = qint64(1767225600);
    fields["updatedAt"] = qint64(1767225600);
    return waitForTask(fb::Firestore::instance()->collection(collection).add(fields)).id();
}

// The ids of the stored samples, needed to open the pages that show a single record.
struct Samples {
    QString property, tenant, document, lease, payment;
};

// The order follows the links between records: the property comes first, the tenant and document
// point to it, the lease needs property and tenant, and the payment needs all three ids. Moving a
// record above one it names would store an empty link.
Samples addSamples()
{
    Samples s;
    Value property = Value::object();
    property["title"] = "Studio Lumière";
    property["address"] = "3 rue des Lilas";
    property["city"] = "Lyon";
    property["country"] = "FR";
    property["type"] = "apartment";
    property["rent"] = 750.0;
    property["rooms"] = 2;
    property["surface"] = 40.0;
    property["images"] = Value::array();
    s.property = addRecord(QStringLiteral("properties"), property);
    Value tenant = Value::object();
    tenant["fullName"] = "Zoé Martin";
    tenant["phone"] = "+33 6 01 02 03 04";
    tenant["email"] = "zoe@example.org";
    tenant["idType"] = "passport";
    tenant["idNumber"] = "12AB34567";
    tenant["nationality"] = "FR";
    tenant["propertyId"] = s.property.toStdString();
    s.tenant = addRecord(QStringLiteral("tenants"), tenant);
    Value document = Value::object();
    document["name"] = "Bail - Zoé Martin";
    document["type"] = "contract";
    document["propertyId"] = s.property.toStdString();
    document["url"] = "";
    s.document = addRecord(QStringLiteral("documents"), document);
    Value lease = Value::object();
    lease["propertyId"] = s.property.toStdString();
    lease["tenantId"] = s.tenant.toStdString();
    lease["monthlyRent"] = 750.0;
    lease["currency"] = "EUR";
    lease["deposit"] = 1500.0;
    lease["dueDay"] = 5;
    // The two fixed ends lie 1798761600 - 1767225600 = 31536000 seconds apart, which is 365 days.
    lease["startDate"] = qint64(1767225600);
    lease["endDate"] = qint64(1798761600);
    lease["status"] = "active";
    s.lease = addRecord(QStringLiteral("contracts"), lease);
    Value payment = Value::object();
    payment["contractId"] = s.lease.toStdString();
    payment["propertyId"] = s.property.toStdString();
    payment["tenantId"] = s.tenant.toStdString();
    // The period and the payment time follow the clock, unlike the lease's fixed dates: a run in
    // March stores a period ending in "-03". Pictures that show them differ from one month to the
    // next.
    payment["period"] = QDate::currentDate().toString(QStringLiteral("yyyy-MM")).toStdString();
    payment["amount"] = 750.0;
    payment["currency"] = "EUR";
    payment["paidAt"] = QDateTime::currentSecsSinceEpoch();
    payment["paymentMethod"] = "virement";
    payment["isLate"] = false;
    s.payment = addRecord(QStringLiteral("payments"), payment);
    return s;
}

} // namespace

// Opens the window, then leaves the work to a callback inside the event loop. The exit status is 2
// for wrong arguments, 1 when the window or first screen does not appear, nobody is signed in or a
// picture could not be saved, and 0 otherwise.
int main(int argc, char **argv)
{
    engine::Runtime runtime(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: child_screenshots <output folder> <file prefix>\n");
        return 2;
    }
    const QString outDir = args.at(1);
    const QString prefix = args.at(2);
    // Creates missing parent folders too. A folder that cannot be made shows up later, as pictures
    // that fail to save.
    QDir().mkpath(outDir);

    MainWindow window(describeBundle(QStringLiteral("data"), {}));
    if (!window.OpenWindow(QStringLiteral("zelvo512"), QPoint(10, 10), QSize(1280, 720)))
        return 1;

    // Captured by reference in the callback, as are the window and the paths; all of them live in
    // main's frame, which lasts until run() returns.
    int failures = 0;
    // A zero timer fires once the event loop runs. Called before that, QCoreApplication::exit
    // would have no effect.
    QTimer::singleShot(0, [&] {
        QQuickView *view = window.viewController()->view();
        // Read from the container that belongs to the view's engine, so the pushes below act on
        // the navigator of the interface on screen.
        Navigator &navigator = ProviderContainer::forEngine(view->engine())->read(navigatorProvider);
        auto shoot = [&](const QString &name) {
            // A fixed wait during which events are still handled, so transitions and loading can
            // go on before the picture is taken. It applies to every picture and makes up most of
            // the run's time.
            QTest::qWait(1500);
            // With the prefix "fr" and the name "start", the file is fr_start.png.
            const QString file = QDir(outDir).filePath(prefix + QStringLiteral("_") + name + QStringLiteral(".png"));
            if (!view->grabWindow().save(file)) {
                std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
                // A failed save is counted and the run goes on, so one bad file does not cost the
                // remaining pictures; the count decides the exit status at the end.
                ++failures;
            } else {
                std::printf("%s\n", qPrintable(file));
            }
        };
        // The first screen the program decides on: the home screen with a kept sign-in.
        if (!QTest::qWaitFor([&] { return navigator.currentScreen() != nullptr; }, 15000)) {
            std::fprintf(stderr, "the program showed no screen\n");
            // exit() only asks the event loop to stop, so the return is needed to keep the rest of
            // the callback from running.
            QCoreApplication::exit(1);
            return;
        }
        shoot(QStringLiteral("start"));
        // Checked after the first picture, so that one is saved even without a sign-in. The
        // samples and the reset code below both need a user id.
        if (fb::App::defaultApp()->currentUserId().isEmpty()) {
            std::fprintf(stderr, "nobody is signed in on this data folder\n");
            QCoreApplication::exit(1);
            return;
        }
        const Samples samples = addSamples();
        // The keys are the argument names under which the pages receive their record.
        const QVariantMap property{{QStringLiteral("propertyId"), samples.property}};
        const QVariantMap tenant{{QStringLiteral("tenantId"), samples.tenant}};
        const QVariantMap lease{{QStringLiteral("contractId"), samples.lease}};
        const QString resetLink =
            fb::ActionLink{fb::ActionLink::Mode::ResetPassword,
                           fb::Auth::instanceFor()->backend()->issueActionCode(fb::App::defaultApp()->currentUserId(),
                                                                              QStringLiteral("resetPassword"), 3600000)}
                .toString();
        // Each name is at once the page to push, the end of the file name and the word SCREENS
        // matches. The tenant and payment forms receive a record's id, while the property,
        // contract and document forms receive none.
        const QList<std::pair<QString, QVariantMap>> screens = {
            {QStringLiteral("DashboardPage"), {}},
            {QStringLiteral("PropertiesPage"), {}},
            {QStringLiteral("PropertyDetailPage"), property},
            {QStringLiteral("AddEditPropertyPage"), {}},
            {QStringLiteral("TenantsPage"), {}},
            {QStringLiteral("TenantDetailPage"), tenant},
            {QStringLiteral("AddEditTenantPage"), tenant},
            {QStringLiteral("TenantSummaryPage"), tenant},
            {QStringLiteral("ContractsPage"), {}},
            {QStringLiteral("ContractDetailPage"), lease},
            {QStringLiteral("AddEditContractPage"), {}},
            {QStringLiteral("PaymentsPage"), {}},
            {QStringLiteral("PaymentByMonthPage"), {}},
            {QStringLiteral("AddEditPaymentPage"), {{QStringLiteral("paymentId"), samples.payment}}},
            {QStringLiteral("ActivityPage"), {}},
            {QStringLiteral("NotificationsPage"), {}},
            {QStringLiteral("ROICalculatorPage"), {}},
            {QStringLiteral("AIAssistantPage"), {}},
            {QStringLiteral("ZelvoVaultPage"), {}},
            {QStringLiteral("AddEditDocumentPage"), {}},
            {QStringLiteral("ProfilePage"), {}},
            {QStringLiteral("SettingsPage"), {}},
            {QStringLiteral("ChangePasswordPage"), {}},
            {QStringLiteral("DeviceInfoPage"), {}},
            {QStringLiteral("ReportBugPage"), {}},
            {QStringLiteral("TutorialsPage"), {}},
            {QStringLiteral("AboutPage"), {}},
            {QStringLiteral("HelpPage"), {}},
            {QStringLiteral("PrivacyPolicyPage"), {}},
            {QStringLiteral("TermsOfServicePage"), {}},
            {QStringLiteral("AdminHomePage"), {}},
            {QStringLiteral("LoginPage"), {}},
            {QStringLiteral("RegisterPage"), {}},
            {QStringLiteral("ForgotPasswordPage"), {}},
            // The page a reset mail's link opens, on a code the accounts issued.
            {QStringLiteral("AccountActionPage"), {{QStringLiteral("link"), resetLink}}},
            {QStringLiteral("WelcomePage"), {}},
            // Last: the editor switches the language to the one of the user's document.
            {QStringLiteral("EditProfilePage"), {}},
        };
        // SCREENS="A B" shoots only those screens.
        const QStringList only = qEnvironmentVariable("SCREENS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The notice of a store that does not answer, above the home screen: the network store says
        // so; here it is told.
        if (only.isEmpty() || only.contains(QStringLiteral("ServiceBanner"))) {
            // The flag changes what is shown over the current screen, so no page is pushed. It is
            // set back right after the picture, or the notice would stay for the screens that
            // follow.
            fb::Firestore::instance()->setServiceReachable(false);
            shoot(QStringLiteral("ServiceBanner"));
            fb::Firestore::instance()->setServiceReachable(true);
        }
        // Each push returns a task for the page's result. The tasks are kept, not awaited: the pop
        // comes later in the same pass, so waiting here would block before it.
        std::vector<QCoro::Task<QVariant>> routes;
        for (const auto &[screen, screenArgs] : screens) {
            // The list's order holds, whatever the order in the variable: SCREENS="LoginPage
            // HelpPage" shoots HelpPage first. The "start" picture is taken regardless.
            if (!only.isEmpty() && !only.contains(screen))
                continue;
            routes.push_back(navigator.push(screen, screenArgs));
            shoot(screen);
            // The console's pages, one per drawer entry.
            if (screen == QLatin1String("AdminHomePage")) {
                // The drawer is driven through the page's state object, without clicks. If the
                // page offers no such object, the pointer is null and the loop below does not run.
                QObject *console = navigator.currentScreen()->property("screenState").value<QObject *>();
                // Entries 1 to 12 give AdminHomePage_1 to AdminHomePage_12, next to the picture of
                // the console as it opened. A longer drawer needs a higher bound here.
                for (int entry = 1; console && entry < 13; ++entry) {
                    QMetaObject::invokeMethod(console, "selectEntry", Q_ARG(int, entry));
                    shoot(screen + QStringLiteral("_") + QString::number(entry));
                }
            }
            // Each page is removed before the next is pushed, so pages do not pile up; the short
            // wait gives the removal time to finish before the next push.
            navigator.pop();
            QTest::qWait(500);
        }
        QCoreApplication::exit(failures == 0 ? 0 : 1);
    });
    // Returns the status handed to exit() in the callback.
    return runtime.run();
}
