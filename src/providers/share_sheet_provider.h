#pragma once

#include "platform/desktop/share_sheet.h"
#include "provider_container.h"

// Offers exported files to the user: a saved copy or the folder in the file manager.
extern Provider<ShareSheet> shareSheetProvider;
