#pragma once

#include "platform/firebase/storage.h"

#include <QCoro/QCoroTask>
#include <QString>

// Puts the application's files into the file store and removes them: profile photos, tenant
// photos, property photos and vault documents. Every upload answers the object's download URL.
class StorageService {
public:
    // The custom metadata key that names the account that uploaded an object.
    static constexpr const char *kUploaderKey = fb::Storage::kUploaderKey;

    // Over the file store of the default app.
    StorageService();
    explicit StorageService(fb::Storage *storage);

    fb::Storage *storage() const { return m_storage; }

    // A photo upload replaces any object of the same name, so a failed upload keeps the old photo.
    QCoro::Task<QString> uploadProfilePhoto(QString file, QString userId);
    // Never fails; a failure is logged.
    QCoro::Task<> deleteProfilePhoto(QString userId);
    QCoro::Task<QString> uploadTenantProfilePhoto(QString file, QString tenantId);
    QCoro::Task<QString> uploadPropertyImage(QString file, QString propertyId, int position);
    QCoro::Task<QString> uploadDocument(QString file, QString ownerId, QString documentId, QString fileName);
    // Never fails; a failure is logged.
    QCoro::Task<> deleteDocument(QString ownerId, QString documentId, QString fileName);

    // The content type stored with a vault document, from its name's extension.
    static QString documentContentType(const QString &fileName);
    // The file name as the last segment of an object path: separators and control characters
    // become "_", so a name can never reach another folder.
    static QString safeFileName(const QString &fileName);
    static QString documentPath(const QString &ownerId, const QString &documentId, const QString &fileName);
    // The id a record's photos are uploaded under before the record exists: "temp_", the time in
    // milliseconds, then a random part, so that no other account can take the name first.
    static QString temporaryUploadId();
    static bool isTemporaryUploadId(const QString &id) { return id.startsWith(QLatin1String("temp_")); }

private:
    fb::Storage *m_storage;
};
