#pragma once

#include "platform/desktop/url_launcher.h"
#include "provider_container.h"

// Opens links in the outside application; storage URLs resolve to the default app's stored files.
extern Provider<UrlLauncher> urlLauncherProvider;

// Storage URLs to the local files of the default app's file store.
StorageUrlResolver defaultAppStorageResolver();
