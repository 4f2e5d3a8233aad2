/*
 * Builds object paths for photos and vault documents, uploads local files to them and removes them
 * again. The public upload methods only choose path, metadata and error wording; they all end in
 * one coroutine that checks the file, stores it and fetches its link, wrapped by another that
 * turns any failure into a single readable error. Deletions share a helper that logs failures
 * instead of raising them. The paths and the uploader written into the metadata are what the
 * access policy later decides on, so their shape must stay in step with it.
 */
#include "storage_service.h"

#include "platform/exception.h"
#include "platform/log.h"
#include "services/profile_photo_storage.h"

#include "platform/async/clock.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>

namespace {

const QString kBucketMissing = QStringLiteral(
    "Storage bucket not found. Please ensure Firebase Storage is enabled in your Firebase project.");
const QString kPermissionDenied = QStringLiteral("Permission denied. Please check Firebase Storage security rules.");
const QString kAccessRefused = QStringLiteral(
    "Accès refusé (App Check). En développement : 1) Dans Xcode, ajoutez -FIRDebugEnabled aux \"Arguments Passed on "
    "Launch\". 2) Lancez l'app et copiez le \"Firebase App Check Debug Token\" affiché dans la console. 3) Dans la "
    "console Firebase : App Check > Gérer les jetons de débogage > Ajouter le jeton. Sinon, désactivez temporairement "
    "l'application d'App Check sur Storage (App Check > Storage > Ne pas appliquer).");

// The uploader is recorded so that the access policy can tell whose object a new path holds.
fb::SettableMetadata uploadMetadata(const fb::Storage *storage, const QString &contentType)
{
    // The uploader is the account signed in when the upload is called, not the user or tenant id
    // the path is built from. Left empty, it makes the policy for property and tenant photos fall
    // back to the record's owner.
    fb::SettableMetadata metadata;
    metadata.contentType = contentType;
    metadata.cacheControl = QStringLiteral("max-age=3600");
    metadata.customMetadata.insert(QString::fromLatin1(StorageService::kUploaderKey), storage->app()->currentUserId());
    return metadata;
}

// Uploads the file and answers its download URL; the failures of each step are raised as they come.
QCoro::Task<QString> putAndLink(fb::Reference ref, QString file, fb::SettableMetadata metadata, QString missingText)
{
    // Checked before the store is touched; a folder fails here like a missing file.
    if (!QFileInfo(file).isFile())
        throw Exception(missingText);
    const fb::TaskSnapshot done = co_await ref.putFile(file, metadata);
    // The upload can also end without an exception in a state other than success, which must not
    // yield a link.
    if (done.state != fb::TaskState::success)
        throw Exception(QStringLiteral("Upload failed with state: ") + fb::taskStateName(done.state));
    // The link is asked for once the object is stored, so a failure of this step reaches the
    // caller with the new object already in place.
    const QString url = co_await done.ref.getDownloadURL();
    co_return url;
}

// The cause is recognised by code words inside the error text, matched with their exact case. Any
// other text is kept whole behind the caller's prefix.
QString photoFailure(const QString &text, const QString &prefix)
{
    if (text.contains(QLatin1String("object-not-found")))
        return kBucketMissing;
    if (text.contains(QLatin1String("permission-denied")))
        return kPermissionDenied;
    return prefix + text;
}

// Documents answer a refusal with the App Check instructions, where photos give the shorter
// permission message. The refusal marks are looked for in a lowercased copy, so "Unauthorized"
// matches as well; the missing-object mark is tested first, on the text as it came.
QString documentFailure(const QString &text)
{
    if (text.contains(QLatin1String("object-not-found")))
        return kBucketMissing;
    const QString lower = text.toLower();
    for (const char *mark : {"unauthorized", "permission-denied", "403", "app attestation", "permission_denied"})
        if (lower.contains(QLatin1String(mark)))
            return kAccessRefused;
    return QStringLiteral("Error uploading document: ") + text;
}

// Uploads the file; every failure becomes one general error whose message `classify` makes of its text.
QCoro::Task<QString> uploadClassified(fb::Reference ref, QString file, fb::SettableMetadata metadata,
                                      QString missingText, std::function<QString(const QString &)> classify)
{
    // Declared outside the try so that the new error can be thrown after the handler has ended.
    // Callers therefore see one exception type with the classified text, whatever was raised
    // below.
    QString failure;
    try {
        const QString url = co_await putAndLink(ref, file, metadata, missingText);
        co_return url;
    } catch (...) {
        // The missing-file text passes through here too, so it reaches the caller behind the
        // upload's prefix.
        failure = classify(errorText(std::current_exception()));
    }
    throw Exception(failure);
}

QCoro::Task<QString> uploadPhoto(fb::Reference ref, QString file, fb::SettableMetadata metadata, QString prefix)
{
    // The prefix is captured by value because the classifier is called only after the upload has
    // failed, when this function has already returned.
    return uploadClassified(std::move(ref), std::move(file), std::move(metadata),
                            QStringLiteral("Image file does not exist"),
                            [prefix](const QString &text) { return photoFailure(text, prefix); });
}

// Takes its arguments by value so that they live in the coroutine while the deletion is awaited.
// The task completes normally even when the deletion fails, so a caller cannot learn from it
// whether the object is gone.
QCoro::Task<> removeLogged(fb::Reference ref, QString logPrefix)
{
    try {
        co_await ref.deleteObject();
    } catch (...) {
        logLine(logPrefix + errorText(std::current_exception()));
    }
}

} // namespace

StorageService::StorageService() : StorageService(fb::Storage::instanceFor()) {}
// The store is held as a plain pointer, neither owned nor checked before use, so it must outlive
// this service.
StorageService::StorageService(fb::Storage *storage) : m_storage(storage) {}

QString StorageService::documentContentType(const QString &fileName)
{
    // A name without a dot counts as its own extension: "pdf" is taken for a PDF, "README" falls
    // through to the general binary type. "Scan.PNG" gives "image/png".
    const QString extension = fileName.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("png") ||
        extension == QLatin1String("gif"))
        return QStringLiteral("image/") + extension;
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (extension == QLatin1String("doc") || extension == QLatin1String("docx"))
        return QStringLiteral("application/msword");
    return QStringLiteral("application/octet-stream");
}

// "a/b.pdf" becomes "a_b.pdf", ".." becomes "_.." and an empty name "_". Cleaning a cleaned name
// changes nothing, which lets uploadDocument and documentPath both do it.
QString StorageService::safeFileName(const QString &fileName)
{
    QString safe;
    safe.reserve(fileName.size());
    for (const QChar c : fileName)
        safe.append(c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
                        ? QLatin1Char('_')
                        : c);
    // "", "." and ".." would name the folder itself or its parent.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.prepend(QLatin1Char('_'));
    return safe;
}

QString StorageService::temporaryUploadId()
{
    // The random part is padded to 16 hexadecimal digits, so 255 ends the id in
    // "00000000000000ff". The "temp_" prefix also tells the access policy to skip the lookup of a
    // record.
    return QStringLiteral("temp_%1_%2")
        .arg(Clock::nowMs())
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QString StorageService::documentPath(const QString &ownerId, const QString &documentId, const QString &fileName)
{
    // The owner must stay the second segment, since the access policy judges paths outside the
    // photo folders by it. Only the file name is cleaned; both ids go in as given.
    return QStringLiteral("documents/") + ownerId + QLatin1Char('/') + documentId + QLatin1Char('/') +
           safeFileName(fileName);
}

QCoro::Task<QString> StorageService::uploadProfilePhoto(QString file, QString userId)
{
    // No deletion first: the upload replaces the object, and a failed one leaves the old photo.
    const fb::Reference ref = m_storage->ref(profile_photos::path(userId));
    return uploadPhoto(ref, std::move(file), uploadMetadata(m_storage, QStringLiteral("image/jpeg")),
                       QStringLiteral("Error uploading profile photo: "));
}

QCoro::Task<> StorageService::deleteProfilePhoto(QString userId)
{
    return removeLogged(m_storage->ref(profile_photos::path(userId)), QStringLiteral("Error deleting profile photo: "));
}

QCoro::Task<QString> StorageService::uploadTenantProfilePhoto(QString file, QString tenantId)
{
    // The access policy takes the tenant's id back out of this path by cutting ".jpg", so folder
    // and ending must match what it expects.
    const fb::Reference ref = m_storage->ref(QStringLiteral("tenant_photos/") + tenantId + QStringLiteral(".jpg"));
    return uploadPhoto(ref, std::move(file), uploadMetadata(m_storage, QStringLiteral("image/jpeg")),
                       QStringLiteral("Error uploading tenant profile photo: "));
}

QCoro::Task<QString> StorageService::uploadPropertyImage(QString file, QString propertyId, int position)
{
    // The position is the object's name, so a second upload to the same position of a property
    // replaces the first: position 0 of "p1" is "properties/p1/0.jpg".
    const fb::Reference ref = m_storage->ref(QStringLiteral("properties/") + propertyId + QLatin1Char('/') +
                                             QString::number(position) + QStringLiteral(".jpg"));
    return uploadPhoto(ref, std::move(file), uploadMetadata(m_storage, QStringLiteral("image/jpeg")),
                       QStringLiteral("Error uploading property image: "));
}

QCoro::Task<QString> StorageService::uploadDocument(QString file, QString ownerId, QString documentId, QString fileName)
{
    // Cleaned first so that the content type is read from the very name the object is stored
    // under.
    const QString name = safeFileName(fileName);
    const fb::Reference ref = m_storage->ref(documentPath(ownerId, documentId, name));
    return uploadClassified(ref, std::move(file), uploadMetadata(m_storage, documentContentType(name)),
                            QStringLiteral("File does not exist"), &documentFailure);
}

QCoro::Task<> StorageService::deleteDocument(QString ownerId, QString documentId, QString fileName)
{
    // Takes the original file name: documentPath cleans it as it did for the upload, so both reach
    // the same object.
    return removeLogged(m_storage->ref(documentPath(ownerId, documentId, fileName)),
                        QStringLiteral("Error deleting document: "));
}

namespace profile_photos {

QString path(const QString &userId) { return QStringLiteral("profile_photos/") + userId + QStringLiteral(".jpg"); }

QString pendingPath(const QString &userId)
{
    // Differs from the profile photo only in its ending, so uploading a pending photo leaves the
    // current one untouched.
    return QStringLiteral("profile_photos/") + userId + QStringLiteral(".pending.jpg");
}

QCoro::Task<QString> uploadPending(StorageService &service, QString file, QString userId)
{
    fb::Storage *storage = service.storage();
    // Uses the profile photo's error prefix, so a failure reads the same from either upload.
    return uploadPhoto(storage->ref(pendingPath(userId)), std::move(file),
                       uploadMetadata(storage, QStringLiteral("image/jpeg")), QStringLiteral("Error uploading profile photo: "));
}

QCoro::Task<> deletePending(StorageService &service, QString userId)
{
    return removeLogged(service.storage()->ref(pendingPath(userId)), QStringLiteral("Error deleting profile photo: "));
}

} // namespace profile_photos
