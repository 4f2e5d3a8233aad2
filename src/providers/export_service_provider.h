#pragma once

#include "provider_container.h"
#include "services/export_service.h"

// The one ExportService of the run, over the default app's stores.
extern Provider<ExportService> exportServiceProvider;
