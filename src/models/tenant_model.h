#pragma once

#include "models/record_fields.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

// One tenant (collection `tenants`). Immutable: built from a stored document only. The document's
// "ownerId" must be a text, but the record does not hold it.
class TenantModel {
public:
    TenantModel() = default;

    // Throws RecordTypeError when a field does not have its type.
    static TenantModel fromFirestore(const Value &fields, const QString &id);

    const QString &id() const { return m_id; }
    const QString &fullName() const { return m_fullName; }
    const QString &phone() const { return m_phone; }
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &idNumber() const { return m_idNumber; }
    // "CNI", "passport" or "other".
    const std::optional<QString> &idType() const { return m_idType; }
    const std::optional<QString> &nationality() const { return m_nationality; }
    const std::optional<QString> &propertyId() const { return m_propertyId; }
    const std::optional<QString> &currentLeaseId() const { return m_currentLeaseId; }
    const std::optional<QString> &notes() const { return m_notes; }
    const std::optional<QString> &profilePhotoUrl() const { return m_profilePhotoUrl; }
    qint64 createdAt() const { return m_createdAt; }
    qint64 updatedAt() const { return m_updatedAt; }

    // The record's fields in their order, without "id"; absent optional fields left out.
    Value toMap() const;
    // For the views: "id" and every field, absent optional ones as null.
    QVariantMap toVariantMap() const;

    bool operator==(const TenantModel &) const = default;

private:
    FieldWriter write() const;

    QString m_id;
    QString m_fullName;
    QString m_phone;
    std::optional<QString> m_email;
    std::optional<QString> m_idNumber;
    std::optional<QString> m_idType;
    std::optional<QString> m_nationality;
    std::optional<QString> m_propertyId;
    std::optional<QString> m_currentLeaseId;
    std::optional<QString> m_notes;
    std::optional<QString> m_profilePhotoUrl;
    qint64 m_createdAt = 0;
    qint64 m_updatedAt = 0;
};

Q_DECLARE_METATYPE(TenantModel)
