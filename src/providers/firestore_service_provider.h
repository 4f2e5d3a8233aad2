#pragma once

#include "provider_container.h"
#include "services/firestore_service.h"

// One FirestoreService over the default app's store, for the life of the application.
extern Provider<FirestoreService> firestoreServiceProvider;
