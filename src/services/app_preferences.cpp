/*
 * Reads and writes the local settings as keys and values in the one shared PreferencesStore. The
 * public methods pick a key, and for most reads a fallback, then hand over to a free coroutine
 * that awaits the store before it touches it. The coroutines take their arguments by value, so
 * these stay alive in the coroutine frame while it is suspended. Logging out and clearing chain
 * several such steps, each awaited before the next one starts.
 */
#include "app_preferences.h"

#include "platform/desktop/preferences_store.h"

// The operations are free coroutines over the shared store, so that none of them depends on the
// AppPreferences instance that started it.
namespace {

// An absent key comes back as an empty optional, so the caller can tell "nothing stored" from a
// stored text.
QCoro::Task<std::optional<QString>> readString(QString key)
{
    auto store = co_await PreferencesStore::getInstance();
    co_return store->getString(key);
}

// The fallback is only returned, not stored: the key stays absent until a setter writes it.
QCoro::Task<QString> readString(QString key, QString fallback)
{
    auto store = co_await PreferencesStore::getInstance();
    co_return store->getString(key).value_or(fallback);
}

QCoro::Task<bool> readBool(QString key, bool fallback)
{
    auto store = co_await PreferencesStore::getInstance();
    co_return store->getBool(key).value_or(fallback);
}

QCoro::Task<> writeString(QString key, QString value)
{
    auto store = co_await PreferencesStore::getInstance();
    co_await store->setString(key, value);
}

QCoro::Task<> writeBool(QString key, bool value)
{
    auto store = co_await PreferencesStore::getInstance();
    co_await store->setBool(key, value);
}

QCoro::Task<> removeKey(QString key)
{
    auto store = co_await PreferencesStore::getInstance();
    co_await store->remove(key);
}

QCoro::Task<> clearKeepingFirstLaunch()
{
    // The flag has to be read before clear(), which removes it with the rest; read afterwards it
    // would come back as false.
    const bool firstLaunchCompleted = co_await readBool(AppPreferences::kIsFirstLaunchCompleted, false);
    auto store = co_await PreferencesStore::getInstance();
    co_await store->clear();
    // A false flag needs no write, since an absent key already reads as false in
    // isFirstLaunchCompleted().
    if (firstLaunchCompleted)
        co_await writeBool(AppPreferences::kIsFirstLaunchCompleted, true);
}

QCoro::Task<> logoutSteps()
{
    // The flag goes first: if a removal below fails, the store already says that nobody is logged
    // in. Language, currency and the other settings are left alone.
    co_await writeBool(AppPreferences::kIsLoggedIn, false);
    co_await removeKey(AppPreferences::kUserEmail);
    co_await removeKey(AppPreferences::kUserFullName);
}

} // namespace

QCoro::Task<std::optional<QString>> AppPreferences::getPreferredLanguage() { return readString(kPreferredLanguageCode); }
QCoro::Task<> AppPreferences::setPreferredLanguage(QString languageCode) { return writeString(kPreferredLanguageCode, std::move(languageCode)); }

QCoro::Task<QString> AppPreferences::getCurrency() { return readString(kCurrency, QStringLiteral("EUR")); }
QCoro::Task<> AppPreferences::setCurrency(QString currencyCode) { return writeString(kCurrency, std::move(currencyCode)); }

QCoro::Task<QString> AppPreferences::getThemeMode() { return readString(kThemeMode, QStringLiteral("system")); }
QCoro::Task<> AppPreferences::setThemeMode(QString mode) { return writeString(kThemeMode, std::move(mode)); }

QCoro::Task<bool> AppPreferences::isFirstLaunchCompleted() { return readBool(kIsFirstLaunchCompleted, false); }
QCoro::Task<> AppPreferences::setFirstLaunchCompleted(bool completed) { return writeBool(kIsFirstLaunchCompleted, completed); }

QCoro::Task<bool> AppPreferences::hasAcceptedPrivacyPolicy() { return readBool(kHasAcceptedPrivacyPolicy, false); }
QCoro::Task<> AppPreferences::setHasAcceptedPrivacyPolicy(bool accepted) { return writeBool(kHasAcceptedPrivacyPolicy, accepted); }

// Push and e-mail notifications count as on until the user turns them off; SMS has to be turned
// on.
QCoro::Task<bool> AppPreferences::getPushNotifications() { return readBool(kPushNotifications, true); }
QCoro::Task<> AppPreferences::setPushNotifications(bool enabled) { return writeBool(kPushNotifications, enabled); }
QCoro::Task<bool> AppPreferences::getEmailNotifications() { return readBool(kEmailNotifications, true); }
QCoro::Task<> AppPreferences::setEmailNotifications(bool enabled) { return writeBool(kEmailNotifications, enabled); }
QCoro::Task<bool> AppPreferences::getSmsNotifications() { return readBool(kSmsNotifications, false); }
QCoro::Task<> AppPreferences::setSmsNotifications(bool enabled) { return writeBool(kSmsNotifications, enabled); }

QCoro::Task<> AppPreferences::logout() { return logoutSteps(); }
QCoro::Task<> AppPreferences::clearAllPreferences() { return clearKeepingFirstLaunch(); }
