// A run killed while it deleted an account: the next start, with the sign-in kept from that run,
// finishes the deletion before anything of the account is shown, and the exports that run left go.
#include "app/app_startup.h"
#include "platform/async/wait.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "services/user_data_eraser.h"
#include "support/sqlite_rows.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every row of the store's tables that holds `text`.
QStringList rowsHolding(const QString &file, const QString &text)
{
    QStringList rows;
    for (const QString &row : sqliteRows(file))
        if (row.contains(text))
            rows << row.left(120);
    return rows;
}

} // namespace

class TestInterruptedDeletion : public QObject {
    Q_OBJECT
private slots:
    void theNextStartFinishesIt()
    {
        QTemporaryDir dir;
        PreferencesStore::setFolder(dir.filePath(QStringLiteral("prefs")));
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        const QString photo = dir.filePath(QStringLiteral("photo.png"));
        QImage pixels(8, 8, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        QVERIFY(pixels.save(photo));

        // The run that was cut short: a landlord signed in (and kept so) with a let property, a
        // tenant photo under a temporary id, and the deletion begun.
        wirePlatform(fb::App::initializeApp(fb::FirebaseOptions{}, dataDir));
        const fb::UserCredential made = waitForTask(
            fb::Auth::instanceFor()->createUserWithEmailAndPassword(QStringLiteral("lea@mail.fr"), QStringLiteral("secret12")));
        const QString uid = made.user->uid;
        FirestoreService service;
        NewUserDocument doc;
        doc.email = QStringLiteral("lea@mail.fr");
        doc.fullName = QStringLiteral("Léa");
        doc.uid = uid;
        waitForTask(service.createUserDocument(doc));
        Value property{{"title", "Studio"}};
        const QString propertyId = waitForTask(service.createProperty(uid, property));
        const QString tenantPhoto =
            waitForTask(StorageService().uploadTenantProfilePhoto(photo, StorageService::temporaryUploadId()));
        Value tenant{{"fullName", "Ana"}, {"profilePhotoUrl", tenantPhoto.toStdString()}};
        const QString tenantId = waitForTask(service.createTenant(uid, tenant));
        waitForTask(service.createContract(uid, Value{{"propertyId", propertyId.toStdString()},
                                                      {"tenantId", tenantId.toStdString()}, {"monthlyRent", 500}, {"currency", "EUR"},
                                                      {"deposit", 500.0}, {"dueDay", 5}, {"startDate", 1735689600}}));
        UserDataEraser::markPending(uid);
        // Its report, in the export work folder the killed run held.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
        QVERIFY(ensureApplicationTemporaryFolder());
        const QString report = applicationTemporaryFolder() + QStringLiteral("/zelvo512_exportQ1w2E3/zelvo512_export_1.pdf");
        QVERIFY(QDir().mkpath(QFileInfo(report).absolutePath()));
        QFile pdf(report);
        QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4 lea@mail.fr Léa") > 0);
        pdf.close();
        fb::App::resetDefaultApp();

        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        // Nothing of the account is left to show: it is gone, or signed out until it signs in again.
        QVERIFY(!fb::Auth::instanceFor()->currentUser());
        QCOMPARE(rowsHolding(dataDir + QLatin1Char('/') + fb::Firestore::databaseFileName(), uid), QStringList());
        QCOMPARE(QDir(dataDir + QStringLiteral("/storage/objects")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!QFileInfo::exists(QFileInfo(report).absolutePath()));
        QCOMPARE(QDir(applicationTemporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        qunsetenv("TMPDIR");
        fb::App::resetDefaultApp();
    }
};

QTEST_MAIN(TestInterruptedDeletion)
#include "tst_interrupted_deletion.moc"
