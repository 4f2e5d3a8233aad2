// zelvo512-admin: the deployment operator's grants of administrator rights on the embedded store.
//   zelvo512-admin [--data FOLDER] grant EMAIL [--super] [--allow-unverified-email]
//   zelvo512-admin [--data FOLDER] revoke EMAIL
// FOLDER is the program's store folder (its default when left out). Options may stand anywhere.
// A grant goes only to an account whose e-mail was verified, unless --allow-unverified-email says otherwise.

#include "platform/async/wait.h"
#include "platform/exception.h"
#include "platform/firebase/app.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_accounts.h"
#include "platform/firebase/local/operator_rights.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zelvo512-admin [--data FOLDER] grant EMAIL [--super] [--allow-unverified-email]\n"
                         "       zelvo512-admin [--data FOLDER] revoke EMAIL\n"
                         "A grant to an e-mail that was never verified is refused unless --allow-unverified-email is given.\n");
    return 2;
}

struct Command {
    QString dataDir;
    bool super = false;
    bool unverifiedAllowed = false;
    QStringList words; // the action and its e-mail
};

// The options wherever they stand ("--data FOLDER", "--data=FOLDER", "--super"); "--" ends them.
std::optional<Command> parse(const QStringList &args)
{
    Command c;
    bool dataGiven = false;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            c.words << arg;
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--super") && !c.super) {
            c.super = true;
        } else if (arg == QLatin1String(fb::local::kAllowUnverifiedOption) && !c.unverifiedAllowed) {
            c.unverifiedAllowed = true;
        } else if (arg == QLatin1String("--data") && !dataGiven && i + 1 < args.size()) {
            c.dataDir = args.at(++i);
            dataGiven = true;
        } else if (arg.startsWith(QLatin1String("--data=")) && !dataGiven) {
            c.dataDir = arg.mid(7);
            dataGiven = true;
        } else {
            return std::nullopt;
        }
        if (dataGiven && c.dataDir.isEmpty())
            return std::nullopt;
    }
    if (c.words.size() != 2)
        return std::nullopt;
    if (c.words.at(0) != QLatin1String("grant") && c.words.at(0) != QLatin1String("revoke"))
        return std::nullopt;
    if ((c.super || c.unverifiedAllowed) && c.words.at(0) != QLatin1String("grant"))
        return std::nullopt;
    return c;
}

// What keeps the folder from being the program's store; empty when it is one. Nothing is created
// at a folder the operator may have mistyped.
QString notAStore(const QString &dataDir)
{
    const QDir dir(dataDir);
    if (!QFileInfo(dataDir).isDir())
        return QStringLiteral("%1 is not a folder: give the program's store folder with --data.").arg(dir.absolutePath());
    for (const QString &name : {fb::Firestore::databaseFileName(), fb::local::LocalAccounts::fileName()})
        if (!QFileInfo(dir.absoluteFilePath(name)).isFile())
            return QStringLiteral("%1 holds no %2: it is not the program's store folder (give it with --data).")
                .arg(dir.absolutePath(), name);
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's own names, so that the default folder is the program's.
    QCoreApplication::setOrganizationName(QStringLiteral("com.zelvo512"));
    QCoreApplication::setApplicationName(QStringLiteral("zelvo512"));
    const std::optional<Command> command = parse(app.arguments().mid(1));
    if (!command)
        return usage();
    const QString dataDir = command->dataDir.isEmpty() ? fb::App::defaultDataDir() : command->dataDir;
    if (const QString problem = notAStore(dataDir); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const QString &email = command->words.at(1);
    const bool revoke = command->words.at(0) == QLatin1String("revoke");
    const fb::local::Rights rights = revoke ? fb::local::Rights::None
                                     : command->super ? fb::local::Rights::SuperAdmin
                                                      : fb::local::Rights::Admin;
    fb::App *firebase = fb::App::initializeApp(fb::FirebaseOptions{}, dataDir);
    try {
        const QString uid = waitForTask(fb::local::writeRightsOfEmail(firebase, email, rights, command->unverifiedAllowed));
        const char *what = revoke ? "has no administrator rights" : command->super ? "is a super administrator" : "is an administrator";
        std::printf("%s (%s) %s\n", qPrintable(email), qPrintable(uid), what);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        fb::App::resetDefaultApp();
        return 1;
    }
    fb::App::resetDefaultApp();
    return 0;
}
