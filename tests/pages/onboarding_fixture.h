#pragma once

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_session_vault.h"
#include "support/view_harness.h"

#include <QPointF>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A credential store that answers "not available" at once: the sign-in is kept in a file.
class NoCredentialStore : public fb::local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done({});
    }
};

// A fresh default app over a temporary data folder, a fresh preferences folder, and the views in
// an offscreen window with their own state container.
class OnboardingFixture {
public:
    explicit OnboardingFixture(std::unique_ptr<ProviderContainer> container = nullptr)
    {
        PreferencesStore::setFolder(m_dir.filePath(QStringLiteral("preferences")));
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<NoCredentialStore>());
        m_app = fb::App::initializeApp(fb::FirebaseOptions{}, m_dir.filePath(QStringLiteral("data")));
        m_harness = std::make_unique<ViewHarness>(std::move(container));
    }
    ~OnboardingFixture()
    {
        m_harness.reset();
        fb::App::resetDefaultApp();
        fb::local::SessionVault::setDefaultKeychainForTesting(nullptr);
    }

    ViewHarness &harness() { return *m_harness; }
    ProviderContainer &container() { return m_harness->container(); }
    fb::App *app() const { return m_app; }
    fb::Auth *auth() const { return fb::Auth::instanceFor(m_app); }
    const QTemporaryDir &dir() const { return m_dir; }
    Navigator &navigator() { return container().read(navigatorProvider); }
    SnackBarMessenger &messenger() { return container().read(snackBarMessengerProvider); }

    // The route stack, starting on `screen`.
    QQuickItem *start(const QString &screen)
    {
        return m_harness->load(QStringLiteral("NavigatorStack"), {{"initialScreen", screen}});
    }
    QQuickItem *find(const QString &objectName) const { return m_harness->find(objectName); }
    // The current route's screen has this objectName.
    bool showing(const QString &objectName)
    {
        QQuickItem *screen = navigator().currentScreen();
        return screen && screen->objectName() == objectName;
    }

private:
    QTemporaryDir m_dir;
    fb::App *m_app = nullptr;
    std::unique_ptr<ViewHarness> m_harness;
};

// Waits until the item of this objectName is shown and enabled and has stopped moving (pages
// slide), then clicks it. False when it never got there.
inline bool clickWhenSettled(OnboardingFixture &fixture, const QString &objectName)
{
    QQuickItem *item = nullptr;
    QPointF last(-1e9, -1e9);
    int still = 0;
    for (int tries = 0; tries < 200; ++tries) {
        item = fixture.find(objectName);
        QQuickItem *stack = fixture.find(QStringLiteral("navigatorStack"));
        const bool stackBusy = stack && stack->property("busy").toBool();
        if (item && item->isVisible() && item->isEnabled() && !stackBusy) {
            const QPointF at = item->mapToScene(QPointF());
            still = at == last ? still + 1 : 0;
            last = at;
            if (still >= 3) {
                ViewHarness::click(item);
                return true;
            }
        }
        QTest::qWait(25);
    }
    qWarning("%s never settled", qPrintable(objectName));
    return false;
}
