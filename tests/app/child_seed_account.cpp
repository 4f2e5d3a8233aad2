// Creates an account with its user document in a data folder and leaves it signed in, as a
// previous run of the program would (for trying the program by hand on a prepared folder).
#include "platform/async/wait.h"
#include "platform/firebase/auth.h"
#include "services/firestore_service.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: child_seed_account <store folder> <e-mail> <password>\n");
        return 2;
    }
    fb::App::initializeApp(fb::FirebaseOptions{}, QString::fromLocal8Bit(argv[1]));
    const QString email = QString::fromLocal8Bit(argv[2]);
    const QString password = QString::fromLocal8Bit(argv[3]);
    const fb::UserCredential credential =
        waitForTask(fb::Auth::instanceFor()->createUserWithEmailAndPassword(email, password));
    NewUserDocument doc;
    doc.country = QStringLiteral("FR");
    doc.currency = QStringLiteral("EUR");
    doc.email = email;
    doc.fullName = QStringLiteral("Test");
    doc.language = QStringLiteral("fr");
    doc.uid = credential.user->uid;
    doc.legalAccepted = true;
    FirestoreService service;
    waitForTask(service.createUserDocument(doc));
    std::printf("%s\n", qPrintable(credential.user->uid));
    return 0;
}
