// The zelvo512 program: describes the bundle beside it, opens the main window and runs the loop.
#include "bundle.h"
#include "engine.h"
#include "link_handler.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    // Taken before the toolkit sees the command line, which it may edit.
    std::vector<std::string> arguments = entryArgumentsFrom(argc, argv);
    engine::Runtime runtime(argc, argv);
#ifdef Q_OS_LINUX
    // The links of the accounts' mails open in this program.
    registerLinkHandler(QCoreApplication::applicationFilePath(),
                        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
#endif

    MainWindow window(describeBundle(QStringLiteral("data"), std::move(arguments)));
    if (!window.OpenWindow(QStringLiteral("zelvo512"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.SetQuitOnClose(true);
    return runtime.run();
}
