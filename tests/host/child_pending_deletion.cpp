// Leaves a data folder as a run leaves it that was stopped while it deleted an account: the
// account signed in and kept so, with <rounds> properties, tenants, leases and payments whose
// names begin with <mark>, and its deletion begun. Prints the account's uid.
#include "platform/async/wait.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"
#include "services/platform_wiring.h"
#include "services/user_data_eraser.h"

#include <QCoreApplication>
#include <cstdio>

// Builds one account and its linked records through the service layer, then marks the account for
// deletion without running the deletion itself. Each write is waited for before the next begins,
// because later records carry the ids that earlier calls return. The marks come last, once the
// data they concern is in place, and the uid is printed after them.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Four arguments plus the program's own name make five.
    if (argc != 5) {
        std::fprintf(stderr, "usage: child_pending_deletion <store folder> <e-mail> <mark> <rounds>\n");
        return 2;
    }
    wirePlatform(fb::App::initializeApp(fb::FirebaseOptions{}, QString::fromLocal8Bit(argv[1])));
    const QString email = QString::fromLocal8Bit(argv[2]);
    const QString mark = QString::fromLocal8Bit(argv[3]);
    // Text that is not a number gives 0 here, so the loop writes no records, yet the account is
    // still created and marked.
    const int rounds = QByteArray(argv[4]).toInt();
    const fb::UserCredential made =
        waitForTask(fb::Auth::instanceFor()->createUserWithEmailAndPassword(email, QStringLiteral("secret12")));
    const QString uid = made.user->uid;
    FirestoreService service;
    NewUserDocument doc;
    doc.email = email;
    doc.fullName = mark;
    doc.uid = uid;
    doc.legalAccepted = true;
    waitForTask(service.createUserDocument(doc));
    for (int n = 0; n < rounds; ++n) {
        // With mark "abc" and two rounds, the names are "abc 0" and "abc 1".
        const std::string name = QStringLiteral("%1 %2").arg(mark).arg(n).toStdString();
        Value property{{"title", name}, {"address", name}};
        const QString propertyId = waitForTask(service.createProperty(uid, property));
        Value tenant{{"fullName", name}, {"email", email.toStdString()}};
        const QString tenantId = waitForTask(service.createTenant(uid, tenant));
        Value lease{{"propertyId", propertyId.toStdString()}, {"tenantId", tenantId.toStdString()}, {"monthlyRent", 650},
                    {"currency", "EUR"}, {"deposit", 1300.0}, {"dueDay", 5}, {"startDate", 1735689600}, {"notes", name}};
        // The payment below needs this id, just as the lease needed those of its property and
        // tenant.
        const QString leaseId = waitForTask(service.createContract(uid, lease));
        Value payment{{"contractId", leaseId.toStdString()}, {"tenantId", tenantId.toStdString()},
                      {"propertyId", propertyId.toStdString()}, {"period", "2025-03"}, {"amount", 650}, {"currency", "EUR"},
                      {"paidAt", 1741000000}, {"paymentMethod", "cash"}, {"notes", name}};
        waitForTask(service.createPayment(uid, payment));
    }
    // The deletion is marked twice: by uid alone here, then in the user document through the
    // service.
    UserDataEraser::markPending(uid);
    waitForTask(UserDataEraser::markPendingInUserDocument(service, uid));
    // Standard output carries only the uid and a newline, as the usage text goes to standard
    // error.
    std::printf("%s\n", qPrintable(uid));
    return 0;
}
