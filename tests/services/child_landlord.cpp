// A landlord at work in the store of the given folder, for the kill tests. "save": until killed,
// saves a property with a photo (uploaded under a temporary id, then under its own, as the property
// form does), a tenant with a photo under a temporary id (as the tenant form does), a lease and a
// payment, printing a line after each acknowledged save. "erase": saves <cycles> rounds, prints
// "erasing", then deletes the account's records and files as the account deletion does, and prints
// "erased". The landlord is "landlord"; their photo is the file given.
#include "platform/async/wait.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"
#include "services/firestore_service.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "services/user_data_eraser.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const QString kLandlord = QStringLiteral("landlord");

void said(const char *what, int n)
{
    std::printf("%s %d\n", what, n);
    std::fflush(stdout);
}

QCoro::Task<> saveRound(FirestoreService &service, StorageService &storage, QString photo, int n, bool talk)
{
    // A property, its photo first under a temporary id, then again under its own.
    const QString temporary = StorageService::temporaryUploadId();
    const QString firstUrl = co_await storage.uploadPropertyImage(photo, temporary, 0);
    Value property = Value::object();
    property["title"] = QStringLiteral("Bien %1").arg(n).toStdString();
    property["address"] = "1 rue Haute";
    property["images"] = Value::array({firstUrl.toStdString()});
    const QString propertyId = co_await service.createProperty(kLandlord, property);
    const QString ownUrl = co_await storage.uploadPropertyImage(photo, propertyId, 0);
    Value images = Value::object();
    images["images"] = Value::array({ownUrl.toStdString()});
    co_await service.updateProperty(propertyId, images);
    co_await storage.storage()->ref(QStringLiteral("properties/") + temporary + QStringLiteral("/0.jpg")).deleteObject();
    if (talk)
        said("property", n);

    // A tenant whose photo stays under its temporary id.
    const QString tenantPhoto = co_await storage.uploadTenantProfilePhoto(photo, StorageService::temporaryUploadId());
    Value tenant = Value::object();
    tenant["fullName"] = QStringLiteral("Locataire %1").arg(n).toStdString();
    tenant["profilePhotoUrl"] = tenantPhoto.toStdString();
    const QString tenantId = co_await service.createTenant(kLandlord, tenant);
    if (talk)
        said("tenant", n);

    Value lease = Value::object();
    lease["propertyId"] = propertyId.toStdString();
    lease["tenantId"] = tenantId.toStdString();
    lease["monthlyRent"] = 650;
    lease["currency"] = "EUR";
    lease["dueDay"] = 5;
    lease["startDate"] = 1735689600;
    lease["deposit"] = 1300.0;
    const QString leaseId = co_await service.createContract(kLandlord, lease);
    if (talk)
        said("lease", n);

    Value payment = Value::object();
    payment["contractId"] = leaseId.toStdString();
    payment["tenantId"] = tenantId.toStdString();
    payment["propertyId"] = propertyId.toStdString();
    payment["period"] = "2025-03";
    payment["amount"] = 650;
    payment["currency"] = "EUR";
    payment["paidAt"] = 1741000000;
    payment["paymentMethod"] = "cash";
    co_await service.createPayment(kLandlord, payment);
    if (talk)
        said("payment", n);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: child_landlord <store folder> save|erase <photo> [cycles]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString photo = QString::fromLocal8Bit(argv[3]);
    const int cycles = argc > 4 ? QByteArray(argv[4]).toInt() : 0;
    fb::App *firebase = fb::App::initializeApp(fb::FirebaseOptions{}, QString::fromLocal8Bit(argv[1]));
    wirePlatform(firebase);
    firebase->setCurrentUserId(kLandlord);
    FirestoreService service;
    StorageService storage;
    if (!waitForTask(service.getUserDocument(kLandlord))) {
        Value user = Value::object();
        user["email"] = "landlord@example.com";
        user["stats"] = Value::object();
        waitForTask(fb::Firestore::instance()->collection(QStringLiteral("users")).doc(kLandlord).set(user));
    }
    if (mode == QLatin1String("save")) {
        for (int n = 0;; ++n)
            waitForTask(saveRound(service, storage, photo, n, true));
    }
    for (int n = 0; n < cycles; ++n)
        waitForTask(saveRound(service, storage, photo, n, false));
    // Marked before it is announced: a kill after "erasing" always finds the deletion begun.
    UserDataEraser::markPending(kLandlord);
    said("erasing", cycles);
    UserDataEraser eraser(service, storage);
    waitForTask(eraser.eraseRecordsAndFiles(kLandlord));
    said("erased", cycles);
    return 0;
}
