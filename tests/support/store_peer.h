#pragma once

#include "peer_address.h"
#include "platform/firebase/app.h"

#include <QUuid>
#include <QtTest>

// The document store emulator the test run started (tests/support/store_emulator.sh): its address is
// in the file that ZELVO_STORE_EMULATOR_ADDRESS_FILE names.
inline QString storeEmulatorHost() { return peerAddress("ZELVO_STORE_EMULATOR_ADDRESS_FILE"); }

// Options for the network backend on the emulator, under a project of its own so that tests sharing
// the emulator never see each other's documents.
inline fb::FirebaseOptions emulatorOptions(const QString &host)
{
    fb::FirebaseOptions options;
    options.projectId = QStringLiteral("demo-zelvo-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    options.firestoreEmulatorHost = host;
    return options;
}

// Suites registered a second time with ZELVO_TEST_STORE_BACKEND=emulator run on the network backend.
inline bool onStoreEmulator()
{
    return qEnvironmentVariable("ZELVO_TEST_STORE_BACKEND") == QLatin1String("emulator");
}

// A case the emulator cannot serve (it evaluates no access rules; its commits are not atomic).
#define SKIP_ON_STORE_EMULATOR(reason)                                                                           \
    do {                                                                                                         \
        if (onStoreEmulator())                                                                                   \
            QSKIP(reason);                                                                                       \
    } while (false)
