#pragma once

#include "models/record_fields.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

// One file of the document vault (collection `documents`). Immutable: built from a stored document
// only. The document's "ownerId" must be a text but is not held; its "propertyId" is not read.
class DocumentModel {
public:
    DocumentModel() = default;

    // Throws RecordTypeError when a field does not have its type.
    static DocumentModel fromFirestore(const Value &fields, const QString &id);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &type() const { return m_type; }
    // The file's download URL.
    const QString &url() const { return m_url; }
    const std::optional<QString> &notes() const { return m_notes; }
    qint64 createdAt() const { return m_createdAt; }
    qint64 updatedAt() const { return m_updatedAt; }

    // The record's fields in their order, without "id"; absent optional fields left out.
    Value toMap() const;
    // For the views: "id" and every field, absent optional ones as null.
    QVariantMap toVariantMap() const;

    bool operator==(const DocumentModel &) const = default;

private:
    FieldWriter write() const;

    QString m_id;
    QString m_name;
    QString m_type;
    QString m_url;
    std::optional<QString> m_notes;
    qint64 m_createdAt = 0;
    qint64 m_updatedAt = 0;
};

Q_DECLARE_METATYPE(DocumentModel)
