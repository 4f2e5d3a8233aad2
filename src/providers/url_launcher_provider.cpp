#include "url_launcher_provider.h"

Provider<UrlLauncher> urlLauncherProvider("urlLauncherProvider",
                                          [](ProviderContainer &) { return std::make_shared<UrlLauncher>(); });
