#pragma once

#include "platform/firebase/app.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>

// The callable "seedNotificationTemplates" as the embedded backend runs it: writes the default
// templates, one per notification type with French, English and Turkish texts, under fixed ids so
// that a second call adds nothing twice. Runs as the caller (the store lets administrators only
// write templates). Answers {"message": text}.
QCoro::Task<Value> seedNotificationTemplates(fb::App *app, Value parameters);

// Registers it with the app's functions of the region the console calls.
void registerNotificationTemplateSeeding(fb::App *app);
