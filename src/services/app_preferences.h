#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The one access path to the preferences store: the user's local settings and first-launch flags.
// It holds nothing itself; every instance reads and writes the one shared store, and the store's
// own failures reach the caller.
class AppPreferences {
public:
    static constexpr const char *kPreferredLanguageCode = "preferredLanguageCode";
    static constexpr const char *kCurrency = "currency";
    static constexpr const char *kThemeMode = "themeMode";
    static constexpr const char *kIsFirstLaunchCompleted = "isFirstLaunchCompleted";
    static constexpr const char *kHasAcceptedPrivacyPolicy = "hasAcceptedPrivacyPolicy";
    static constexpr const char *kPushNotifications = "pushNotifications";
    static constexpr const char *kEmailNotifications = "emailNotifications";
    static constexpr const char *kSmsNotifications = "smsNotifications";
    static constexpr const char *kIsLoggedIn = "isLoggedIn";
    static constexpr const char *kUserEmail = "userEmail";
    static constexpr const char *kUserFullName = "userFullName";

    QCoro::Task<std::optional<QString>> getPreferredLanguage();
    QCoro::Task<> setPreferredLanguage(QString languageCode);

    QCoro::Task<QString> getCurrency(); // "EUR" when absent
    QCoro::Task<> setCurrency(QString currencyCode);

    QCoro::Task<QString> getThemeMode(); // "system" when absent
    QCoro::Task<> setThemeMode(QString mode);

    QCoro::Task<bool> isFirstLaunchCompleted();
    QCoro::Task<> setFirstLaunchCompleted(bool completed);

    QCoro::Task<bool> hasAcceptedPrivacyPolicy();
    QCoro::Task<> setHasAcceptedPrivacyPolicy(bool accepted);

    QCoro::Task<bool> getPushNotifications();  // true when absent
    QCoro::Task<> setPushNotifications(bool enabled);
    QCoro::Task<bool> getEmailNotifications(); // true when absent
    QCoro::Task<> setEmailNotifications(bool enabled);
    QCoro::Task<bool> getSmsNotifications();   // false when absent
    QCoro::Task<> setSmsNotifications(bool enabled);

    // isLoggedIn false, then userEmail and userFullName removed.
    QCoro::Task<> logout();
    // Every key removed; the first-launch flag is written again when it was set.
    QCoro::Task<> clearAllPreferences();
};
