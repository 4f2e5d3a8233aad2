#pragma once

#include "platform/desktop/url_launcher.h"
#include "provider_container.h"

// Opens links in the outside application; storage URLs through the resolver the start-up installs.
extern Provider<UrlLauncher> urlLauncherProvider;
