// The application's entry, run by the engine.

#include "engine_api.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/fonts.h"
#include "providers/provider_container.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

extern "C" Q_DECL_EXPORT int zelvo512_app_main(ZelvoEngineContext *context)
{
    loadBundledFonts(QDir(context->bundleDir).absoluteFilePath(QStringLiteral("fonts")));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // The app-wide state container lives as long as the view.
    auto *container = new ProviderContainer(context->view);
    container->attachTo(context->qmlEngine);
    installStoredImageProvider(context->qmlEngine);

    context->view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zelvo512/app/Zelvo512App.qml")));
    return context->view->status() == QQuickView::Error ? 1 : 0;
}
