// Prints the reminder id of a lease, a due instant (milliseconds) and a kind, as another process
// of the program would compute it.
#include "services/payment_notification_service.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: child_notification_id <contract id> <due ms> <kind>\n");
        return 2;
    }
    const QDateTime due = QDateTime::fromMSecsSinceEpoch(QByteArray(argv[2]).toLongLong());
    std::printf("%d\n", PaymentNotificationService::_generateNotificationId(QString::fromUtf8(argv[1]), due,
                                                                           QString::fromUtf8(argv[3])));
    return 0;
}
