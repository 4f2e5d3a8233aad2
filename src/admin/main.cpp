// zelvo512-admin: the deployment operator's grants of administrator rights on the embedded store.
//   zelvo512-admin [--data FOLDER] grant EMAIL [--super]
//   zelvo512-admin [--data FOLDER] revoke EMAIL
// FOLDER is the program's store folder (its default when left out).

#include "platform/async/wait.h"
#include "platform/exception.h"
#include "platform/firebase/app.h"
#include "platform/firebase/local/operator_rights.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zelvo512-admin [--data FOLDER] grant EMAIL [--super]\n"
                         "       zelvo512-admin [--data FOLDER] revoke EMAIL\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's own names, so that the default folder is the program's.
    QCoreApplication::setOrganizationName(QStringLiteral("com.zelvo512"));
    QCoreApplication::setApplicationName(QStringLiteral("zelvo512"));
    QStringList args = app.arguments().mid(1);
    QString dataDir;
    if (args.size() >= 2 && args.front() == QLatin1String("--data")) {
        dataDir = args.at(1);
        args = args.mid(2);
    }
    const bool super = args.size() == 3 && args.at(0) == QLatin1String("grant") && args.at(2) == QLatin1String("--super");
    if (args.size() != 2 && !super)
        return usage();
    if (args.at(0) != QLatin1String("grant") && args.at(0) != QLatin1String("revoke"))
        return usage();
    const fb::local::Rights rights = args.at(0) == QLatin1String("revoke") ? fb::local::Rights::None
                                     : super                                ? fb::local::Rights::SuperAdmin
                                                                            : fb::local::Rights::Admin;
    fb::App *firebase = fb::App::initializeApp(fb::FirebaseOptions{}, dataDir);
    try {
        const QString uid = waitForTask(fb::local::writeRightsOfEmail(firebase, args.at(1), rights));
        const char *what = rights == fb::local::Rights::None ? "has no administrator rights"
                           : super                            ? "is a super administrator"
                                                              : "is an administrator";
        std::printf("%s (%s) %s\n", qPrintable(args.at(1)), qPrintable(uid), what);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        fb::App::resetDefaultApp();
        return 1;
    }
    fb::App::resetDefaultApp();
    return 0;
}
