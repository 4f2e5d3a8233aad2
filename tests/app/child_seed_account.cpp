// Creates an account with its user document in a data folder and leaves it signed in, as a
// previous run of the program would (for trying the program by hand on a prepared folder). With
// "admin" after the password, the account is an administrator, granted as the deployment's
// operator grants it (zelvo512-admin), since no one may grant that right to themselves.
#include "platform/async/wait.h"
#include "platform/firebase/document_values.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/operator_rights.h"
#include "services/firestore_service.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool admin = argc == 5 && QByteArray(argv[4]) == "admin";
    if (argc != 4 && !admin) {
        std::fprintf(stderr, "usage: child_seed_account <store folder> <e-mail> <password> [admin]\n");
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
    // The seeded address was never verified; granting it anyway is the operator's explicit choice.
    if (admin)
        waitForTask(fb::local::writeRightsOfEmail(fb::App::defaultApp(), email, fb::local::Rights::Admin, true));
    std::printf("%s\n", qPrintable(credential.user->uid));
    return 0;
}
