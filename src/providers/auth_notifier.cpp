/*
 * Keeps the signed-in state in step with the account service and the user document, and turns away
 * barred accounts. Account events, the sign-in methods and the watch on the user document all lead
 * to setState. m_generation orders them: a new user, a sign-out or a refusal raises it, and a load
 * or watch event that started under another number is dropped. Coroutines that use members after
 * an await take an alive flag first and test it before anything else, because the notifier may be
 * destroyed while they are suspended.
 */
#include "auth_notifier.h"

#include "app_preferences_provider.h"
#include "firestore_service_provider.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "services/device_info_service.h"
#include "services/user_data_eraser.h"

#include <QQmlEngine>

Provider<FirebaseAuthService> firebaseAuthServiceProvider(
    "firebaseAuthServiceProvider", [](ProviderContainer &) { return std::make_shared<FirebaseAuthService>(); });

// The services are handed over as shared pointers, which lets a suspended coroutine hold on to one
// after the notifier is gone.
Provider<AuthNotifier> authProvider("authProvider", [](ProviderContainer &c) {
    return std::make_shared<AuthNotifier>(c.readShared(appPreferencesProvider), c.readShared(firebaseAuthServiceProvider),
                                          c.readShared(firestoreServiceProvider));
});

namespace {

// A text field of the user document: absent and null read as none; any other type is a failure.
std::optional<QString> textField(const Value &doc, const char *key)
{
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return std::nullopt;
    // In loadUserData this failure leads to the account's own name and email being shown instead.
    if (!it->is_string())
        throw Exception(QStringLiteral("the field \"%1\" of the user document is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

// Absent, null and non-boolean values all read as false; only a stored true counts.
bool flagSet(const Value &doc, const char *key)
{
    auto it = doc.find(key);
    return it != doc.end() && it->is_boolean() && it->get<bool>();
}

bool barred(const Value &doc) { return flagSet(doc, "isBanned") || flagSet(doc, "isSuspended"); }

// Takes the service by value because the caller does not wait: the coroutine's own copy keeps it
// alive until the sign-out ends. Failures are logged here, as nobody awaits the task to receive
// them.
QCoro::Task<> signOutQuietly(std::shared_ptr<FirebaseAuthService> authService)
{
    try {
        co_await authService->signOut();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("❌ AuthNotifier: sign-out of a refused account failed: ") + errorText(e));
    }
}

} // namespace

AuthNotifier::AuthNotifier(std::shared_ptr<AppPreferences> preferences, std::shared_ptr<FirebaseAuthService> authService,
                           std::shared_ptr<FirestoreService> firestoreService, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_authService(std::move(authService)),
      m_firestoreService(std::move(firestoreService))
{
    // A user kept from an earlier run is applied before listening, so the state is right from the
    // start. If the stream then reports the same user, onAuthEvent drops the event.
    if (const auto user = m_authService->currentUser())
        applyUser(*user);
    m_subscription = m_authService->authStateChanges().listen(
        [this](const std::optional<fb::User> &user) { onAuthEvent(user); },
        [](std::exception_ptr error) { logLine(QStringLiteral("❌ AuthNotifier: ") + errorText(error)); });
}

AuthNotifier::~AuthNotifier() = default;

// Gives the views the container's own notifier, so that they share its state with the rest of the
// program; null when the engine has no container.
AuthNotifier *AuthNotifier::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    ProviderContainer *container = ProviderContainer::forEngine(qmlEngine);
    return container ? &container->read(authProvider) : nullptr;
}

void AuthNotifier::setState(AuthState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void AuthNotifier::applyUser(const fb::User &user)
{
    // Raised before the watch and the load start, since both remember the number they began with.
    ++m_generation;
    m_refusal.clear();
    m_lastAccountRefused = false;
    setState(AuthState::signedIn(user.email, user.displayName, user.uid));
    watchModeration(user.uid);
    // Not awaited: the state already shows the account's own name and email, and the document's
    // replace them when they arrive.
    loadUserData(user.uid);
}

void AuthNotifier::watchModeration(const QString &uid)
{
    // Ends the previous user's watch first, so that it is gone even when the new one cannot be
    // started.
    m_userWatch = Subscription();
    try {
        const quint64 generation = m_generation;
        fb::Firestore *store = m_firestoreService->firestore();
        m_userWatch = store->collection(QStringLiteral("users")).doc(uid).snapshots().listen(
            [this, generation](const fb::DocumentSnapshot &snap) {
                // A snapshot still under way from an earlier sign-in, or one that follows a
                // refusal, carries an old number and is ignored.
                if (generation != m_generation || !snap.exists())
                    return;
                try {
                    if (barred(snap.data()))
                        refuseBarred();
                } catch (const std::exception &) {
                    // An unreadable document is refused at the next sign-in.
                }
            },
            [](std::exception_ptr) {});
    } catch (const std::exception &e) {
        logLine(QStringLiteral("❌ AuthNotifier: ") + errorText(e));
    }
}

void AuthNotifier::refuseBarred()
{
    // Raised first, so that a load still running cannot sign the account in again. The queued call
    // compares the number too: if the refusal made it 5 and a new sign-in makes it 6 before the
    // call runs, the new user's watch is left alone.
    const quint64 generation = ++m_generation;
    // Ended after this event: the refusal may come from the watch's own callback.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation)
                m_userWatch = Subscription();
        },
        Qt::QueuedConnection);
    // Known to whoever follows the state: the first-screen decision then shows the sign-in screen.
    m_refusal = FirebaseAuthService::textForCode(QStringLiteral("user-disabled"), {});
    // Both refusal fields are set before setState, because listeners of stateChanged may read them
    // at once. The sign-out event that follows does not clear them; applyUser does.
    m_lastAccountRefused = true;
    setState(AuthState::signedOut());
    signOutQuietly(m_authService);
    emit refused(m_refusal);
}

void AuthNotifier::onAuthEvent(const std::optional<fb::User> &user)
{
    if (m_holdingEvents) {
        // Only the latest event is kept, as it alone describes where the account ended up.
        m_heldEvent = user;
        return;
    }
    if (user) {
        // An event that arrives late, after that user has already been signed out again (a refused
        // sign-in), is stale.
        const auto current = m_authService->currentUser();
        if (!current || current->uid != user->uid)
            return;
        // Nor does it bring anything when the sign-in already applied that user.
        if (m_state.hasUser() && *m_state.uid == user->uid)
            return;
        applyUser(*user);
    } else {
        // Without a new number, a load begun before the sign-out could finish later and put the
        // user back.
        ++m_generation;
        m_userWatch = Subscription();
        setState(AuthState::signedOut());
    }
}

// Replaces the account's name and email in the state with those of the user document. With no
// document, the account's own are used if it has an email; otherwise the state stays as it is.
QCoro::Task<> AuthNotifier::loadUserData(QString uid)
{
    const Alive alive = m_lifetime.alive();
    const quint64 generation = m_generation;
    const auto service = m_firestoreService;
    std::optional<AuthState> next;
    bool failed = false;
    try {
        const std::optional<Value> doc = co_await service->getUserDocument(uid);
        // alive comes first, since reading m_generation of a destroyed notifier would be invalid.
        if (!alive || generation != m_generation)
            co_return;
        // A sign-in kept from an earlier run is checked here, before anything else is shown.
        if (doc && barred(*doc)) {
            refuseBarred();
            co_return;
        }
        if (doc) {
            next = AuthState::signedIn(textField(*doc, "email"), textField(*doc, "fullName"), uid);
        } else if (const auto user = m_authService->currentUser(); user && user->email) {
            next = AuthState::signedIn(user->email, user->displayName, uid);
        }
    } catch (...) {
        // Only noted here, because the notifier may be gone by now; the check after the handler
        // decides whether the failure still matters.
        failed = true;
    }
    if (!alive || generation != m_generation)
        co_return;
    if (failed) {
        // A failed read does not sign anyone out: the state falls back to what the account service
        // knows.
        if (const auto user = m_authService->currentUser())
            next = AuthState::signedIn(user->email, user->displayName, uid);
    }
    if (next)
        setState(*next);
}

// Reports a pending deletion through the shared flag, which stays false when the read fails. An
// account without a document is neither barred nor pending.
QCoro::Task<bool> AuthNotifier::isBarred(QString uid, std::shared_ptr<bool> deletionPending)
{
    const auto service = m_firestoreService;
    std::optional<Value> doc;
    try {
        doc = co_await service->getUserDocument(uid);
    } catch (const std::exception &e) {
        // Unchecked, the account is not let in.
        logLine(QStringLiteral("❌ AuthNotifier: moderation check failed: ") + errorText(e));
        throw PlainException(FirebaseAuthService::textForCode(QStringLiteral("network-request-failed"), {}));
    }
    *deletionPending = doc && flagSet(*doc, UserDataEraser::kPendingField);
    co_return doc && barred(*doc);
}

namespace {
// Ends the holding of account events when the sign-in check is over, however it ends.
struct EventHold {
    Alive alive;
    // Replaced by login when the outcome changes what should happen to the held event. It captures
    // the notifier, so the destructor runs it only while that is alive.
    std::function<void()> release;
    ~EventHold()
    {
        if (alive && release)
            release();
    }
};
} // namespace

QCoro::Task<> AuthNotifier::login(QString email, QString password)
{
    const Alive alive = m_lifetime.alive();
    const auto authService = m_authService;
    const auto firestoreService = m_firestoreService;
    // Holding starts before the request, since the account event can arrive while the moderation
    // check is still running and would show the account too early.
    m_holdingEvents = true;
    m_heldEvent.reset();
    auto hold = std::unique_ptr<EventHold>(new EventHold{alive, {}});
    // The default release, which also runs when the sign-in itself throws. Holding is switched off
    // before the event is passed on, or onAuthEvent would store it again.
    hold->release = [this] {
        m_holdingEvents = false;
        if (auto held = std::exchange(m_heldEvent, std::nullopt))
            onAuthEvent(*held);
    };

    const fb::UserCredential credential = co_await authService->signInWithEmailAndPassword(email, password);
    if (!alive || !credential.user)
        co_return;
    const QString uid = credential.user->uid;

    bool refuse = false;
    std::exception_ptr checkFailure;
    const auto deletionPending = std::make_shared<bool>(false);
    try {
        refuse = co_await isBarred(uid, deletionPending);
    } catch (...) {
        // Kept for later because a handler cannot contain co_await, and the sign-out below has to
        // be awaited.
        checkFailure = std::current_exception();
    }
    // An account whose deletion was cut short is finished off, not signed in.
    if (*deletionPending || UserDataEraser::isPending(uid)) {
        // The event is thrown away instead of delivered, so the account does not appear while its
        // deletion is being finished. This branch precedes the refusal, so a pending deletion is
        // finished even for a barred account.
        if (alive)
            hold->release = [this] {
                m_holdingEvents = false;
                m_heldEvent.reset();
            };
        // Marked before the wait, so the deletion is on record even if only the user document told
        // of it.
        UserDataEraser::markPending(uid);
        co_await finishInterruptedDeletion(uid);
        if (alive) {
            ++m_generation;
            setState(AuthState::signedOut());
        }
        throw PlainException(FirebaseAuthService::textForCode(QStringLiteral("user-not-found"), {}));
    }
    if (refuse || checkFailure) {
        if (alive) {
            // The refused account's own sign-in event never reaches the state.
            hold->release = [this] {
                m_holdingEvents = false;
                m_heldEvent.reset();
            };
        }
        try {
            // Events stay held during this wait, so neither the sign-in nor the sign-out of the
            // refused account gets through. A failed sign-out is only logged, and the caller still
            // receives the reason for the refusal.
            co_await authService->signOut();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("❌ AuthNotifier: sign-out of a refused account failed: ") + errorText(e));
        }
        if (alive) {
            ++m_generation;
            setState(AuthState::signedOut());
        }
        // A check that could not be made is reported as such, not as a disabled account.
        if (checkFailure)
            std::rethrow_exception(checkFailure);
        throw PlainException(FirebaseAuthService::textForCode(QStringLiteral("user-disabled"), {}));
    }
    if (!alive)
        co_return;
    // Delivers the held event now. If it brought this user, applyUser has already run and the test
    // below keeps it from running twice.
    hold.reset();
    // The account event may still be on its way: the checked account is signed in now.
    if (!m_state.hasUser() || *m_state.uid != uid)
        applyUser(*credential.user);

    // The account is signed in: a failure of the bookkeeping below does not undo that.
    try {
        co_await firestoreService->updateLastSuccessfulLogin(uid);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("❌ AuthNotifier: Error updating the last sign-in: ") + errorText(e));
    }
    // The service is passed by reference across an await; the local shared pointer keeps it valid.
    co_await DeviceInfoService::updateDeviceInfoInFirestore(uid, *firestoreService);
    if (!alive)
        co_return;
    // Awaited, unlike the load started by applyUser, so that login ends only after this reading of
    // the document.
    co_await loadUserData(uid);
}

// Creates the account first and its document second, because the document needs the new uid.
// Events are not held here, so the account may show with its own email before the document exists;
// the load at the end then brings in the stored name.
QCoro::Task<> AuthNotifier::registerUser(QString country, QString currency, QString email, QString fullName,
                                         QString language, QString password, QString phone, bool legalAccepted)
{
    const Alive alive = m_lifetime.alive();
    const auto authService = m_authService;
    const auto firestoreService = m_firestoreService;
    const fb::UserCredential credential = co_await authService->registerWithEmailAndPassword(email, password);
    if (!credential.user)
        co_return;
    const QString uid = credential.user->uid;
    NewUserDocument doc;
    doc.country = country;
    doc.currency = currency;
    doc.email = email;
    doc.fullName = fullName;
    doc.language = language;
    doc.phone = phone;
    doc.uid = uid;
    doc.legalAccepted = legalAccepted;
    std::exception_ptr failure;
    try {
        QCoro::Task<> creation = firestoreService->createUserDocument(doc);
        co_await std::move(creation);
    } catch (...) {
        // Stored so that the removal of the account can be awaited outside the handler.
        failure = std::current_exception();
    }
    if (failure) {
        // An account without its user document could never sign in cleanly: remove it, so that
        // the same address can simply be registered again.
        try {
            co_await authService->auth()->deleteUser();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("❌ AuthNotifier: the new account could not be removed: ") + errorText(e));
        }
        // The caller gets the reason the document failed, even when removing the account failed as
        // well.
        std::rethrow_exception(failure);
    }
    co_await DeviceInfoService::updateDeviceInfoInFirestore(uid, *firestoreService);
    if (!alive)
        co_return;
    co_await loadUserData(uid);
}

QCoro::Task<> AuthNotifier::logout()
{
    const Alive alive = m_lifetime.alive();
    const auto authService = m_authService;
    const auto preferences = m_preferences;
    // Comes first: if the sign-out throws, the preferences and the state are left as they were.
    co_await authService->signOut();
    co_await preferences->logout();
    if (!alive)
        co_return;
    // The sign-out event may have done the same already; repeating it is harmless and covers an
    // event that has not arrived yet.
    ++m_generation;
    setState(AuthState::signedOut());
}

QCoro::Task<> AuthNotifier::sendPasswordResetEmail(QString email)
{
    // The local copy keeps the service alive during the wait, even if the notifier is destroyed.
    const auto authService = m_authService;
    co_await authService->sendPasswordResetEmail(email);
}

QCoro::Task<> AuthNotifier::reloadUserData()
{
    // Does nothing when nobody is signed in. If the account changes during the load, loadUserData
    // drops the result.
    if (const auto user = m_authService->currentUser())
        co_await loadUserData(user->uid);
}
