// For the host's tests: on a store folder, "link" creates an account and prints the link of the
// verification mail the accounts wrote for it; "status" prints whether its address is verified.
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_accounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 || (QByteArray(argv[3]) != "link" && QByteArray(argv[3]) != "status")) {
        std::fprintf(stderr, "usage: child_account_link <store folder> <e-mail> link|status\n");
        return 2;
    }
    fb::App::initializeApp(fb::FirebaseOptions{}, QString::fromLocal8Bit(argv[1]));
    fb::Auth *auth = fb::Auth::instanceFor();
    const QString email = QString::fromLocal8Bit(argv[2]);
    if (QByteArray(argv[3]) == "status") {
        const auto account = auth->backend()->accountByEmail(email);
        std::printf("%s\n", !account ? "none" : account->emailVerified ? "verified" : "unverified");
        return 0;
    }
    waitForTask(auth->createUserWithEmailAndPassword(email, QStringLiteral("secret12")));
    waitForTask(auth->sendEmailVerification());
    QDir outbox(auth->outboxDir());
    const QStringList mails = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    QFile mail(outbox.filePath(mails.value(0)));
    if (mails.isEmpty() || !mail.open(QIODevice::ReadOnly))
        return 1;
    const QString link =
        QRegularExpression(QStringLiteral("\r\n    (zelvo:\\S+)\r\n")).match(QString::fromUtf8(mail.readAll())).captured(1);
    std::printf("%s\n", qPrintable(link));
    return link.isEmpty() ? 1 : 0;
}
