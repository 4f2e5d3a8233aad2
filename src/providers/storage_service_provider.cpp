/*
 * Supplies a default-constructed StorageService, which takes nothing else from the container.
 */
#include "storage_service_provider.h"

Provider<StorageService> storageServiceProvider("storageServiceProvider",
                                                [](ProviderContainer &) { return std::make_shared<StorageService>(); });
