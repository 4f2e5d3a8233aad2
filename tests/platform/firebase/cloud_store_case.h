#pragma once

#include "support/store_peer.h"
#include "support/store_fixture.h"
#include "support/tls_proxy.h"

#include <QTemporaryDir>
#include <memory>

// A case of the network backend against Google's store emulator with the project's rules loaded,
// called as an administrator (who may use any collection the rules do not name) or as the landlord
// the case plays.
struct CloudStoreCase {
    QTemporaryDir m_dir;
    std::unique_ptr<fb::App> m_app;
    // On a run over TLS, the store's production channel reaches the emulator through it; the channel
    // is kept per address for the process, and so is the route.
    std::unique_ptr<TlsRoute> m_route;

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
    // On a run over TLS, the route the cases' store takes; false when it cannot be set up.
    bool routeOverTls()
    {
        if (!overTls())
            return true;
        m_route = tlsRunRouteTo(storeEmulatorHost(), {QByteArrayLiteral("h2")});
        if (!m_route)
            return false;
        qputenv("ZELVO_FIRESTORE_HOST", m_route->hostPort().toUtf8());
        return true;
    }
    // A fresh project on the emulator, signed in as the administrator "admin1". Over TLS, no emulator
    // address: the production channel, to ZELVO_FIRESTORE_HOST.
    void openAsAdmin()
    {
        m_app = std::make_unique<fb::App>(emulatorOptions(overTls() ? QString() : storeEmulatorHost()), m_dir.path());
        callAsSignedInUser(m_app.get());
        {
            // The owner's bypass: no client makes an administrator.
            AsEmulatorOwner owner;
            put(QStringLiteral("users/admin1"), {{"isAdmin", true}});
        }
        m_app->setCurrentUserId(QStringLiteral("admin1"));
    }
    void close() { m_app.reset(); }
    // Whether a run over TLS went through its route (a plain run always did).
    bool tookTheRoute() const { return !m_route || m_route->connections() > 0; }
};
