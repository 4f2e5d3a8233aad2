// The application's entry, run by the engine.

#include "engine_api.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/firebase/app.h"
#include "platform/fonts.h"
#include "providers/provider_container.h"
#include "services/platform_wiring.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

extern "C" Q_DECL_EXPORT int zelvo512_app_main(ZelvoEngineContext *context)
{
    loadBundledFonts(QDir(context->bundleDir).absoluteFilePath(QStringLiteral("fonts")));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // The settings of the deployment come with the build; none given, the embedded backend runs.
    fb::App *firebase = fb::App::defaultApp();
    if (!firebase)
        firebase = fb::App::initializeApp(fb::FirebaseOptions{
            QStringLiteral(ZELVO_FIREBASE_API_KEY), QStringLiteral(ZELVO_FIREBASE_APP_ID),
            QStringLiteral(ZELVO_FIREBASE_MESSAGING_SENDER_ID), QStringLiteral(ZELVO_FIREBASE_PROJECT_ID),
            QStringLiteral(ZELVO_FIREBASE_AUTH_DOMAIN), QStringLiteral(ZELVO_FIREBASE_STORAGE_BUCKET),
            QStringLiteral(ZELVO_FIREBASE_MEASUREMENT_ID)});
    wirePlatform(firebase);

    // The app-wide state container lives as long as the view.
    auto *container = new ProviderContainer(context->view);
    container->attachTo(context->qmlEngine);
    installStoredImageProvider(context->qmlEngine);

    context->view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zelvo512/app/Zelvo512App.qml")));
    return context->view->status() == QQuickView::Error ? 1 : 0;
}
