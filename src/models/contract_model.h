#pragma once

#include "models/record_fields.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

// One lease (collection `contracts`). Immutable: built from a stored document only.
class ContractModel {
public:
    ContractModel() = default;

    // Throws RecordTypeError when a field does not have its type.
    static ContractModel fromFirestore(const Value &fields, const QString &id);

    const QString &id() const { return m_id; }
    const QString &ownerId() const { return m_ownerId; }
    const QString &propertyId() const { return m_propertyId; }
    const QString &tenantId() const { return m_tenantId; }
    double monthlyRent() const { return m_monthlyRent.value(); }
    const QString &currency() const { return m_currency; }
    qint64 dueDay() const { return m_dueDay; }
    qint64 startDate() const { return m_startDate; }
    // None for an open-ended lease.
    const std::optional<qint64> &endDate() const { return m_endDate; }
    double deposit() const { return m_deposit.value(); }
    const QString &status() const { return m_status; }
    bool autoReminders() const { return m_autoReminders; }
    const std::optional<QString> &notes() const { return m_notes; }
    qint64 createdAt() const { return m_createdAt; }
    qint64 updatedAt() const { return m_updatedAt; }

    bool isActive() const;
    // The end lies before the present second.
    bool isExpired() const;
    // 1 to 30 whole days (of 86,400 seconds) are left before the end.
    bool isExpiringSoon() const;
    // Whole days from start to end over 30, rounded half away from zero; 0 for an open-ended lease.
    int getDurationInMonths() const;

    // The stored fields in their order, without "id"; absent optional fields left out.
    Value toMap() const;
    // For the views: "id" and every field, absent optional ones as null.
    QVariantMap toVariantMap() const;

    bool operator==(const ContractModel &) const = default;

private:
    FieldWriter write() const;

    QString m_id;
    QString m_ownerId;
    QString m_propertyId;
    QString m_tenantId;
    StoredNumber m_monthlyRent;
    QString m_currency;
    qint64 m_dueDay = 0;
    qint64 m_startDate = 0;
    std::optional<qint64> m_endDate;
    StoredNumber m_deposit;
    QString m_status = QStringLiteral("active");
    bool m_autoReminders = true;
    std::optional<QString> m_notes;
    qint64 m_createdAt = 0;
    qint64 m_updatedAt = 0;
};

Q_DECLARE_METATYPE(ContractModel)
