/*
 * Builds the share sheet from a default SaveDialog and the container's shared URL launcher.
 */
#include "share_sheet_provider.h"

#include "url_launcher_provider.h"

Provider<ShareSheet> shareSheetProvider("shareSheetProvider", [](ProviderContainer &c) {
    return std::make_shared<ShareSheet>(ShareSheet::SaveDialog{}, c.readShared(urlLauncherProvider));
});
