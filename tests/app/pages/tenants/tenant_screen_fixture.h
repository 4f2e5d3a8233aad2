/*
 * Prepares the surroundings that the tenant screen tests run in and builds the records they store.
 * The fixture's constructor sets the preferences folder, clock, app, signed-in user and view
 * harness in turn; a test then writes records with put(), opens a first route with openAlone() and
 * reaches a screen's state object through stateOf(). The record functions only return values,
 * which have no effect until they are written to the store. The preferences folder, the clock and
 * the default app are set through static calls, so two fixtures alive at once would disturb each
 * other.
 */
#pragma once

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "services/platform_wiring.h"
#include "support/store_fixture.h"
#include "support/view_harness.h"
#include "support/wait_or_fail.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A tenant screen over a temporary default app with a signed-in landlord "owner1", a fixed clock
// and a navigator whose first route is a plain screen, so that screens pushed on it can close.
class TenantScreenFixture {
public:
    TenantScreenFixture()
    {
        // Redirected before the app and the harness exist, so that preferences read while they
        // start come from the temporary directory.
        PreferencesStore::setFolder(m_dir.path());
        Clock::setNow(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        m_app = fb::App::initializeApp(fb::FirebaseOptions{}, m_dir.filePath(QStringLiteral("data")));
        wirePlatform(m_app);
        // The record functions below write this same id as "ownerId"; change both together.
        fb::Auth::instanceFor(m_app)->setUserForTesting(fb::User{QStringLiteral("owner1")});
        harness = std::make_unique<ViewHarness>();
        // The QML engine takes ownership of the provider, so the bare `new` needs no matching
        // delete. It is registered before any screen loads.
        harness->engine().addImageProvider(QLatin1String(StoredImageProvider::kProviderId),
                                           new StoredImageProvider({}, m_dir.filePath(QStringLiteral("cache"))));
    }
    ~TenantScreenFixture()
    {
        // The harness must go first, while the app it was wired to still exists. Left to member
        // destruction it would go last, after the app was reset and the temporary directory
        // removed.
        harness.reset();
        fb::App::resetDefaultApp();
        Clock::useSystemTime();
    }

    fb::App *app() const { return m_app; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a record as its owner.
    void put(const QString &docPath, const Value &fields)
    {
        // Blocks until the write has ended, so a screen opened on the next line already finds the
        // record.
        waitForTask(fb::Firestore::instance(m_app)->doc(docPath).set(fields));
    }
    Value fields(const QString &docPath) const
    {
        // A missing document gives a null Value, which is how the tests tell that a record was
        // deleted.
        const fb::DocumentSnapshot snap = waitForTask(fb::Firestore::instance(m_app)->doc(docPath).get());
        return snap.exists() ? snap.data() : Value();
    }

    // Loads the navigator with `screen` as its only route.
    QQuickItem *openAlone(const QString &screen, const QVariantMap &args = {})
    {
        harness->load(QStringLiteral("NavigatorStack"),
                      {{"initialScreen", screen}, {"initialArgs", args}});
        WAIT_OR_FAIL([this] { return navigator().currentScreen() != nullptr; }, 5000);
        return navigator().currentScreen();
    }
    // Waits until the route stack's transition has ended, so that clicks land where they aim.
    void settle()
    {
        QQuickItem *stack = harness->find(QStringLiteral("navigatorStack"));
        // A stack that was not found keeps the condition false, so the wait runs out instead of
        // dereferencing null.
        WAIT_OR_FAIL([stack] { return stack && !stack->property("busy").toBool(); }, 5000);
    }
    Navigator &navigator() { return harness->container().read(navigatorProvider); }
    SnackBarMessenger &messenger() { return harness->container().read(snackBarMessengerProvider); }

    template <class State>
    static State *stateOf(QQuickItem *screen)
    {
        // Gives null both when there is no screen and when its state is of another class, so
        // callers check the result before using it.
        return screen ? qobject_cast<State *>(screen->property("screenState").value<QObject *>()) : nullptr;
    }

    std::unique_ptr<ViewHarness> harness;

private:
    QTemporaryDir m_dir;
    fb::App *m_app = nullptr;
};

// A null `propertyId` leaves the key out altogether instead of storing an empty one. `createdAt`
// is in seconds since the epoch and also fills "updatedAt".
inline Value tenantRecord(const char *name, const char *propertyId = nullptr, qint64 createdAt = 1700000000)
{
    Value t = Value::object();
    t["ownerId"] = "owner1";
    t["fullName"] = name;
    t["phone"] = "0601020304";
    if (propertyId)
        t["propertyId"] = propertyId;
    t["createdAt"] = createdAt;
    t["updatedAt"] = createdAt;
    return t;
}

// An empty `title` is stored as an empty string, not left out, so that a screen has to fall back
// on the address.
inline Value propertyRecord(const char *title, const char *address, qint64 createdAt = 1700000000)
{
    Value p = Value::object();
    p["ownerId"] = "owner1";
    p["title"] = title;
    p["address"] = address;
    p["createdAt"] = createdAt;
    p["updatedAt"] = createdAt;
    return p;
}

// The lease is active unless `status` says otherwise; pass "ended" for one that should not hold
// its tenant.
inline Value leaseRecord(const char *tenantId, const char *propertyId, qint64 dueDay, const char *status = "active")
{
    Value c = Value::object();
    c["ownerId"] = "owner1";
    c["propertyId"] = propertyId;
    c["tenantId"] = tenantId;
    c["monthlyRent"] = 750.0;
    c["currency"] = "EUR";
    c["dueDay"] = dueDay;
    c["startDate"] = 1700000000;
    c["deposit"] = 1500.0;
    c["status"] = status;
    c["createdAt"] = 1700000000;
    c["updatedAt"] = 1700000000;
    return c;
}

// The property is fixed to "p1", so `contractId` should name a lease on that property.
inline Value paymentRecord(const char *contractId, const char *tenantId, const QString &period)
{
    Value p = Value::object();
    p["ownerId"] = "owner1";
    p["contractId"] = contractId;
    p["propertyId"] = "p1";
    p["tenantId"] = tenantId;
    p["period"] = period.toStdString();
    p["amount"] = 750.0;
    p["currency"] = "EUR";
    p["paidAt"] = 1700000000;
    p["paymentMethod"] = "cash";
    p["createdAt"] = 1700000000;
    p["updatedAt"] = 1700000000;
    return p;
}
