#pragma once

#include "support/store_peer.h"
#include "support/store_fixture.h"

#include <QTemporaryDir>
#include <memory>

// A case of the network backend against Google's store emulator with the project's rules loaded,
// called as an administrator (who may use any collection the rules do not name) or as the landlord
// the case plays.
struct CloudStoreCase {
    QTemporaryDir m_dir;
    std::unique_ptr<fb::App> m_app;

    fb::Firestore *store() const { return fb::Firestore::instance(m_app.get()); }
    void put(const QString &path, const Value &v) { waitForTask(store()->doc(path).set(v)); }
    // Writes as `uid`, then signs the one the case plays back in.
    void putAs(const QString &uid, const QString &path, const Value &v)
    {
        const QString playing = m_app->currentUserId();
        m_app->setCurrentUserId(uid);
        put(path, v);
        m_app->setCurrentUserId(playing);
    }
    Value fields(const QString &path)
    {
        const fb::DocumentSnapshot s = waitForTask(store()->doc(path).get());
        return s.exists() ? s.data() : Value();
    }

    // Whether both emulators' addresses are known; the suites check it once, before their cases.
    static bool emulatorsKnown() { return !storeEmulatorHost().isEmpty() && !accountsEmulatorHost().isEmpty(); }
    // A fresh project on the emulator, signed in as the administrator "admin1".
    void openAsAdmin()
    {
        m_app = std::make_unique<fb::App>(emulatorOptions(storeEmulatorHost()), m_dir.path());
        callAsSignedInUser(m_app.get());
        {
            // The owner's bypass: no client makes an administrator.
            AsEmulatorOwner owner;
            put(QStringLiteral("users/admin1"), {{"isAdmin", true}});
        }
        m_app->setCurrentUserId(QStringLiteral("admin1"));
    }
    void close() { m_app.reset(); }
};
