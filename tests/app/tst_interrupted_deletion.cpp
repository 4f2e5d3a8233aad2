// A run killed while it deleted an account: the next start, with the sign-in kept from that run,
// finishes the deletion before anything of the account is shown.
#include "app/app_startup.h"
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "services/user_data_eraser.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Every row of the store's tables that holds `text`.
QStringList rowsHolding(const QString &file, const QString &text)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<cannot open ") + file + QLatin1Char('>')};
    }
    QStringList tables;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const QString &table : std::as_const(tables)) {
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\"";
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const QByteArray cell(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
                if (cell.contains(text.toUtf8()))
                    rows << table + QStringLiteral(": ") + QString::fromUtf8(cell.left(80));
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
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
        fb::App::resetDefaultApp();

        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        // Nothing of the account is left to show: it is gone, or signed out until it signs in again.
        QVERIFY(!fb::Auth::instanceFor()->currentUser());
        QCOMPARE(rowsHolding(dataDir + QLatin1Char('/') + fb::Firestore::databaseFileName(), uid), QStringList());
        QCOMPARE(QDir(dataDir + QStringLiteral("/storage/objects")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        fb::App::resetDefaultApp();
    }
};

QTEST_MAIN(TestInterruptedDeletion)
#include "tst_interrupted_deletion.moc"
