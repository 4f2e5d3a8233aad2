/*
 * Builds a DocumentModel from a stored field map with one typed read per field; toMap and
 * toVariantMap both draw on the single chain in write.
 */
#include "document_model.h"

DocumentModel DocumentModel::fromFirestore(const Value &fields, const QString &id)
{
    const FieldReader read(fields, QStringLiteral("DocumentModel"));
    // Read for its type check alone: a document without a text "ownerId" is refused, though the
    // value is dropped.
    read.text("ownerId");
    DocumentModel d;
    d.m_id = id;
    d.m_name = read.text("name");
    d.m_type = read.text("type");
    d.m_url = read.text("url");
    d.m_notes = read.optionalText("notes");
    d.m_createdAt = read.integer("createdAt");
    d.m_updatedAt = read.integer("updatedAt");
    return d;
}

FieldWriter DocumentModel::write() const
{
    FieldWriter w(m_id);
    w.text("name", m_name)
        .text("type", m_type)
        .text("url", m_url)
        .optionalText("notes", m_notes)
        .integer("createdAt", m_createdAt)
        .integer("updatedAt", m_updatedAt);
    return w;
}

Value DocumentModel::toMap() const { return write().fields(); }

QVariantMap DocumentModel::toVariantMap() const { return write().view(); }
