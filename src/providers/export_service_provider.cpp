/*
 * Builds the export service on first read, with no other provider involved.
 */
#include "export_service_provider.h"

Provider<ExportService> exportServiceProvider("exportServiceProvider",
                                              [](ProviderContainer &) { return std::make_shared<ExportService>(); });
