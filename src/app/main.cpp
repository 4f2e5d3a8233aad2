// The application's entry, run by the engine.

#include "account_links.h"
#include "app_startup.h"
#include "data_folder_notice.h"
#include "engine_api.h"
#include "platform/async/wait.h"
#include "platform/desktop/single_instance.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/firebase/app.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "providers/provider_container.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <cstdio>
#include <cstdlib>

extern "C" Q_DECL_EXPORT int zelvo512_app_main(ZelvoEngineContext *context)
{
    // The data and preferences folders are named after these.
    QCoreApplication::setOrganizationName(QStringLiteral("com.zelvo512"));
    QCoreApplication::setApplicationName(QStringLiteral("zelvo512"));

    // A link of the program's scheme that the desktop (or the person) asked it to open.
    const QString link = AccountLinks::linkArgument(context->entryArgs);
    // A second instance on the same data folder would write under the first one's feet: it hands
    // its link to the running one.
    auto *instance = new SingleInstance(fb::App::defaultDataDir(), context->view, link);
    if (!instance->isFirst()) {
        // Handing the link or the window over is what this start was for: it succeeded, and the
        // program leaves before its window exists (an entry's 0 would open it). Nothing is open
        // yet but the log.
        if (instance->handedOver()) {
            logLine(QStringLiteral("ℹ️ Zelvo512 is already running: its window is brought to the front."));
            std::fflush(nullptr);
            std::_Exit(0);
        }
        logLine(QStringLiteral("⚠️ Zelvo512 is already running, and does not answer."));
        return 1;
    }
    if (!instance->folderProblem().isEmpty())
        logLine(QStringLiteral("⚠️ ") + instance->folderProblem());
    DataFolderNotice::setProblem(instance->problem());
    QObject::connect(instance, &SingleInstance::messageReceived, instance,
                     [](const QString &message) { AccountLinks::instance().deliver(message); });
    AccountLinks::instance().deliver(link);
    QQuickView *view = context->view;
    QObject::connect(instance, &SingleInstance::activationRequested, view, [view] {
        // The view may sit inside the host's window: it is that window that comes forward.
        QWindow *window = view;
        while (window->parent())
            window = window->parent();
        window->show();
        window->raise();
        window->requestActivate();
    });

    loadBundledFonts(QDir(context->bundleDir).absoluteFilePath(QStringLiteral("fonts")));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // Each step is awaited before the next; nothing is shown until they are done.
    waitForTask(prepareStartup(builtInFirebaseOptions()));
    DataFolderNotice::followStores(fb::App::defaultApp());
    // Named in the log as on the screen.
    if (!DataFolderNotice::storeProblems().empty())
        logLine(QStringLiteral("⚠️ ") + DataFolderNotice::text(QStringLiteral("en")).replace(QLatin1Char('\n'), QLatin1Char(' ')));

    // The app-wide state container lives as long as the view.
    auto *container = new ProviderContainer(context->view);
    container->attachTo(context->qmlEngine);
    installStoredImageProvider(context->qmlEngine);

    context->view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zelvo512/app/Zelvo512App.qml")));
    return context->view->status() == QQuickView::Error ? 1 : 0;
}
