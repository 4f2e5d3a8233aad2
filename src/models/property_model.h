#pragma once

#include "models/record_fields.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// One rental property (collection `properties`). Immutable: built from a stored document only. The
// document's "ownerId" must be a text, but the record does not hold it.
class PropertyModel {
public:
    PropertyModel() = default;

    // Throws RecordTypeError when a field does not have its type.
    static PropertyModel fromFirestore(const Value &fields, const QString &id);

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &address() const { return m_address; }
    const QString &city() const { return m_city; }
    const QString &country() const { return m_country; }
    const QString &type() const { return m_type; }
    qint64 rooms() const { return m_rooms; }
    double area() const { return m_area.value(); }
    double monthlyRent() const { return m_monthlyRent.value(); }
    const QString &currency() const { return m_currency; }
    // "vacant" or "occupied".
    const QString &status() const { return m_status; }
    const std::optional<QString> &currentTenantId() const { return m_currentTenantId; }
    const std::optional<QString> &currentLeaseId() const { return m_currentLeaseId; }
    // Photo download URLs in display order.
    const QStringList &images() const { return m_images; }
    const std::optional<QString> &notes() const { return m_notes; }
    qint64 createdAt() const { return m_createdAt; }
    qint64 updatedAt() const { return m_updatedAt; }
    const std::optional<qint64> &bedrooms() const { return m_bedrooms; }
    const std::optional<qint64> &livingRooms() const { return m_livingRooms; }
    const std::optional<qint64> &kitchens() const { return m_kitchens; }
    const std::optional<qint64> &bathrooms() const { return m_bathrooms; }

    // The record's fields in their order, without "id"; absent optional fields left out.
    Value toMap() const;
    // For the views: "id" and every field, absent optional ones as null.
    QVariantMap toVariantMap() const;

    bool operator==(const PropertyModel &) const = default;

private:
    FieldWriter write() const;

    QString m_id;
    QString m_title;
    QString m_address;
    QString m_city;
    QString m_country;
    QString m_type;
    qint64 m_rooms = 0;
    StoredNumber m_area;
    StoredNumber m_monthlyRent;
    QString m_currency;
    QString m_status = QStringLiteral("vacant");
    std::optional<QString> m_currentTenantId;
    std::optional<QString> m_currentLeaseId;
    QStringList m_images;
    std::optional<QString> m_notes;
    qint64 m_createdAt = 0;
    qint64 m_updatedAt = 0;
    std::optional<qint64> m_bedrooms;
    std::optional<qint64> m_livingRooms;
    std::optional<qint64> m_kitchens;
    std::optional<qint64> m_bathrooms;
};

Q_DECLARE_METATYPE(PropertyModel)
