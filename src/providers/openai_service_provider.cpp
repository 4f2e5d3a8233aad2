/*
 * Hands the service the Firestore instance, fetched only on first read.
 */
#include "openai_service_provider.h"

#include "platform/firebase/firestore.h"

Provider<OpenAIService> openAIServiceProvider("openAIServiceProvider", [](ProviderContainer &) {
    return std::make_shared<OpenAIService>(fb::Firestore::instance());
});
