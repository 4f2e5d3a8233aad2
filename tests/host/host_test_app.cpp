// A small application for the host's tests: one scene from the bundle's assets, and the entry
// arguments it was given written to the file ZELVO_TEST_ARGUMENTS names.
#include "engine_api.h"

#include <QDir>
#include <QFile>
#include <QQuickView>
#include <QUrl>

extern "C" Q_DECL_EXPORT int zelvo512_app_main(ZelvoEngineContext *context)
{
    const QString record = qEnvironmentVariable("ZELVO_TEST_ARGUMENTS");
    if (!record.isEmpty()) {
        QFile file(record);
        if (file.open(QIODevice::WriteOnly))
            file.write(context->entryArgs.join(QLatin1Char('\n')).toUtf8());
    }
    context->view->setSource(QUrl::fromLocalFile(QDir(context->bundleDir).filePath(QStringLiteral("scene.qml"))));
    return context->view->status() == QQuickView::Ready ? 0 : 1;
}
