#include "platform_wiring.h"

#include "platform/desktop/storage_url_resolver.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"
#include "services/notification_template_seeds.h"
#include "services/storage_service.h"

#include <QPointer>
#include <QUrl>

namespace {

QCoro::Task<bool> isAdministrator(fb::Firestore *store, QString uid)
{
    bool admin = false;
    try {
        const fb::DocumentReference ref = store->collection(QStringLiteral("users")).doc(uid);
        const fb::DocumentSnapshot user = co_await ref.get();
        admin = user.get(QStringLiteral("isAdmin")) == Value(true) || user.get(QStringLiteral("isSuperAdmin")) == Value(true);
    } catch (...) {
        admin = false;
    }
    co_return admin;
}

QCoro::Task<bool> objectNewOrUploadedBy(QPointer<fb::Storage> storage, QString path, QString uid)
{
    bool allowed = false;
    try {
        const auto metadata = co_await fb::Storage::metadataForPolicy(storage, path);
        allowed = !metadata || metadata->customMetadata.value(QString::fromLatin1(StorageService::kUploaderKey)) == uid;
    } catch (...) {
        allowed = false;
    }
    co_return allowed;
}

// Photos of a record belong to the record's owner; before the record exists, to their uploader.
QCoro::Task<bool> recordAllows(fb::Firestore *store, QPointer<fb::Storage> storage, QString collection,
                               QString recordId, QString uid, QString path)
{
    if (!recordId.startsWith(QLatin1String("temp_"))) {
        std::optional<bool> answer;
        try {
            const fb::DocumentReference ref = store->collection(collection).doc(recordId);
            const fb::DocumentSnapshot record = co_await ref.get();
            if (record.exists())
                answer = record.get(QStringLiteral("ownerId")) == value::fromString(uid);
        } catch (...) {
            answer = false; // another owner's record: the store refuses the read
        }
        if (answer)
            co_return bool(*answer);
    }
    const bool allowed = co_await objectNewOrUploadedBy(storage, path, uid);
    co_return allowed;
}

// The signed-in user's ID token, or none when nobody is signed in or it cannot be had.
QCoro::Task<QString> currentIdToken(QPointer<fb::App> app)
{
    QString token;
    try {
        if (app)
            token = co_await fb::Auth::instanceFor(app.data())->idToken();
    } catch (...) {
        token.clear();
    }
    co_return token;
}

} // namespace

QCoro::Task<bool> mayAccessStoredObject(fb::App *app, QString uid, QString objectPath)
{
    if (!app || uid.isEmpty())
        co_return false;
    fb::Firestore *store = fb::Firestore::instance(app);
    const QPointer<fb::Storage> storage = fb::Storage::instanceFor(app);
    if (co_await isAdministrator(store, uid))
        co_return true;
    const QStringList parts = objectPath.split(QLatin1Char('/'));
    QString collection;
    QString recordId;
    if (parts.size() >= 3 && parts[0] == QLatin1String("properties")) {
        collection = QStringLiteral("properties");
        recordId = parts[1];
    } else if (parts.size() == 2 && parts[0] == QLatin1String("tenant_photos")) {
        collection = QStringLiteral("tenants");
        recordId = parts[1];
        if (recordId.endsWith(QLatin1String(".jpg")))
            recordId.chop(4);
    }
    bool allowed = false;
    if (collection.isEmpty())
        allowed = co_await fb::Storage::ownPathsOnly(uid, objectPath);
    else
        allowed = co_await recordAllows(store, storage, collection, recordId, uid, objectPath);
    co_return allowed;
}

void wirePlatform(fb::App *app)
{
    registerNotificationTemplateSeeding(app);
    fb::Storage *storage = fb::Storage::instanceFor(app);
    const QPointer<fb::App> guardedApp(app);
    storage->setAccessPolicy([guardedApp](QString uid, QString objectPath) {
        return mayAccessStoredObject(guardedApp.data(), std::move(uid), std::move(objectPath));
    });
    if (!app->options().usesEmbeddedBackend()) {
        auto idToken = [guardedApp]() { return currentIdToken(guardedApp); };
        storage->setIdTokenSource(idToken);
        if (auto store = std::dynamic_pointer_cast<fb::cloud::CloudStore>(fb::Firestore::instance(app)->backend()))
            store->setIdTokenSource(idToken);
    }
    const QPointer<fb::Storage> guardedStorage(storage);
    setStorageUrlResolver([guardedStorage](const QUrl &url) -> QString {
        const fb::Storage *s = guardedStorage.data();
        return s ? s->localFileForDownloadUrl(url.toString(QUrl::FullyEncoded)) : QString();
    });
}
