#pragma once

#include "platform/firebase/app.h"

#include <QCoro/QCoroTask>
#include <QString>

// The deployment's options, compiled in from the ZELVO_FIREBASE_* build settings; the same names in
// the environment replace them, and FIREBASE_AUTH_EMULATOR_HOST, FIRESTORE_EMULATOR_HOST,
// FIREBASE_STORAGE_EMULATOR_HOST and FIREBASE_FUNCTIONS_EMULATOR_HOST point a service at an emulator.
fb::FirebaseOptions builtInFirebaseOptions();

// Prepares the platform services in their fixed order before the root application starts: the
// exports an earlier run left cleared, the platform app with its store and accounts (failures
// logged, start-up goes on), the local notifications (failures logged) and the time-zone database.
// `dataDir` empty: the user's data folder. The account-state log subscription lives for the rest of
// the run.
QCoro::Task<> prepareStartup(fb::FirebaseOptions options, QString dataDir = {});
