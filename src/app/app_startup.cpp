#include "app_startup.h"

#include "platform/async/subscription.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/exception.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/store_opening.h"
#include "platform/log.h"
#include "services/notification_service.h"
#include "services/payment_notification_service.h"
#include "services/platform_wiring.h"
#include "services/user_data_eraser.h"

namespace {

QString emailText(const fb::User &user) { return user.email.value_or(QStringLiteral("null")); }

// The account-state log: kept for the rest of the run, whatever app is current.
Subscription &authLogSubscription()
{
    static Subscription subscription;
    return subscription;
}

void initializeFirebase(const fb::FirebaseOptions &options, const QString &dataDir)
{
    fb::App *app = fb::App::initializeApp(options, dataDir);
    wirePlatform(app);
    // The embedded store is always persistent; a cloud project's store keeps what it served in its
    // offline cache, unless that file could not be opened (its own line says why). A store that
    // cannot be opened fails each operation with its error (until it opens again); it ends the
    // Firebase block, whose error line stands alone, and the rest of the start goes on.
    if (const auto error = fb::openErrorOf(fb::Firestore::instance(app))) {
        logLine(QStringLiteral("❌ Firebase initialization error: ") + errorText(*error));
        return;
    }
    if (fb::Firestore::instance(app)->persistenceEnabled())
        logLine(QStringLiteral("✅ Firestore persistence enabled"));

    fb::Auth *auth = fb::Auth::instanceFor(app);
    // Accounts that cannot be read sign no one in; the notice above the screens says why.
    if (const auto problem = auth->accountsProblem()) {
        logLine(QStringLiteral("❌ Firebase initialization error: Cannot open the accounts file ") + problem->file
                + QStringLiteral(" (") + problem->cause
                + (problem->keptAs.isEmpty() ? QString() : QStringLiteral(", a copy kept as ") + problem->keptAs)
                + QStringLiteral(")"));
        return;
    }
    if (const auto user = auth->currentUser()) {
        logLine(QStringLiteral("✅ Firebase Auth: User session persisted - ") + emailText(*user));
        logLine(QStringLiteral("✅ Firebase Auth: User ID - ") + user->uid);
    } else {
        logLine(QStringLiteral("ℹ️ Firebase Auth: No persisted user session found"));
    }
    // The stream starts with the current state, then one event per sign-in and sign-out.
    authLogSubscription() = auth->authStateChanges().listen([](const std::optional<fb::User> &user) {
        if (user)
            logLine(QStringLiteral("✅ Firebase Auth: Auth state changed - User logged in: ") + emailText(*user));
        else
            logLine(QStringLiteral("ℹ️ Firebase Auth: Auth state changed - User logged out"));
    });
}

} // namespace

fb::FirebaseOptions builtInFirebaseOptions()
{
    // A setting given in the environment at start replaces the built-in one.
    const auto setting = [](const char *name, const char *builtIn) {
        const QString given = qEnvironmentVariable(name);
        return given.isEmpty() ? QString::fromUtf8(builtIn) : given;
    };
    fb::FirebaseOptions options;
    options.apiKey = setting("ZELVO_FIREBASE_API_KEY", ZELVO_FIREBASE_API_KEY);
    options.appId = setting("ZELVO_FIREBASE_APP_ID", ZELVO_FIREBASE_APP_ID);
    options.messagingSenderId = setting("ZELVO_FIREBASE_MESSAGING_SENDER_ID", ZELVO_FIREBASE_MESSAGING_SENDER_ID);
    options.projectId = setting("ZELVO_FIREBASE_PROJECT_ID", ZELVO_FIREBASE_PROJECT_ID);
    options.authDomain = setting("ZELVO_FIREBASE_AUTH_DOMAIN", ZELVO_FIREBASE_AUTH_DOMAIN);
    options.storageBucket = setting("ZELVO_FIREBASE_STORAGE_BUCKET", ZELVO_FIREBASE_STORAGE_BUCKET);
    options.measurementId = setting("ZELVO_FIREBASE_MEASUREMENT_ID", ZELVO_FIREBASE_MEASUREMENT_ID);
    options.authEmulatorHost = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST");
    options.firestoreEmulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST");
    options.storageEmulatorHost = qEnvironmentVariable("FIREBASE_STORAGE_EMULATOR_HOST");
    options.functionsEmulatorHost = qEnvironmentVariable("FIREBASE_FUNCTIONS_EMULATOR_HOST");
    return options;
}

QCoro::Task<> prepareStartup(fb::FirebaseOptions options, QString dataDir)
{
    // The exports an earlier run left (of an account since deleted, perhaps) go before anyone signs in.
    clearLeftoverExportWorkFolders();
    try {
        initializeFirebase(options, dataDir);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("❌ Firebase initialization error: ") + errorText(e));
    }
    // An account deletion that was cut short ends before anything of that account is shown.
    std::optional<fb::User> restored;
    try {
        if (fb::App *app = fb::App::defaultApp())
            restored = fb::Auth::instanceFor(app)->currentUser();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("❌ Firebase initialization error: ") + errorText(e));
    }
    if (restored)
        co_await finishInterruptedDeletion(restored->uid);
    // Screen orientation: a desktop window has none to ask for.
    try {
        co_await NotificationService::initialize();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("⚠️ NotificationService init: ") + errorText(e));
    }
    // Without time zones the reminders fail inside their own guards; the application still starts.
    try {
        PaymentNotificationService::initializeTimezones();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("⚠️ PaymentNotificationService init: ") + errorText(e));
    }
}
