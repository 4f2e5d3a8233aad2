#pragma once

#include "models/record_fields.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

// One rent payment (collection `payments`). Immutable: built from a stored document only.
class PaymentModel {
public:
    PaymentModel() = default;

    // Throws RecordTypeError when a field does not have its type.
    static PaymentModel fromFirestore(const Value &fields, const QString &id);

    const QString &id() const { return m_id; }
    const QString &ownerId() const { return m_ownerId; }
    const QString &contractId() const { return m_contractId; }
    const QString &propertyId() const { return m_propertyId; }
    const QString &tenantId() const { return m_tenantId; }
    // The rent month, "2025-03".
    const QString &period() const { return m_period; }
    double amount() const { return m_amount.value(); }
    const QString &currency() const { return m_currency; }
    qint64 paidAt() const { return m_paidAt; }
    const QString &paymentMethod() const { return m_paymentMethod; }
    bool isLate() const { return m_isLate; }
    const std::optional<qint64> &lateDays() const { return m_lateDays; }
    const std::optional<QString> &receiptUrl() const { return m_receiptUrl; }
    const std::optional<QString> &notes() const { return m_notes; }
    qint64 createdAt() const { return m_createdAt; }
    qint64 updatedAt() const { return m_updatedAt; }

    // The period as a French month name and the year ("Mars 2025"); a period of another form unchanged.
    QString getPeriodLabel() const;

    // The stored fields in their order, without "id"; absent optional fields left out.
    Value toMap() const;
    // For the views: "id" and every field, absent optional ones as null.
    QVariantMap toVariantMap() const;

    bool operator==(const PaymentModel &) const = default;

private:
    FieldWriter write() const;

    QString m_id;
    QString m_ownerId;
    QString m_contractId;
    QString m_propertyId;
    QString m_tenantId;
    QString m_period;
    StoredNumber m_amount;
    QString m_currency;
    qint64 m_paidAt = 0;
    QString m_paymentMethod;
    bool m_isLate = false;
    std::optional<qint64> m_lateDays;
    std::optional<QString> m_receiptUrl;
    std::optional<QString> m_notes;
    qint64 m_createdAt = 0;
    qint64 m_updatedAt = 0;
};

Q_DECLARE_METATYPE(PaymentModel)
