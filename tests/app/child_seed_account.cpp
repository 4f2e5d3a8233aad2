// Creates an account with its user document in a data folder and leaves it signed in, as a
// previous run of the program would (for trying the program by hand on a prepared folder). With
// "admin" after the password, the account is an administrator: written straight into the store,
// since no one may grant that right to themselves.
#include "platform/async/wait.h"
#include "platform/firebase/document_values.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/auth.h"
#include "services/firestore_service.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <sqlite3.h>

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
    if (admin) {
        const QString path = QStringLiteral("users/") + doc.uid;
        Value fields = waitForTask(fb::Firestore::instance()->doc(path).get()).data();
        fields["isAdmin"] = true;
        const QByteArray file =
            QDir(fb::App::defaultApp()->dataDir()).absoluteFilePath(fb::Firestore::databaseFileName()).toUtf8();
        sqlite3 *db = nullptr;
        sqlite3_stmt *update = nullptr;
        const std::string data = fb::detail::encodeDocument(fields, path);
        const QByteArray id = doc.uid.toUtf8();
        const bool done = sqlite3_open(file.constData(), &db) == SQLITE_OK
                          && sqlite3_prepare_v2(db, "UPDATE documents SET data = ? WHERE collection = 'users' AND id = ?",
                                                -1, &update, nullptr) == SQLITE_OK
                          && sqlite3_bind_text(update, 1, data.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK
                          && sqlite3_bind_text(update, 2, id.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK
                          && sqlite3_step(update) == SQLITE_DONE;
        sqlite3_finalize(update);
        sqlite3_close(db);
        if (!done) {
            std::fprintf(stderr, "cannot make %s an administrator\n", qPrintable(email));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(credential.user->uid));
    return 0;
}
