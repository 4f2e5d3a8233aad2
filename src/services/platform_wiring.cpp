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

// What the caller's own user document says of them; their own document a barred user may still read.
struct Standing {
    bool admin = false;
    bool barred = true;
};

QCoro::Task<Standing> standingOf(fb::Firestore *store, QString uid)
{
    Standing standing;
    try {
        const fb::DocumentReference ref = store->collection(QStringLiteral("users")).doc(uid);
        const fb::DocumentSnapshot user = co_await ref.get();
        const auto on = [&user](const char *flag) { return user.get(QLatin1String(flag)) == Value(true); };
        standing.barred = on("isBanned") || on("isSuspended");
        standing.admin = !standing.barred && (on("isAdmin") || on("isSuperAdmin"));
    } catch (...) {
        standing = Standing{}; // unknown: nothing is allowed
    }
    co_return standing;
}

// A record's photos follow the owner recorded with each object at its upload, never whoever holds
// the record's id now (a deleted record's id may be taken again by another). A path with no object
// yet follows the record's owner; before the record exists, anyone's. An object stored without an
// uploader follows the record's owner, as before uploaders were recorded.
QCoro::Task<bool> recordAllows(fb::Firestore *store, QPointer<fb::Storage> storage, QString collection,
                               QString recordId, QString uid, QString path)
{
    std::optional<fb::FullMetadata> metadata;
    try {
        metadata = co_await fb::Storage::metadataForPolicy(storage, path);
    } catch (...) {
        co_return false;
    }
    const QString uploader =
        metadata ? metadata->customMetadata.value(QString::fromLatin1(fb::Storage::kUploaderKey)) : QString();
    if (!uploader.isEmpty())
        co_return uploader == uid;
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
    co_return !metadata;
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
    // A ban is one rule: a banned or suspended user (administrators too) reads and writes no file.
    const Standing standing = co_await standingOf(store, uid);
    if (standing.barred)
        co_return false;
    if (standing.admin)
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
