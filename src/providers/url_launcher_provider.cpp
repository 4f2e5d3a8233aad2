#include "url_launcher_provider.h"

#include "platform/desktop/temporary_folder.h"

#include <QStandardPaths>

Provider<UrlLauncher> urlLauncherProvider("urlLauncherProvider", [](ProviderContainer &) {
    auto launcher = std::make_shared<UrlLauncher>();
    // The folders that exports are written to, so that the share step can show them.
    launcher->setAllowedFolders({applicationTemporaryFolder(),
                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
    return launcher;
});
