#pragma once

#include "provider_container.h"
#include "services/openai_service.h"

// One OpenAIService over the default app's store, for the life of the application. Not a QObject,
// so the views cannot reach it by name.
extern Provider<OpenAIService> openAIServiceProvider;
