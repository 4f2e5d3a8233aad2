// The zelvo512 program: describes the bundle beside it, opens the main window and runs the loop.
#include "bundle.h"
#include "engine.h"
#include "link_handler.h"
#include "main_window.h"
#include "termination_signals.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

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

    // A SIGTERM or SIGINT closes the program as its window's close does: the store is closed
    // cleanly and an account deletion under way is finished or left marked for the next start.
    // One that comes while the window opens (the start-up's own steps run then) waits for the loop.
    TerminationSignals termination;
    bool opened = false;
    bool closeRequested = false;
    MainWindow window(describeBundle(QStringLiteral("data"), std::move(arguments)));
    QObject::connect(&termination, &TerminationSignals::received, &window, [&](int) {
        if (opened)
            window.RequestClose();
        else
            closeRequested = true;
    });
    if (!window.OpenWindow(QStringLiteral("zelvo512"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.SetQuitOnClose(true);
    opened = true;
    if (closeRequested)
        QTimer::singleShot(0, &window, [&window] { window.RequestClose(); });
    return runtime.run();
}
