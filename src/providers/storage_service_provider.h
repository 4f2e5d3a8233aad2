#pragma once

#include "provider_container.h"
#include "services/storage_service.h"

// A StorageService over the default app's file store.
extern Provider<StorageService> storageServiceProvider;
