#include "url_launcher_provider.h"

#include "platform/firebase/app.h"
#include "platform/firebase/storage.h"

StorageUrlResolver defaultAppStorageResolver()
{
    return [](const QUrl &url) -> QString {
        // One installed by the start-up wins; otherwise the default app's file store answers.
        if (const QString installed = installedStorageUrlResolver()(url); !installed.isEmpty())
            return installed;
        if (!fb::App::defaultApp())
            return {};
        return fb::Storage::instanceFor()->localFileForDownloadUrl(url.toString(QUrl::FullyEncoded));
    };
}

Provider<UrlLauncher> urlLauncherProvider("urlLauncherProvider", [](ProviderContainer &) {
    return std::make_shared<UrlLauncher>(defaultAppStorageResolver());
});
