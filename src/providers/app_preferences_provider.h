#pragma once

#include "provider_container.h"
#include "services/app_preferences.h"

// A new AppPreferences over the shared preferences store.
extern Provider<AppPreferences> appPreferencesProvider;
