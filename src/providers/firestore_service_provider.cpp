/*
 * Builds the Firestore service on first read, from no other provider.
 */
#include "firestore_service_provider.h"

Provider<FirestoreService> firestoreServiceProvider("firestoreServiceProvider",
                                                    [](ProviderContainer &) { return std::make_shared<FirestoreService>(); });
