/*
 * Defines the provider whose factory builds AppPreferences without reading other providers.
 */
#include "app_preferences_provider.h"

Provider<AppPreferences> appPreferencesProvider("appPreferencesProvider",
                                                [](ProviderContainer &) { return std::make_shared<AppPreferences>(); });
