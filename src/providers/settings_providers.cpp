/*
 * Keeps the language, currency, theme mode and privacy acceptance in notifiers that load their
 * stored value at construction and write changes back to the preferences. Each setter raises
 * m_changed and updates memory before it first waits, so a load still under way drops its result
 * instead of overwriting the user's choice. Language and currency also go to the signed-in user's
 * document, where a failure is only logged. Views use the apply methods, which start a setter
 * without waiting for it.
 */
#include "settings_providers.h"

#include "app_preferences_provider.h"
#include "auth_notifier.h"
#include "firestore_service_provider.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"

#include <QPointer>
#include <QQmlEngine>

Provider<LanguageNotifier> languageProvider("languageProvider", [](ProviderContainer &c) {
    auto notifier = std::make_shared<LanguageNotifier>(c.readShared(appPreferencesProvider),
                                                       c.readShared(firestoreServiceProvider), &c);
    // The accounts service writes its mails in the interface language.
    try {
        fb::Auth *auth = c.read(firebaseAuthServiceProvider).auth();
        QPointer<fb::Auth> target(auth);
        // A raw pointer will do for the sender, since the connection ends with it; capturing the
        // shared pointer would make the notifier keep itself alive.
        LanguageNotifier *source = notifier.get();
        // The signal reports only later changes, so the current language is passed on first. A
        // stored language that loads afterwards arrives through the connection.
        auth->setLanguageCode(source->language());
        QObject::connect(source, &LanguageNotifier::languageChanged, auth, [target, source] {
            if (target)
                target->setLanguageCode(source->language());
        });
    } catch (const std::exception &e) {
        // The notifier is still returned: without the accounts service the language works, only
        // the link is absent.
        logLine(QStringLiteral("⚠️ LanguageNotifier: ") + errorText(e));
    }
    return notifier;
});
// The constructor starts the load, which asks for the signed-in user at once. authProvider is
// therefore created, if it can be, before this value is recorded, and is released after it.
Provider<CurrencyNotifier> currencyProvider("currencyProvider", [](ProviderContainer &c) {
    return std::make_shared<CurrencyNotifier>(c.readShared(appPreferencesProvider),
                                              c.readShared(firestoreServiceProvider), &c);
});
Provider<ThemeModeNotifier> themeModeProvider("themeModeProvider", [](ProviderContainer &c) {
    return std::make_shared<ThemeModeNotifier>(c.readShared(appPreferencesProvider));
});
Provider<PrivacyPolicyNotifier> privacyPolicyAcceptedProvider("privacyPolicyAcceptedProvider", [](ProviderContainer &c) {
    return std::make_shared<PrivacyPolicyNotifier>(c.readShared(appPreferencesProvider));
});

namespace {

// The container keeps ownership; the engine gets a bare pointer, or null when no container is
// attached to it.
template <class T>
T *fromContainer(QQmlEngine *engine, const Provider<T> &provider)
{
    ProviderContainer *container = ProviderContainer::forEngine(engine);
    return container ? &container->read(provider) : nullptr;
}

// The signed-in user's id, read once from the container's signed-in state.
std::optional<QString> signedInUid(ProviderContainer *container)
{
    if (!container)
        return std::nullopt;
    try {
        const AuthState &state = container->read(authProvider).state();
        // An empty uid counts as nobody, so callers do not address a document with an empty id.
        if (state.uid && !state.uid->isEmpty())
            return state.uid;
    } catch (const std::exception &e) {
        // No accounts (the platform did not start): nobody is signed in.
        logLine(QStringLiteral("⚠️ Settings: signed-in state unavailable: ") + errorText(e));
    }
    return std::nullopt;
}

// Runs a setter for a view, which does not wait: a failure is logged.
void runForView(QCoro::Task<> task, const char *what)
{
    // The lambda captures nothing on purpose: parameters are moved into the coroutine's frame,
    // while captures would die with the temporary closure at the first suspension.
    [](QCoro::Task<> t, QString name) -> QCoro::Task<> {
        try {
            // Awaiting rethrows what the task threw; a task merely dropped would lose its failure.
            co_await std::move(t);
        } catch (const std::exception &e) {
            logLine(QStringLiteral("❌ ") + name + QStringLiteral(": ") + errorText(e));
        }
    }(std::move(task), QString::fromLatin1(what));
}

// The match is exact and case-sensitive: "fr" passes, "FR" and "fr-FR" do not. It guards both the
// load and the setter.
bool isLanguage(const QString &code)
{
    return code == QLatin1String("fr") || code == QLatin1String("tr") || code == QLatin1String("en");
}

} // namespace

// --- Language ----------------------------------------------------------------------------------

LanguageNotifier::LanguageNotifier(std::shared_ptr<AppPreferences> preferences,
                                   std::shared_ptr<FirestoreService> firestoreService, ProviderContainer *container,
                                   QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_firestoreService(std::move(firestoreService)),
      m_container(container)
{
    // A QCoro task starts at once, so the load runs inside the constructor up to its first
    // suspension. The members it uses must be initialised by then.
    runForView(_loadLanguage(), "LanguageNotifier");
}

LanguageNotifier::~LanguageNotifier() = default;

LanguageNotifier *LanguageNotifier::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return fromContainer(qmlEngine, languageProvider);
}

QCoro::Task<> LanguageNotifier::_loadLanguage()
{
    // The notifier may be destroyed during the wait, so the liveness token and the preferences are
    // held in the coroutine's own frame.
    const Alive alive = m_lifetime.alive();
    const auto preferences = m_preferences;
    const std::optional<QString> stored = co_await preferences->getPreferredLanguage();
    // The order matters: m_changed is a member and may be read only once alive has been tested.
    if (!alive || m_changed)
        co_return;
    // An unknown stored code leaves the current language in place, and an equal one emits nothing.
    if (stored && isLanguage(*stored) && *stored != m_language) {
        m_language = *stored;
        emit languageChanged();
    }
}

QCoro::Task<> LanguageNotifier::setLanguage(QString code)
{
    if (!isLanguage(code))
        co_return;
    const Alive alive = m_lifetime.alive();
    const auto preferences = m_preferences;
    const auto firestoreService = m_firestoreService;
    // Raised before the signal and the wait, so that a load resuming in between gives up.
    m_changed = true;
    m_language = code;
    // Notifies even when the code is the current one, unlike setCurrent.
    emit languageChanged();
    // A failure here leaves the method, so the document is not updated; through apply it ends up
    // in the log.
    co_await preferences->setPreferredLanguage(code);
    if (!alive)
        co_return;
    // Looked up after the wait, so the change goes to whoever is signed in by now. It needs
    // m_container, hence the test of alive just before.
    const std::optional<QString> uid = signedInUid(m_container);
    if (!uid)
        co_return;
    // The choice already stands in memory and in the preferences, so a failed update does not undo
    // it.
    try {
        Value changes = Value::object();
        changes["language"] = code.toStdString();
        changes["updatedAt"] = Clock::nowSeconds();
        co_await firestoreService->updateUserDocument(*uid, changes);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("Erreur lors de la synchronisation de la langue avec Firestore: ") + errorText(e));
    }
}

void LanguageNotifier::apply(const QString &code) { runForView(setLanguage(code), "LanguageNotifier"); }

// --- Currency ----------------------------------------------------------------------------------

CurrencyNotifier::CurrencyNotifier(std::shared_ptr<AppPreferences> preferences,
                                   std::shared_ptr<FirestoreService> firestoreService, ProviderContainer *container,
                                   QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_firestoreService(std::move(firestoreService)),
      m_container(container)
{
    runForView(_loadCurrency(), "CurrencyNotifier");
}

CurrencyNotifier::~CurrencyNotifier() = default;

CurrencyNotifier *CurrencyNotifier::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return fromContainer(qmlEngine, currencyProvider);
}

// Stands before each use of setCurrent, so codes from the document, the preferences and the views
// pass the same test.
bool CurrencyNotifier::_isValidCurrency(const QString &code)
{
    return code == QLatin1String("EUR") || code == QLatin1String("USD") || code == QLatin1String("TRY") ||
           code == QLatin1String("CFA");
}

// Leaves checking the code to its callers; a repeated code emits nothing.
void CurrencyNotifier::setCurrent(const QString &code)
{
    if (code == m_currency)
        return;
    m_currency = code;
    emit currencyChanged();
}

// The user's document takes precedence over the preferences, and within it the top-level field
// over the nested one. With no top-level currency and "TRY" under "preferences", the result is
// TRY. With "GBP" at the top level the nested field is not looked at, the code fails the check,
// and the stored preference decides.
QCoro::Task<> CurrencyNotifier::_loadCurrency()
{
    const Alive alive = m_lifetime.alive();
    const auto preferences = m_preferences;
    const auto firestoreService = m_firestoreService;
    if (const std::optional<QString> uid = signedInUid(m_container)) {
        std::optional<QString> code;
        try {
            const std::optional<Value> doc = co_await firestoreService->getUserDocument(*uid);
            if (doc) {
                code = value::textAt(*doc, "currency");
                if (!code) {
                    auto prefs = doc->find("preferences");
                    if (prefs != doc->end() && !prefs->is_null()) {
                        // Thrown to reach the catch below, so a malformed field is treated like a
                        // document that cannot be read.
                        if (!prefs->is_object())
                            throw Exception(QStringLiteral("\"preferences\" is not a map"));
                        code = value::textAt(*prefs, "currency");
                    }
                }
            }
        } catch (const std::exception &e) {
            // No code is kept after a failure, which sends the load on to the stored preference.
            code.reset();
            logLine(QStringLiteral("Erreur lors du chargement de la devise depuis Firestore: ") + errorText(e));
        }
        // Tested after a failed read too, as that wait may equally have outlasted the notifier or
        // seen a setter run.
        if (!alive || m_changed)
            co_return;
        if (code && _isValidCurrency(*code)) {
            setCurrent(*code);
            // Copies the document's code to the preferences, where a later load without a readable
            // document finds it.
            co_await preferences->setCurrency(*code);
            co_return;
        }
    }
    // Reached when nobody is signed in, or when the document gave no valid code.
    const QString stored = co_await preferences->getCurrency();
    if (!alive || m_changed)
        co_return;
    if (!stored.isEmpty() && _isValidCurrency(stored))
        setCurrent(stored);
}

QCoro::Task<> CurrencyNotifier::setCurrency(QString code)
{
    if (!_isValidCurrency(code)) {
        logLine(QStringLiteral("Devise invalide: ") + code);
        co_return;
    }
    const Alive alive = m_lifetime.alive();
    const auto preferences = m_preferences;
    const auto firestoreService = m_firestoreService;
    // Makes a load still waiting for the document or the preferences drop what it finds.
    m_changed = true;
    setCurrent(code);
    co_await preferences->setCurrency(code);
    if (!alive)
        co_return;
    const std::optional<QString> uid = signedInUid(m_container);
    if (!uid)
        co_return;
    try {
        Value changes = Value::object();
        changes["currency"] = code.toStdString();
        // Written beside the top-level field because _loadCurrency looks in both places; updating
        // one alone could leave two different codes.
        changes["preferences.currency"] = code.toStdString();
        changes["updatedAt"] = Clock::nowSeconds();
        co_await firestoreService->updateUserDocument(*uid, changes);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("Erreur lors de la synchronisation de la devise avec Firestore: ") + errorText(e));
    }
}

void CurrencyNotifier::apply(const QString &code) { runForView(setCurrency(code), "CurrencyNotifier"); }

// --- Theme mode --------------------------------------------------------------------------------

ThemeModeNotifier::ThemeModeNotifier(std::shared_ptr<AppPreferences> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
    runForView(_loadThemeMode(), "ThemeModeNotifier");
}

ThemeModeNotifier::~ThemeModeNotifier() = default;

ThemeModeNotifier *ThemeModeNotifier::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return fromContainer(qmlEngine, themeModeProvider);
}

// These words are what the preferences store; _loadThemeMode and apply compare against the same
// ones, so they must change together.
QString ThemeModeNotifier::nameOf(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        // Shares the final return, which also covers a value outside the enumeration.
        break;
    }
    return QStringLiteral("system");
}

QCoro::Task<> ThemeModeNotifier::_loadThemeMode()
{
    const Alive alive = m_lifetime.alive();
    const auto preferences = m_preferences;
    const QString stored = co_await preferences->getThemeMode();
    if (!alive || m_changed)
        co_return;
    // Text other than exactly "light" or "dark" means System: "Dark" or an empty string does too.
    const ThemeMode mode = stored == QLatin1String("light")  ? ThemeMode::Light
                           : stored == QLatin1String("dark") ? ThemeMode::Dark
                                                             : ThemeMode::System;
    if (mode != m_mode) {
        m_mode = mode;
        emit themeModeChanged();
    }
}

QCoro::Task<> ThemeModeNotifier::setThemeMode(ThemeMode mode)
{
    // The local copy keeps the preferences alive through the write. No member is used after the
    // wait, so no liveness test is needed.
    const auto preferences = m_preferences;
    m_changed = true;
    if (mode != m_mode) {
        m_mode = mode;
        emit themeModeChanged();
    }
    const QString name = nameOf(mode);
    // Written even when the mode did not change. If "dark" is stored and the user picks System
    // before the load ends, while m_mode is still System, nothing is emitted, but skipping the
    // write would bring dark back at the next start.
    co_await preferences->setThemeMode(name);
}

void ThemeModeNotifier::apply(const QString &mode)
{
    // The three names differ, so at most one mode matches; an unknown text does nothing.
    for (ThemeMode m : {ThemeMode::System, ThemeMode::Light, ThemeMode::Dark})
        if (mode == nameOf(m))
            runForView(setThemeMode(m), "ThemeModeNotifier");
}

// --- Privacy policy ----------------------------------------------------------------------------

PrivacyPolicyNotifier::PrivacyPolicyNotifier(std::shared_ptr<AppPreferences> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
    // Until the load ends m_accepted keeps its initial value. Readers follow acceptedChanged,
    // which stays silent if the stored value is the same.
    runForView(_loadPrivacyPolicyStatus(), "PrivacyPolicyNotifier");
}

PrivacyPolicyNotifier::~PrivacyPolicyNotifier() = default;

PrivacyPolicyNotifier *PrivacyPolicyNotifier::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return fromContainer(qmlEngine, privacyPolicyAcceptedProvider);
}

QCoro::Task<> PrivacyPolicyNotifier::_loadPrivacyPolicyStatus()
{
    const Alive alive = m_lifetime.alive();
    const auto preferences = m_preferences;
    const bool stored = co_await preferences->hasAcceptedPrivacyPolicy();
    // An answer given during the wait outranks the stored one.
    if (!alive || m_changed)
        co_return;
    if (stored != m_accepted) {
        m_accepted = stored;
        emit acceptedChanged();
    }
}

QCoro::Task<> PrivacyPolicyNotifier::setAccepted(bool accepted)
{
    const auto preferences = m_preferences;
    // Raised even for an unchanged value, since that too is an answer the load must not replace.
    m_changed = true;
    if (accepted != m_accepted) {
        m_accepted = accepted;
        emit acceptedChanged();
    }
    // Stores false as well as true, so an acceptance can be withdrawn.
    co_await preferences->setHasAcceptedPrivacyPolicy(accepted);
}

void PrivacyPolicyNotifier::apply(bool accepted) { runForView(setAccepted(accepted), "PrivacyPolicyNotifier"); }
