/*
 * Ties a screen's state to the app's providers and decides when the screen reads its records.
 * componentComplete() looks up the container, subscribes to language, currency and sign-in, then
 * calls start(). Later, another user leads to restart(), a store that opens late to storeOpened(),
 * and a return to the screen to readAgain() if writes were committed meanwhile. Without a
 * container the settings fall back to fixed values and start() still runs.
 */
#include "screen_state.h"

#include "app/shell/navigator.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/store_opening.h"
#include "services/firestore_service.h"
#include "app/shell/snack_bar_messenger.h"
#include "providers/auth_notifier.h"
#include "providers/firestore_service_provider.h"
#include "providers/settings_providers.h"
#include "providers/storage_service_provider.h"
#include "translate/translations.h"

ScreenState::ScreenState(QObject *parent) : QObject(parent) {}

ScreenState::~ScreenState() = default;

void ScreenState::componentComplete()
{
    m_container = ProviderContainer::of(this);
    if (m_container) {
        m_language = &m_container->read(languageProvider);
        m_currency = &m_container->read(currencyProvider);
        m_auth = &m_container->read(authProvider);
        connect(m_language, &LanguageNotifier::languageChanged, this, &ScreenState::languageChanged);
        connect(m_currency, &CurrencyNotifier::currencyChanged, this, &ScreenState::currencyChanged);
        connect(m_auth, &AuthNotifier::stateChanged, this, &ScreenState::onAuthStateChanged);
        // Taken before start(), so that a later stateChanged for the same user does not restart
        // the screen.
        m_uid = m_auth->uid();
    }
    m_started = true;
    // Counted before start() reads: a write committed during that first read makes the next
    // screenShown() read again.
    m_writesSeen = fb::Firestore::committedWrites();
    followStore();
    // The view's first bindings ran before the container was known.
    emit languageChanged();
    emit currencyChanged();
    if (m_container) {
        emit userChanged();
        emit recordsReadableChanged();
    }
    start();
}

void ScreenState::followStore()
{
    if (!m_container)
        return;
    fb::Firestore *store = nullptr;
    try {
        store = firestore().firestore();
    } catch (const std::exception &) {
        return; // no app: nothing to read, nothing that opens later
    }
    // A store without an open error needs no connection, since start() can read it straight away.
    if (!store || !fb::openErrorOf(store))
        return;
    connect(store, &fb::Firestore::opened, this, [this] {
        emit recordsReadableChanged();
        storeOpened();
    });
}

bool ScreenState::recordsUnreadable() const
{
    if (!m_container)
        return false;
    try {
        fb::Firestore *store = firestore().firestore();
        return store && fb::openErrorOf(store).has_value();
    } catch (const std::exception &) {
        return false;
    }
}

// With 7 writes seen and 9 now, it stores 9 and reads; coming back while the count is still 9 does
// nothing. The count is stored before the read, so a write that lands during it is noticed next
// time.
void ScreenState::screenShown()
{
    if (!m_started)
        return;
    const quint64 writes = fb::Firestore::committedWrites();
    if (writes == m_writesSeen)
        return;
    m_writesSeen = writes;
    readAgain();
}

// Compares the uid alone, so other changes of the sign-in state cause no restart. m_uid is set
// before the signal, because bindings read it from there.
void ScreenState::onAuthStateChanged()
{
    const QString uid = m_auth ? m_auth->uid() : QString();
    if (uid == m_uid)
        return;
    m_uid = uid;
    emit userChanged();
    restart();
}

QString ScreenState::language() const
{
    return m_language ? m_language->language() : QStringLiteral("fr");
}

QString ScreenState::currency() const
{
    return m_currency ? m_currency->currency() : QStringLiteral("EUR");
}

QString ScreenState::uid() const
{
    return m_uid;
}

const AuthState &ScreenState::authState() const
{
    // Static, because the caller gets a reference that has to outlive this call.
    static const AuthState signedOut;
    return m_auth ? m_auth->state() : signedOut;
}

// Needs a container and may throw when there is no app; followStore() and recordsUnreadable()
// handle both cases around it.
FirestoreService &ScreenState::firestore() const
{
    return m_container->read(firestoreServiceProvider);
}

StorageService &ScreenState::storage() const
{
    return m_container->read(storageServiceProvider);
}

Navigator &ScreenState::navigator() const
{
    return m_container->read(navigatorProvider);
}

SnackBarMessenger &ScreenState::messenger() const
{
    return m_container->read(snackBarMessengerProvider);
}

AuthNotifier &ScreenState::auth() const
{
    return m_container->read(authProvider);
}

QString ScreenTexts::operator()(const QString &key) const
{
    const TranslationTable *table = translate::table(m_table);
    return table ? translate::lookup(*table, m_language, key) : key;
}
