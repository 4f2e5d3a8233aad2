#pragma once

#include "app/pages/tenants/tenant_screen_fixture.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_session_vault.h"
#include "support/view_harness.h"
#include "support/wait_or_fail.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTest>
#include <QUrl>

// A screen of the module that another area has not built yet gets a plain stand-in, so that a test
// can check what a screen pushes by its name.
inline void standInFor(const QString &screen)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlEngine probe;
    probe.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&probe);
    component.setData(QStringLiteral("import Zelvo512\n%1 {}\n").arg(screen).toUtf8(), QUrl());
    if (component.isError())
        qmlRegisterType(QUrl(QStringLiteral("file://" ZELVO_SOURCE_DIR "/tests/app/qml/TestScreen.qml")), "Zelvo512", 1,
                        0, screen.toUtf8().constData());
}

// The name the navigator pushed a screen by.
inline QString pushedName(QQuickItem *screen)
{
    QQmlContext *context = screen ? qmlContext(screen) : nullptr;
    return context ? context->baseUrl().fileName().section(QLatin1Char('.'), 0, 0) : QString();
}

// Sign-ins kept in the data folder: there is no OS credential store in the tests.
class FolderOnlyKeychain : public fb::local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done({});
    }
};

// A landlord signed in through the accounts client, so that the screens' signed-in state (from
// `authProvider`) holds them.
inline std::unique_ptr<TenantScreenFixture> landlordFixture()
{
    fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<FolderOnlyKeychain>());
    auto f = std::make_unique<TenantScreenFixture>();
    waitForTask(fb::Auth::instanceFor(f->app())
                    ->createUserWithEmailAndPassword(QStringLiteral("owner@zelvo.fr"), QStringLiteral("secret-123")));
    return f;
}

// Writes a record of the fixtures' "owner1" as the signed-in landlord's.
inline void putOwned(TenantScreenFixture &f, const QString &path, Value record)
{
    const std::string uid = f.app()->currentUserId().toStdString();
    for (const char *key : {"ownerId", "userId"})
        if (record.contains(key))
            record[key] = uid;
    f.put(path, record);
}

// `screen` pushed over a plain first route, once its slide-in ended; its state.
template <class State>
State *pushScreen(TenantScreenFixture &f, const QString &screen)
{
    f.openAlone(QStringLiteral("TenantsPage"));
    QCoro::Task<QVariant> route = f.navigator().push(screen);
    Q_UNUSED(route);
    f.settle();
    // The slide-in, so that clicks land where they aim.
    WAIT_OR_FAIL([&f] { return f.navigator().currentScreen() && f.navigator().currentScreen()->x() == 0.0; }, 5000);
    return TenantScreenFixture::stateOf<State>(f.navigator().currentScreen());
}

// The "text" of the item with this objectName, or a marker naming the missing item.
inline QString textOf(const ViewHarness &harness, const QString &objectName)
{
    QQuickItem *item = harness.find(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
}

// The label of a chip of FilterChips.
inline QString chipLabel(const ViewHarness &harness, const QString &chipName)
{
    QQuickItem *chip = harness.find(chipName);
    QQuickItem *label = chip ? chip->findChild<QQuickItem *>(QStringLiteral("chipLabel")) : nullptr;
    return label ? label->property("text").toString() : QStringLiteral("<no %1>").arg(chipName);
}

// One row per interface language, in a column "language".
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"fr", "en", "tr"})
        QTest::newRow(language) << QString::fromLatin1(language);
}
